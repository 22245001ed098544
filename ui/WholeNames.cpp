// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WholeNames.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

TWholeNames::TWholeNames(QListView* list) : QObject(list), FList(list), FViewport(list->viewport())
{
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // A list view scrolls its current row into view only along its flow,
    // top to bottom: a row found while the list is scrolled sideways would
    // show the end of its name, not the letters just typed.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (FTyping && current.isValid())
            FList->horizontalScrollBar()->setValue(FList->horizontalScrollBar()->minimum());
    });
}

bool TWholeNames::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FList) {
        // Typing to find reaches the list as a key with text, and moves the
        // current row while the key is handled, before its release.
        FTyping = event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()
            && static_cast<QKeyEvent*>(event)->text().at(0).isPrint();
        return false;
    }
    // The viewport as it was made: events still come while the list is
    // being destroyed, when it is no scroll area any more to ask.
    if (watched == FViewport && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        return ShowWholeName(help->pos(), help->globalPos());
    }
    return false;
}

bool TWholeNames::ShowWholeName(const QPoint& at, const QPoint& globalAt)
{
    const QModelIndex index = FList->indexAt(at);
    if (!index.isValid())
        return false;
    // The shown text, which for a line far longer than any name is cut.
    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect row = FList->visualRect(index);
    // Where the item's text starts and ends, as the style's item views lay it out.
    const int margin = FList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FList) + 1;
    const int left = row.left() + margin;
    const int right = left + FList->fontMetrics().horizontalAdvance(name);
    if (left >= 0 && right <= FList->viewport()->width())
        return false; // whole in view: the list's own tooltip says what it is for
    // As one line, and as plain text whatever its characters.
    QToolTip::showText(globalAt, Qt::convertFromPlainText(name, Qt::WhiteSpaceNoWrap), FList->viewport(),
                       row.intersected(FList->viewport()->rect()));
    return true;
}
