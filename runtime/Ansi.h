// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Files hold 8-bit text in the Windows ANSI code page 1252. Bytes that code
// page leaves undefined map to the C1 controls of the same value, as Windows
// does, so every byte survives a decode and encode unchanged.
QString AnsiToString(QByteArrayView bytes);
// The same into `out`, which has room for bytes.size() units.
void AnsiToUnits(QByteArrayView bytes, char16_t* out);
// Characters outside the code page become '?', Windows' default character.
QByteArray StringToAnsi(const QString& text);
// One byte's character, and one character's byte: nothing outside the
// code page.
char16_t AnsiToChar(unsigned char byte);
std::optional<char> CharToAnsi(char16_t c);
// The characters of `text` that the code page cannot hold, each once, in
// order of appearance; empty when it holds them all.
QStringList UnstorableCharacters(const QString& text);

// A line ends at CR LF, a lone CR or a lone LF; a NUL ends the text. A break
// at the very end yields no extra empty line.
QList<QByteArray> SplitLines(const QByteArray& bytes);

// The text up to the first NUL with every line break made CR LF: the form a
// text view is given.
QByteArray ToCrLf(const QByteArray& bytes);

// The ANSI text up to the first NUL with every line break a lone LF: the
// form a text view holds, made in one pass for cheats of any size. The same
// as CrLfToViewText(AnsiToString(ToCrLf(bytes))).
QString ToViewText(const QByteArray& bytes);

// Text views keep lone LF breaks; files and the system's text use CR LF.
QString ViewTextToCrLf(const QString& viewText);
QString CrLfToViewText(const QString& text);

// A text file is ANSI unless it starts with a byte order mark; lists saved
// by other editors as UTF-8 or UTF-16 are read and extended in their own
// encoding.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
TTextEncoding DetectEncoding(const QByteArray& bytes);

// A text file's text in its encoding (see DetectEncoding), without its byte
// order mark and up to its first NUL.
QString DecodeText(const QByteArray& bytes);

// The lines of a text file in its encoding, with the rules of SplitLines.
QStringList SplitTextLines(const QByteArray& bytes);

// The file with every line break made CR LF and `line` added as its new
// last line, in the file's encoding; every other byte is kept, NULs
// included. An empty text becomes the line and CR LF; a text that ends with
// a break gets the line and CR LF; any other gets CR LF and the line.
// `line` must be storable in that encoding (see UnstorableCharacters).
QByteArray AppendTextLine(const QByteArray& bytes, const QString& line);

// Why a line added to this list would not be read back as one of its
// entries, or nothing when it would: UTF-16 without a byte order mark (a
// NUL at every second place), UTF-16 with an odd byte count, a NUL before
// the end (nothing after it is read).
std::optional<QString> ListCannotBeExtended(const QByteArray& bytes);
