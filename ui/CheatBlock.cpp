// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheatBlock.h"

namespace {

// Finds the cheat around a position by widening from its line, upward and then downward, until a
// blank line or the text's edge stops it. Everything works on indexes into the caller's text;
// nothing is copied.
struct TLine {
    qsizetype Start;
    qsizetype End; // before its CR LF or LF
};

TLine LineAt(QStringView text, qsizetype position)
{
    // At 0 the search is skipped, since a start index of -1 would make lastIndexOf search from the
    // text's end.
    const qsizetype start = position > 0 ? text.lastIndexOf(u'\n', position - 1) + 1 : 0;
    qsizetype end = text.indexOf(u'\n', position);
    if (end < 0)
        end = text.size();
    if (end > start && text[end - 1] == u'\r')
        --end;
    return {start, end};
}

bool IsBlank(QStringView text, TLine line)
{
    return text.mid(line.Start, line.End - line.Start).trimmed().isEmpty();
}

} // namespace

TCheatBlock CheatBlockAt(QStringView text, qsizetype position)
{
    position = qBound<qsizetype>(0, position, text.size());
    const TLine here = LineAt(text, position);
    if (IsBlank(text, here))
        return {here.Start, here.Start};
    TLine first = here;
    while (first.Start > 0) {
        // Start - 1 is the LF that ends the line above, and LineAt counts a break as part of the
        // line it ends.
        const TLine above = LineAt(text, first.Start - 1);
        if (IsBlank(text, above))
            break;
        first = above;
    }
    TLine last = here;
    for (;;) {
        const qsizetype next = text.indexOf(u'\n', last.End);
        if (next < 0)
            break;
        const TLine below = LineAt(text, next + 1);
        if (IsBlank(text, below))
            break;
        last = below;
    }
    // For "A\r\nB" and position 3 this gives 0 to 4.
    return {first.Start, last.End};
}
