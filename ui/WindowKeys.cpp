// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowKeys.h"

#include "runtime/ErrorBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace {

// Two routes bring keys to their work: window-wide shortcuts move the focus, while an event filter
// catches keys sent to the button, the list and the name field. The constructor sets up the
// shortcuts and the first two filters; the name field is filtered once StepListFromName has
// supplied a step. A key the filter handles ends there, and the rest go on to the widget.
bool IsEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TWindowKeys::TWindowKeys(QMainWindow* window, QPushButton* button, QListView* list, std::function<void()> pickAndGet,
                         QLineEdit* name, QPlainTextEdit* view, QMenu* firstMenu)
    : QObject(window), FButton(button), FList(list), FPickAndGet(std::move(pickAndGet)), FName(name)
{
    list->installEventFilter(this);
    button->installEventFilter(this);
    auto* toName = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), window);
    connect(toName, &QShortcut::activated, this, [name] {
        name->setFocus(Qt::ShortcutFocusReason);
        name->selectAll();
    });
    auto* toCheat = new QShortcut(QKeySequence(Qt::Key_F6), window);
    connect(toCheat, &QShortcut::activated, this, [view] { view->setFocus(Qt::ShortcutFocusReason); });
    auto* toMenu = new QShortcut(QKeySequence(Qt::Key_F10), window);
    connect(toMenu, &QShortcut::activated, this, [window, firstMenu] {
        window->menuBar()->setFocus(Qt::MenuBarFocusReason);
        // Marks the first menu, so the arrow keys have a place to start from.
        window->menuBar()->setActiveAction(firstMenu->menuAction());
    });
}

void TWindowKeys::StepListFromName(std::function<void(int)> step)
{
    FStep = std::move(step);
    // A second call replaces the step without filtering twice, since Qt keeps one entry per filter
    // object.
    FName->installEventFilter(this);
}

bool TWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FName && FStep && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad arrows carry KeypadModifier, so it is masked out; Shift+Down still counts as
        // modified and stays with the field.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            RunGuarded([this, key] { FStep(key->key() == Qt::Key_Down ? 1 : -1); });
            return true;
        }
    }
    // A push button answers Space only; Enter is what people press.
    if (watched == FButton && IsEnter(event)) {
        FButton->click();
        return true;
    }
    // With no current entry, Enter falls through to the list's own handling.
    if (watched == FList && IsEnter(event) && FList->currentIndex().isValid()) {
        RunGuarded(FPickAndGet);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
