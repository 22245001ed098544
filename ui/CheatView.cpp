// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheatView.h"

#include "runtime/Ansi.h"
#include "runtime/LineBreaks.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A text view takes two microseconds per line and 60 ms per MiB to take in
// a text, and the biggest game of a real collection has a cheat of 220,000
// short lines: 0.4 s. A cheat that fits in the first piece is shown at
// once; a longer one shows that much, more than a screen at any text size,
// as soon as a short one would, and the rest comes in pieces between
// events, each within about a frame, so the window goes on answering.
constexpr qsizetype kFirstPieceLines = 512;
constexpr qsizetype kFirstPieceChars = 32 * 1024;
constexpr qsizetype kPieceLines = 8192;
constexpr qsizetype kPieceChars = 256 * 1024;

// The view's buffers grow by copying as the pieces come in, and other
// allocations between the pieces keep the C library from growing them in
// place: their old copies, freed, would stay resident, some 13 MB for a
// cheat of 10 MiB more than when it is shown at once. A trim costs a
// millisecond at most.
void ReturnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

const char16_t* Units(const QString& text)
{
    return reinterpret_cast<const char16_t*>(text.constData());
}

} // namespace

TCheatView::TCheatView(QPlainTextEdit* view, QObject* parent) : QObject(parent), FView(view) { }

void TCheatView::Show(const QByteArray& file)
{
    // Only the first piece is made text at once: for a long cheat, making
    // all of it text would take longer than showing that piece.
    const QByteArrayView text = CutAtNul(file);
    const qsizetype start = NextPiece(text.data(), text.size(), 0, kFirstPieceLines, kFirstPieceChars);
    FText = ToViewText(text.first(start));
    FRest = {};
    FFile.clear();
    if (start == text.size()) {
        FPendingText.clear();
        FView->setPlainText(FText);
        FView->setUndoRedoEnabled(true); // also after one that was coming in pieces
        emit Shown();
        return;
    }
    FFile = file;
    FRest = QByteArrayView(FFile).sliced(start, text.size() - start);
    FPendingText = FText;
    FPendingAt = FText.size();
    FView->setPlainText(FText);
    FView->setUndoRedoEnabled(false); // the pieces are not the user's edits
    QTimer::singleShot(0, this, [this] { ShowNextPiece(); });
    emit Shown();
}

template<typename TUnit>
qsizetype TCheatView::NextPiece(const TUnit* units, qsizetype size, qsizetype from, qsizetype lines, qsizetype chars)
{
    // Ends after a line break where there is one, so each piece adds whole
    // lines; only a line longer than a piece is cut. Looks no further than
    // the piece's end, which a text of one huge line would make slow, but
    // for one unit more: a CR at the end is seen with the LF after it.
    const qsizetype within = qMin(from + chars, size);
    TLineBreaks breaks(units, qMin(within + 1, size));
    qsizetype end = from;
    for (qsizetype n = 0; n < lines; ++n) {
        const TLineBreak next = breaks.After(end);
        if (next.Length == 0 || next.At >= within)
            return within == size || end == from ? within : end;
        end = next.End();
    }
    return end;
}

void TCheatView::MakeTextWhole()
{
    if (FFile.isEmpty())
        return;
    // The rest is made text after the start, in the same string, which
    // costs no more memory than making it whole at once.
    QString whole(FText.size() + FRest.size(), Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(whole.data());
    std::copy_n(Units(FText), FText.size(), units);
    whole.truncate(FText.size() + ToViewUnits(FRest, units + FText.size()));
    FRest = {};
    FFile.clear();
    FText = whole;
    FPendingText = whole;
}

void TCheatView::ShowNextPiece()
{
    if (FPendingText.isEmpty())
        return; // another cheat came, or the rest was needed at once
    MakeTextWhole();
    ShowPendingUpTo(NextPiece(Units(FPendingText), FPendingText.size(), FPendingAt, kPieceLines, kPieceChars));
    ReturnFreedMemory();
    if (!FPendingText.isEmpty())
        QTimer::singleShot(0, this, [this] { ShowNextPiece(); });
}

QPlainTextEdit& TCheatView::Finished()
{
    MakeTextWhole();
    if (!FPendingText.isEmpty())
        ShowPendingUpTo(FPendingText.size());
    return *FView;
}

const QString& TCheatView::Text()
{
    MakeTextWhole();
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
