// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheatCopy.h"

#include "runtime/ErrorBox.h"
#include "ui/CheatBlock.h"
#include "ui/CheatView.h"
#include "ui/Form1Texts.h"
#include "ui/StatusLine.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>

// Copies one cheat to the clipboard, from either of two triggers that meet in CopyAt: the shared
// action passes the text cursor's position, the context menu the position under the pointer. The
// view is the parent, so this object goes when the view does.
TCheatCopy::TCheatCopy(QPlainTextEdit* view, TCheatView* cheat, QAction* copyThis, TStatusLine* status)
    : QObject(view), FView(view), FCheat(cheat), FCopyThis(copyThis), FStatus(status)
{
    connect(copyThis, &QAction::triggered, this, Guarded([this] { CopyAt(FView->textCursor().position()); }));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& where) { ShowMenu(where); });
}

void TCheatCopy::CopyAt(qsizetype position)
{
    // Taken from FCheat, so a cheat cut off by the last piece shown so far is still copied whole.
    const QString& text = FCheat->Text();
    const TCheatBlock block = CheatBlockAt(text, position);
    // A blank line leaves the clipboard as it was.
    if (block.IsEmpty()) {
        FStatus->Say(TForm1Texts::tr("No cheat here: put the cursor on one"));
        return;
    }
    QGuiApplication::clipboard()->setText(text.mid(block.Start, block.End - block.Start));
    FStatus->Say(TForm1Texts::tr("Copied this cheat"));
}

void TCheatCopy::ShowMenu(const QPoint& where)
{
    // The view's own menu (Copy, Select All), and the cheat under the pointer.
    std::unique_ptr<QMenu> menu(FView->createStandardContextMenu(where));
    menu->addSeparator();
    // This leaves the view's own cursor and selection alone, so the standard Copy still has its
    // selection.
    const qsizetype position = FView->cursorForPosition(where).position();
    // A separate action, as triggering FCopyThis would copy at the text cursor instead.
    QAction* copy = menu->addAction(FCopyThis->text(), this, Guarded([this, position] { CopyAt(position); }));
    copy->setShortcut(FCopyThis->shortcut());
    // Blocks until the menu closes, so the menu outlives the choice made in it.
    menu->exec(FView->viewport()->mapToGlobal(where));
}
