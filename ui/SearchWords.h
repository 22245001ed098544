// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>

// How the search compares a typed text with a game's name: word by word,
// folded as the find bar folds text (FoldForSearch), and with numbers
// equal to their Roman form.

// `text`'s words, folded, each followed by one space: "Pokémon: Red" gives
// "pokemon red ". Apostrophes join ("Knight's" is one word); any other
// character that is no letter or digit parts words.
void FoldWords(QStringView text, std::u16string& folded);
QStringList FoldedWords(QStringView text);

// Whether the name's folded word `word` answers the typed folded word
// `typed`: a word answers its start, but a number only the whole number or
// its Roman form, and a Roman numeral also its number.
bool WordMatches(QStringView typed, QStringView word);

// Whether every word of `typed` answers some word of `name`; an empty text
// answers every name.
bool NameMatches(QStringView typed, QStringView name);

// Whether every name that answers `typed` also answers `before`, so that a
// search for `typed` need only look among `before`'s answers.
bool NarrowsSearch(const QStringList& before, const QStringList& typed);
