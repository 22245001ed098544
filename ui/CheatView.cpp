// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheatView.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace {

// A text view takes some 60 ms per MiB; a cheat of this many characters or
// fewer (no real one comes near) is shown at once, a bigger one in pieces of
// a fraction of it between events, so the window never stops answering for
// seconds.
constexpr qsizetype kShownAtOnce = 16 * 1024 * 1024;
constexpr qsizetype kShownPiece = 1024 * 1024;

} // namespace

TCheatView::TCheatView(QPlainTextEdit* view, QObject* parent) : QObject(parent), FView(view) { }

void TCheatView::Show(const QString& viewText)
{
    FPendingText.clear();
    FText = viewText;
    if (viewText.size() <= kShownAtOnce) {
        FView->setPlainText(viewText);
        emit Shown();
        return;
    }
    FPendingText = viewText;
    FPendingAt = NextPiece(0);
    FView->setPlainText(FPendingText.first(FPendingAt));
    FView->setUndoRedoEnabled(false); // the pieces are not the user's edits
    QTimer::singleShot(0, this, [this] { ShowNextPiece(); });
    emit Shown();
}

qsizetype TCheatView::NextPiece(qsizetype from) const
{
    // Ends after a line break where there is one, so each piece adds whole lines.
    const qsizetype end = qMin(from + kShownPiece, FPendingText.size());
    if (end == FPendingText.size())
        return end;
    const qsizetype lineEnd = FPendingText.lastIndexOf(QLatin1Char('\n'), end - 1);
    return lineEnd >= from ? lineEnd + 1 : end;
}

void TCheatView::ShowNextPiece()
{
    if (FPendingText.isEmpty())
        return; // another cheat came, or the rest was needed at once
    ShowPendingUpTo(NextPiece(FPendingAt));
    if (!FPendingText.isEmpty())
        QTimer::singleShot(0, this, [this] { ShowNextPiece(); });
}

QPlainTextEdit& TCheatView::Finished()
{
    if (!FPendingText.isEmpty())
        ShowPendingUpTo(FPendingText.size());
    return *FView;
}

const QString& TCheatView::Text()
{
    // The view may have been given a text of its own, or cleared.
    if (FPendingText.isEmpty() && FView->document()->characterCount() != FText.size() + 1)
        FText = FView->toPlainText();
    return FText;
}

void TCheatView::ShowPendingUpTo(qsizetype end)
{
    QTextCursor cursor(FView->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringView(FPendingText).mid(FPendingAt, end - FPendingAt).toString());
    FPendingAt = end;
    if (FPendingAt < FPendingText.size())
        return;
    FPendingText.clear();
    FView->setUndoRedoEnabled(true);
}
