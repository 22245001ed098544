// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;

// Puts a cheat into the text view: at once, or a huge one in pieces between
// events, so the window never stops answering for seconds.
class TCheatView : public QObject {
    Q_OBJECT

public:
    TCheatView(QPlainTextEdit* view, QObject* parent);

    // Breaks in `viewText` are lone LFs.
    void Show(const QString& viewText);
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
    qsizetype NextPiece(qsizetype from) const;
    void ShowNextPiece();
    void ShowPendingUpTo(qsizetype end);

    QPlainTextEdit* FView;
    QString FText;            // the text shown, shared with the pieces
    QString FPendingText;     // a huge cheat being shown piece by piece
    qsizetype FPendingAt = 0; // how much of it is shown
};
