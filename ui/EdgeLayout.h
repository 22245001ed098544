// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The main window keeps its design's places at the design's size; as it
// grows, the controls that belong to its right or bottom edge follow it.
class TEdgeLayout {
public:
    // `right` keeps its distance to the right edge, `corner` grows with both
    // edges; their places now are the design's.
    void Remember(QWidget* right, QWidget* corner);
    // The window's size as designed; until it is known nothing follows.
    void SetDesignSize(QSize size) { FDesignSize = size; }
    void Follow(QSize window) const;

private:
    QWidget* FRight = nullptr;
    QWidget* FCorner = nullptr;
    QRect FDesignRight, FDesignCorner;
    QSize FDesignSize;
};
