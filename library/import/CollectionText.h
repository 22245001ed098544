// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A collection file's text: UTF-8 or, when it is not valid UTF-8,
// Windows-1252, then mended as RepairCollectionText mends it.
QString DecodeCollectionText(const QByteArray& bytes);
// False for bytes that are no text a person wrote: a NUL, or a control
// character other than a tab, a line break, a form feed or the end mark of
// old DOS files (a program, a picture, a file cut off in the middle of one).
bool LooksLikeText(const QByteArray& bytes);

// Collection text as it was meant: letters that were encoded as UTF-8 twice
// ("CheatmenÃ¼", "â€œXâ€") decoded once more, wherever they stand among
// letters that were not, and HTML entities ("Pok&eacute;mon", "&#39;")
// decoded. Entities that would put a control character into the text are
// left as they are.
QString RepairCollectionText(const QString& text);
