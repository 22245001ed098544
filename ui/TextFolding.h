// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Text as people compare it when they search: letter case, the accents of
// the Windows-1252 letters ("É" is "e", "Æ" is "ae", "ß" is "ss") and all
// that is neither a letter nor a digit (spaces, punctuation) make no
// difference, so "infinite health" is "Infinite-Health".
QString FoldForSearch(QStringView text);

// One character's share of FoldForSearch: at most two characters, none for
// what is skipped.
struct TFoldedChar {
    char16_t Units[2];
    int Size;
};
TFoldedChar FoldCharForSearch(char16_t c);
