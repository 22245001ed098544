// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class QListView;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The main window's keys beyond its controls' own: Enter on the button and
// on a list entry, and the keys that go to the name, the cheat and the menu.
class TWindowKeys : public QObject {
    Q_OBJECT

public:
    // `pickAndGet` runs when Enter is pressed on the list's current entry.
    TWindowKeys(QMainWindow* window, QPushButton* button, QListView* list, std::function<void()> pickAndGet,
                QLineEdit* name, QPlainTextEdit* view, QMenu* firstMenu);

    // Up and Down in the name field run `step` with -1 and 1, so that the
    // list's choice moves while the typing goes on.
    void StepListFromName(std::function<void(int)> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* FButton;
    QListView* FList;
    std::function<void()> FPickAndGet;
    QLineEdit* FName;
    std::function<void(int)> FStep;
};
