// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

// Finding what the user typed in a text, compared as FoldForSearch folds
// it. A match lies within one line; matches may overlap, each starting at
// a letter or digit of its own.
struct TTextMatch {
    qsizetype Start = -1; // -1: none
    qsizetype End = -1;   // one past the match's last character
    bool Found() const { return Start >= 0; }
};

// `folded` is FoldForSearch of the typed text, and not empty.
// The match starting at `start`, if one does.
TTextMatch MatchAt(QStringView text, qsizetype start, QStringView folded);
// The first match starting in [from, to).
TTextMatch FindForward(QStringView text, qsizetype from, qsizetype to, QStringView folded);
// The last match starting in [to, from).
TTextMatch FindBackward(QStringView text, qsizetype from, qsizetype to, QStringView folded);
// How many matches start in [from, to).
qsizetype CountMatches(QStringView text, qsizetype from, qsizetype to, QStringView folded);
