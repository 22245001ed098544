// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// One cheat of a cheat text: a description line and its code lines, with
// an empty line (or only spaces) before and after, or the text's start or
// end. What an emulator takes pasted in one piece.
struct TCheatBlock {
    qsizetype Start = 0;
    qsizetype End = 0; // before the break of its last line; Start on an empty line
    bool IsEmpty() const { return End == Start; }
};

// The cheat whose line holds `position` (a cursor's place: before the
// character at it); breaks are LF or CR LF.
TCheatBlock CheatBlockAt(QStringView text, qsizetype position);
