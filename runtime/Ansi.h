// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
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
// The same, added at the end of `bytes`.
void AppendAnsi(QByteArray& bytes, QStringView text);
// The same into `out`, which has room for text.size() bytes; returns the
// end of what it wrote.
char* AnsiInto(QStringView text, char* out);
// One byte's character, and one character's byte: nothing outside the
// code page.
char16_t AnsiToChar(unsigned char byte);
std::optional<char> CharToAnsi(char16_t c);
// The characters of `text` that the code page cannot hold, each once, in
// order of appearance; empty when it holds them all.
QStringList UnstorableCharacters(const QString& text);

// The text up to the first NUL with every line break made CR LF: the form a
// text view is given.
QByteArray ToCrLf(const QByteArray& bytes);

// The ANSI text up to the first NUL with every line break a lone LF: the
// form a text view holds, made in one pass for cheats of any size.
QString ToViewText(QByteArrayView bytes);
// The bytes a text view shows of a text: those before its first NUL.
QByteArrayView CutAtNul(QByteArrayView bytes);
// ToViewText of bytes that hold no NUL, into `out`, which has room for as
// many units as there are bytes; returns how many it wrote. A text cut
// after a line break is made in parts this way as it is made whole.
qsizetype ToViewUnits(QByteArrayView bytes, char16_t* out);

// Text views keep lone LF breaks; files and the system's text use CR LF.
QString ViewTextToCrLf(const QString& viewText);
