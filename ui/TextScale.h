// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QObject>

class QAction;
class QPlainTextEdit;
class QWidget;

// The text size of the main window's list and text view, in percent of the
// design's, in steps; the menu's Larger and Smaller follow its ends.
class TTextScale : public QObject {
    Q_OBJECT

public:
    TTextScale(QWidget* list, QPlainTextEdit* view, QAction* larger, QAction* smaller, QObject* parent);

    int Percent() const { return FPercent; }
    // A size that is not one of the steps is taken as 100.
    void Set(int percent);
    void Step(int direction);

private:
    QWidget* FList;
    QPlainTextEdit* FView;
    QAction* FLarger;
    QAction* FSmaller;
    QFont FDesignListFont, FDesignViewFont;
    int FPercent = 100;
};
