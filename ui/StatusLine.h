// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

class QMainWindow;

// The line below the main window's design area that says what is
// happening; its accessible name is the message, for screen readers.
class TStatusLine : public QLabel {
    Q_OBJECT

public:
    // Put into `window`'s status bar, which grows the window by its height.
    explicit TStatusLine(QMainWindow* window);

    void Say(const QString& message);
};
