// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EdgeLayout.h"

#include <QWidget>

void TEdgeLayout::Remember(QWidget* right, QWidget* corner)
{
    FRight = right;
    FCorner = corner;
    FDesignRight = right->geometry();
    FDesignCorner = corner->geometry();
}

void TEdgeLayout::Follow(QSize window) const
{
    // A default QSize is invalid. Remember has to come before a valid design size, since both
    // widgets are used unchecked below.
    if (!FDesignSize.isValid())
        return;
    // With a design width of 800, a window 900 wide gives 100, one 700 wide gives 0.
    const int dw = qMax(0, window.width() - FDesignSize.width());
    const int dh = qMax(0, window.height() - FDesignSize.height());
    FRight->setGeometry(FDesignRight.translated(dw, 0));
    FCorner->setGeometry(FDesignCorner.adjusted(0, 0, dw, dh));
}
