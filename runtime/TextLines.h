// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The lines of a text file as one block of text and where each line lies in
// it: a list of a million names costs little more than its text this way,
// and no string per line is made until one is shown.
struct TTextLines {
    QString Text;
    QList<quint32> Starts;
    QList<quint32> Lengths;

    qsizetype Count() const { return Starts.size(); }
    QStringView Line(qsizetype i) const { return QStringView(Text).mid(Starts[i], Lengths[i]); }
};

// The file's lines in its encoding, with the rules of SplitTextLines (see
// Ansi.h).
TTextLines TextLines(const QByteArray& bytes);

// The lines' indices in the order of a stable sort without regard to letter
// case: exactly the order QString::compare(..., Qt::CaseInsensitive) gives,
// equal lines keeping the file's order.
QList<quint32> CaselessOrder(const TTextLines& lines);
