// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <type_traits>

// A line ends at CR LF, a lone CR or a lone LF, whatever program wrote the
// text: the one place that says so.
struct TLineBreak {
    qsizetype At;     // where the break starts; the end of the text when none is left
    qsizetype Length; // 2 for CR LF, 1 for a lone CR or LF, 0 when none is left
    qsizetype End() const { return At + Length; }
};

// The breaks of a text from its start on. `TUnits` is a pointer to bytes or
// to UTF-16 code units, or a function giving the unit at a place (UTF-16 in
// the other byte order). Bytes are searched with memchr for CR and LF apart,
// each answer kept until it is passed, so a text is read about twice at
// memchr's speed whatever its breaks: lists of a million names and cheats
// of 100 MB come through here.
template<typename TUnits> class TLineBreaks {
public:
    TLineBreaks(TUnits units, qsizetype size) : FUnits(units), FSize(size) { }

    // The first break at or after `from`; `from` never goes back.
    TLineBreak After(qsizetype from)
    {
        qsizetype at = from;
        if constexpr (kBytes) {
            at = std::min(Found(FNextCr, '\r', from), Found(FNextLf, '\n', from));
        } else {
            while (at < FSize && Unit(at) != u'\r' && Unit(at) != u'\n')
                ++at;
        }
        return BreakAt(at);
    }

    // The same, passing over lone LFs: the breaks a text that keeps lone
    // LFs (a text view) must change.
    TLineBreak AfterCr(qsizetype from)
    {
        qsizetype at = from;
        if constexpr (kBytes) {
            at = Found(FNextCr, '\r', from);
        } else {
            while (at < FSize && Unit(at) != u'\r')
                ++at;
        }
        return BreakAt(at);
    }

private:
    TLineBreak BreakAt(qsizetype at) const
    {
        if (at >= FSize)
            return {FSize, 0};
        return {at, Unit(at) == u'\r' && at + 1 < FSize && Unit(at + 1) == u'\n' ? 2 : 1};
    }

    static constexpr bool kBytes = std::is_pointer_v<TUnits> && sizeof(std::remove_pointer_t<TUnits>) == 1;

    char16_t Unit(qsizetype i) const
    {
        if constexpr (kBytes)
            return static_cast<unsigned char>(FUnits[i]);
        else if constexpr (std::is_pointer_v<TUnits>)
            return FUnits[i];
        else
            return FUnits(i);
    }

    qsizetype Found(qsizetype& kept, char unit, qsizetype from)
    {
        if (kept < from) {
            const auto* text = reinterpret_cast<const char*>(FUnits);
            const void* found = std::memchr(text + from, unit, size_t(FSize - from));
            kept = found ? static_cast<const char*>(found) - text : FSize;
        }
        return kept;
    }

    TUnits FUnits;
    qsizetype FSize;
    qsizetype FNextCr = -1;
    qsizetype FNextLf = -1;
};

// Calls `line(start, length)` for each line of the text in order. A break at
// the very end is followed by no empty line.
template<typename TUnits, typename TLine> void ForEachLine(TUnits units, qsizetype size, TLine&& line)
{
    if constexpr (std::is_pointer_v<TUnits> && sizeof(std::remove_pointer_t<TUnits>) == 1) {
        // Bytes where every CR stands before an LF, as in nearly every
        // list, are cut at the LFs alone: one search a line, not two, for
        // the million lines of a list. Looked at first without a branch,
        // which the compiler makes wide.
        const auto* bytes = reinterpret_cast<const unsigned char*>(units);
        unsigned char loneCr = size > 0 && bytes[size - 1] == '\r';
        for (qsizetype i = 0; i + 1 < size; ++i)
            loneCr |= static_cast<unsigned char>(bytes[i] == '\r') & static_cast<unsigned char>(bytes[i + 1] != '\n');
        if (!loneCr) {
            const auto* text = reinterpret_cast<const char*>(units);
            for (qsizetype start = 0; start < size;) {
                const void* found = std::memchr(text + start, '\n', size_t(size - start));
                const qsizetype lf = found ? static_cast<const char*>(found) - text : size;
                line(start, lf - start - (lf > start && text[lf - 1] == '\r'));
                start = lf + 1;
            }
            return;
        }
    }
    TLineBreaks<TUnits> breaks(units, size);
    for (qsizetype start = 0; start < size;) {
        const TLineBreak next = breaks.After(start);
        line(start, next.At - start);
        start = next.End();
    }
}
