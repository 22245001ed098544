#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Files hold 8-bit text in the Windows ANSI code page 1252. Bytes that code
// page leaves undefined map to the C1 controls of the same value, as Windows
// does, so every byte survives a decode and encode unchanged.
QString AnsiToString(const QByteArray& bytes);
// Characters outside the code page become '?', Windows' default character.
QByteArray StringToAnsi(const QString& text);

// A line ends at CR LF, a lone CR or a lone LF; a NUL ends the text. A break
// at the very end yields no extra empty line.
QList<QByteArray> SplitLines(const QByteArray& bytes);

// The text up to the first NUL with every line break made CR LF: the form a
// text view is given.
QByteArray ToCrLf(const QByteArray& bytes);

// Text views keep lone LF breaks; files and the system's text use CR LF.
QString ViewTextToCrLf(const QString& viewText);
QString CrLfToViewText(const QString& text);
