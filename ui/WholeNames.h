// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QListView;

// Names in a list narrower than they are, read whole all the same: a row
// whose name the list cuts shows it in its tooltip, and a row found by
// typing shows from its first letter, though the list is scrolled sideways.
class TWholeNames : public QObject {
public:
    // Belongs to `list`.
    explicit TWholeNames(QListView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShowWholeName(const QPoint& at, const QPoint& globalAt);

    QListView* FList;
    QObject* FViewport;
    bool FTyping = false; // a key with a letter is being handled
};
