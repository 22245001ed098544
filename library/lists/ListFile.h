// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A list file: one game's name a line. It is ANSI unless it starts with a
// byte order mark; lists saved by other editors as UTF-8 or UTF-16 are read
// and extended in their own encoding. Lines end as runtime/LineBreaks.h
// says, a NUL ends the text, and a break at the very end is followed by no
// empty entry.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
TTextEncoding DetectEncoding(const QByteArray& bytes);

// The list's text in its encoding, without its byte order mark and up to
// its first NUL.
QString DecodeText(const QByteArray& bytes);

// The list's entries.
QStringList SplitTextLines(const QByteArray& bytes);

// The list with every line break made CR LF and `line` added as its new
// last line, in the list's encoding; every other byte is kept, NULs
// included. An empty list becomes the line and CR LF; a list that ends with
// a break gets the line and CR LF; any other gets CR LF and the line.
// `line` must be storable in that encoding (see UnstorableCharacters).
QByteArray AppendTextLine(const QByteArray& bytes, const QString& line);
// The same as the first bytes kept and what follows them: a list whose
// breaks are all CR LF and whose last line is ended is kept whole, so that
// a list of a million names is not copied to add a line to it.
struct TAppendedText {
    qsizetype Kept; // of the list's bytes
    QByteArray Tail;
};
TAppendedText AppendedText(const QByteArray& bytes, const QString& line);

// Why a line added to this list would not be read back as one of its
// entries, or nothing when it would: UTF-16 without a byte order mark (a
// NUL at every second place), UTF-16 with an odd byte count, a NUL before
// the end (nothing after it is read).
std::optional<QString> ListCannotBeExtended(const QByteArray& bytes);
