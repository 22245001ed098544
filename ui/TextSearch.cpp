// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TextSearch.h"

#include "ui/TextFolding.h"

#include <array>

namespace {

// The first folded unit of each Latin-1 character (0: none), here where the
// scan can read it without a call: a search tests every character of a
// text that may be tens of millions long.
std::array<char16_t, 256> MakeFirstUnits()
{
    std::array<char16_t, 256> units{};
    for (int c = 0; c < 256; ++c) {
        const TFoldedChar f = FoldCharForSearch(char16_t(c));
        units[c] = f.Size > 0 ? f.Units[0] : 0;
    }
    return units;
}

const std::array<char16_t, 256> kFirstUnits = MakeFirstUnits();

// Whether a match may start at `c`: the cheap test that skips most of a
// text before MatchAt looks further.
inline bool MayStart(char16_t c, char16_t first)
{
    if (c < 256)
        return kFirstUnits[c] == first;
    const TFoldedChar f = FoldCharForSearch(c);
    return f.Size > 0 && f.Units[0] == first;
}

} // namespace

TTextMatch MatchAt(QStringView text, qsizetype start, QStringView folded)
{
    qsizetype k = 0;
    qsizetype j = start;
    while (k < folded.size()) {
        if (j >= text.size())
            return {};
        const char16_t c = text[j].unicode();
        if (c == u'\n' || c == u'\r')
            return {};
        const TFoldedChar f = FoldCharForSearch(c);
        if (j == start && f.Size == 0)
            return {};
        // Typed text may end inside a letter that folds to two: "a" finds "æ".
        for (int u = 0; u < f.Size && k < folded.size(); ++u, ++k) {
            if (f.Units[u] != folded[k].unicode())
                return {};
        }
        ++j;
    }
    return {start, j};
}

TTextMatch FindForward(QStringView text, qsizetype from, qsizetype to, QStringView folded)
{
    const char16_t first = folded[0].unicode();
    to = qMin(to, text.size());
    for (qsizetype i = qMax<qsizetype>(from, 0); i < to; ++i) {
        if (!MayStart(text[i].unicode(), first))
            continue;
        if (const TTextMatch m = MatchAt(text, i, folded); m.Found())
            return m;
    }
    return {};
}

TTextMatch FindBackward(QStringView text, qsizetype from, qsizetype to, QStringView folded)
{
    const char16_t first = folded[0].unicode();
    for (qsizetype i = qMin(from, text.size()) - 1; i >= qMax<qsizetype>(to, 0); --i) {
        if (!MayStart(text[i].unicode(), first))
            continue;
        if (const TTextMatch m = MatchAt(text, i, folded); m.Found())
            return m;
    }
    return {};
}

qsizetype CountMatches(QStringView text, qsizetype from, qsizetype to, QStringView folded)
{
    qsizetype count = 0;
    for (TTextMatch m = FindForward(text, from, to, folded); m.Found(); m = FindForward(text, m.Start + 1, to, folded))
        ++count;
    return count;
}
