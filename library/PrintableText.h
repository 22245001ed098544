// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// `text` as a line of a message can show it: control characters, the
// invisible ones that reorder or join what follows (bidirectional marks and
// overrides, zero-width ones) and line separators written as escapes ("\r",
// "\n", "\t", else "\u202E"), so that a file name or an address from outside
// can neither break a message across lines nor disguise what it says.
QString PrintableText(const QString& text);

// The first `shown` of `items`, each as PrintableText, joined by "; ", and
// how many more there are: a disk that is full fails every file after the
// first, and a message naming thousands of them could not be read.
QString PrintableItems(const QStringList& items, qsizetype shown = 5);
