// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TextScale.h"

#include <QAction>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// Sizes the list and the text view together, as percentages of the fonts they had at construction.
// Step moves to a neighbouring entry here and passes it to Set, which applies it. Keep the entries
// ascending: the first and last decide when Smaller and Larger are disabled.
constexpr int kTextScales[] = {75, 100, 125, 150, 175, 200, 250, 300};

QFont Scaled(const QFont& design, int percent)
{
    QFont font = design;
    // A font sized in pixels has no point size (-1), so each kind scales in its own unit.
    if (design.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(design.pixelSize() * percent / 100.0)));
    else
        font.setPointSizeF(design.pointSizeF() * percent / 100.0);
    return font;
}

} // namespace

TTextScale::TTextScale(QWidget* list, QPlainTextEdit* view, QAction* larger, QAction* smaller, QObject* parent)
    : QObject(parent), FList(list), FView(view), FLarger(larger), FSmaller(smaller), FDesignListFont(list->font()),
      FDesignViewFont(view->font())
{
    Set(100);
}

void TTextScale::Set(int percent)
{
    if (std::find(std::begin(kTextScales), std::end(kTextScales), percent) == std::end(kTextScales))
        percent = 100; // a hand-edited setting
    FPercent = percent;
    // Scaling from the design font keeps repeated steps from compounding.
    FList->setFont(Scaled(FDesignListFont, percent));
    FView->setFont(Scaled(FDesignViewFont, percent));
    // The tab stops of print: eight average character widths.
    FView->setTabStopDistance(8 * QFontMetricsF(FView->font()).averageCharWidth());
    FLarger->setEnabled(percent < kTextScales[std::size(kTextScales) - 1]);
    FSmaller->setEnabled(percent > kTextScales[0]);
}

void TTextScale::Step(int direction)
{
    const auto* at = std::find(std::begin(kTextScales), std::end(kTextScales), FPercent);
    // At 300, +1 gives index 8, clamped to 7, so 300 stays.
    const auto index = std::clamp<qsizetype>((at - std::begin(kTextScales)) + direction, 0, std::size(kTextScales) - 1);
    Set(kTextScales[index]);
}
