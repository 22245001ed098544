// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Whether each CR of the bytes stands right before an LF, looked at sixteen
// bytes at a time where the processor can: every list of a million names is
// looked at so before it is split.
inline bool EveryCrBeforeLf(const unsigned char* bytes, qsizetype size)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r'), lfs = _mm_set1_epi8('\n');
    __m128i lone = _mm_setzero_si128();
    for (; i + 17 <= size; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
        lone = _mm_or_si128(lone, _mm_andnot_si128(_mm_cmpeq_epi8(next, lfs), _mm_cmpeq_epi8(here, crs)));
    }
    if (_mm_movemask_epi8(lone) != 0)
        return false;
#endif
    for (; i < size; ++i) {
        if (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] != '\n'))
            return false;
    }
    return true;
}

// Calls `line(start, length)` for each line of the text in order. A break at
// the very end is followed by no empty line.
template<typename TUnits, typename TLine> void ForEachLine(TUnits units, qsizetype size, TLine&& line)
{
    if constexpr (std::is_pointer_v<TUnits> && sizeof(std::remove_pointer_t<TUnits>) == 1) {
        // Bytes where every CR stands before an LF, as in nearly every
        // list, are cut at the LFs alone: one search a line, not two, for
        // the million lines of a list.
        if (EveryCrBeforeLf(reinterpret_cast<const unsigned char*>(units), size)) {
            const auto* text = reinterpret_cast<const char*>(units);
            const auto lineTo = [&](qsizetype start, qsizetype lf) {
                line(start, lf - start - (lf > start && text[lf - 1] == '\r'));
                return lf + 1;
            };
            qsizetype start = 0;
#if defined(__SSE2__)
            // 64 bytes compared at once and their LFs taken from a mask: a
            // call of memchr for each short line cost more than the search,
            // and so did a guess at the count of breaks in fewer bytes.
            const __m128i lfs = _mm_set1_epi8('\n');
            const auto lfMask = [&](qsizetype at) {
                const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
                return quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, lfs))));
            };
            for (qsizetype block = 0; block + 64 <= size; block += 64) {
                quint64 mask
                    = lfMask(block) | lfMask(block + 16) << 16 | lfMask(block + 32) << 32 | lfMask(block + 48) << 48;
                for (; mask != 0; mask &= mask - 1)
                    start = lineTo(start, block + std::countr_zero(mask));
            }
#endif
            while (start < size) {
                const void* found = std::memchr(text + start, '\n', size_t(size - start));
                start = lineTo(start, found ? static_cast<const char*>(found) - text : size);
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
