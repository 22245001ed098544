// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// The lines of a text file as one block of text and where each line lies in
// it: a list of a million names costs little more than its text this way,
// and no string per line is made until one is shown. A file in the ANSI
// code page, as lists are, keeps its own bytes, one per character, which
// is half of what the same names take as Qt's text; a Unicode file is kept
// decoded.
class TTextLines {
public:
    // Room for decoding a line of the ANSI form without a string of its own.
    using TBuffer = QVarLengthArray<char16_t, 256>;

    qsizetype Count() const { return FStarts.size(); }
    // In characters (UTF-16 code units), without the line break.
    qsizetype Length(qsizetype i) const { return FLengths[i]; }
    QString Line(qsizetype i) const;
    // The same as a view: into the text, or into `buffer` where the line is
    // decoded, so that a loop over many lines makes no string for each.
    QStringView Line(qsizetype i, TBuffer& buffer) const;
    // Whether the lines are kept in the ANSI form, and a line's own bytes
    // then, one a character.
    bool Ansi() const { return FAnsi; }
    QByteArrayView AnsiLine(qsizetype i) const { return QByteArrayView(FBytes).sliced(FStarts[i], FLengths[i]); }
    // Adds `line` after the last one. A line the code page cannot hold
    // turns the whole text into the decoded form first.
    void Append(QStringView line);

private:
    friend TTextLines TextLines(const QByteArray& bytes);
    friend QList<quint32> CaselessOrder(const TTextLines& lines);
    void Split();

    bool FAnsi = false;
    QByteArray FBytes; // the ANSI form
    QString FText;     // the decoded form
    QList<quint32> FStarts;
    QList<quint32> FLengths;
};

// The list's lines in its encoding, with the rules of SplitTextLines (see
// lists/ListFile.h).
TTextLines TextLines(const QByteArray& bytes);

// The lines' indices in the order of a stable sort without regard to letter
// case: exactly the order QString::compare(..., Qt::CaseInsensitive) gives,
// equal lines keeping the file's order.
QList<quint32> CaselessOrder(const TTextLines& lines);
