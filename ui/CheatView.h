// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QPlainTextEdit;

// Puts a cheat into the text view: a short one at once, a long one in
// pieces between events, its start at once, so that it shows as soon as a
// short one and the window never stops answering.
class TCheatView : public QObject {
    Q_OBJECT

public:
    TCheatView(QPlainTextEdit* view, QObject* parent);

    // A cheat file's bytes, shown up to their first NUL with every line
    // break a lone LF.
    void Show(const QByteArray& file);
    // The view with the whole of a cheat still being shown in pieces, at
    // once: for what reads its text.
    QPlainTextEdit& Finished();
    // The whole text being shown, also what is still to come in pieces:
    // its indexes are the view's positions. Read it rather than the view's
    // copy, which takes long to make for a big cheat.
    const QString& Text();

signals:
    // A new cheat is in the view, its first piece at least.
    void Shown();

private:
    // Where a piece of the `size` bytes or UTF-16 units at `units` from
    // `from` ends: after at most `lines` lines and `chars` units.
    template<typename TUnit>
    static qsizetype NextPiece(const TUnit* units, qsizetype size, qsizetype from, qsizetype lines, qsizetype chars);
    void MakeTextWhole();
    void ShowNextPiece();
    void ShowPendingUpTo(qsizetype end);

    QPlainTextEdit* FView;
    QString FText;            // the text shown, shared with the pieces
    QByteArray FFile;         // a long cheat's file, until all of it is in FText
    QByteArrayView FRest;     // what of FFile is not yet in FText
    QString FPendingText;     // a long cheat being shown piece by piece
    qsizetype FPendingAt = 0; // how much of it is shown
};
