// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// `text` as a line of a message can show it: control characters, the
// invisible ones that reorder or join what follows (bidirectional marks and
// overrides, zero-width ones) and line separators written as escapes ("\r",
// "\n", "\t", else "\u202E"), so that a file name or an address from outside
// can neither break a message across lines nor disguise what it says.
QString PrintableText(const QString& text);
