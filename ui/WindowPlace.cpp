// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowPlace.h"

#include "ui/Appearance.h"
#include "ui/Settings.h"
#include "ui/TextScale.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWindow>

#include <memory>

namespace {

const QString kWindowSize = QStringLiteral("Window/Size");
const QString kWindowPlace = QStringLiteral("Window/Position");
const QString kWindowMaximized = QStringLiteral("Window/Maximized");
const QString kSplitterPlace = QStringLiteral("Window/SplitterPosition");
const QString kTextScale = QStringLiteral("View/TextScale");

// Placed at a position that is still on a screen; false when none is.
bool RestorePosition(QMainWindow& window, const QSettings& settings)
{
    if (!PlacesItsWindows() || !settings.contains(kWindowPlace))
        return false;
    const QPoint place = settings.value(kWindowPlace).toPoint();
    // Only a place on a screen that is still there: the title bar must be
    // within reach, or the user could not move the window back.
    const QRect title(place, QSize(window.width(), 24));
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect area = s->availableGeometry();
        if (area.intersected(title).width() >= qMin(100, window.width())) {
            window.move(place.x(), qBound(area.top(), place.y(), area.bottom() - 24));
            return true;
        }
    }
    return false;
}

} // namespace

bool RestoreWindowPlace(QMainWindow& window, QSplitter& splitter, TTextScale& scale)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    scale.Set(settings->value(kTextScale, 100).toInt());
    const QSize saved = settings->value(kWindowSize).toSize();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (saved.isValid() && primary) {
        const QSize room = primary->availableSize();
        window.resize(saved.expandedTo(window.minimumSize()).boundedTo(room.expandedTo(window.minimumSize())));
    }
    const bool placed = RestorePosition(window, *settings);
    // Only the first part's width: the last takes what the window has
    // beyond it, and the splitter keeps every part to its least width.
    const int first = settings->value(kSplitterPlace, 0).toInt();
    if (first > 0 && splitter.count() == 2)
        splitter.setSizes({first, qMax(0, splitter.width() - splitter.handleWidth() - first)});
    // After the size and place: those are what un-maximising goes back to.
    if (settings->value(kWindowMaximized, false).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return placed;
}

void SaveWindowPlace(const QMainWindow& window, const QSplitter& splitter, const TTextScale& scale)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    const QRect normal = window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    settings->setValue(kWindowSize, normal.size());
    if (PlacesItsWindows())
        settings->setValue(kWindowPlace, window.isMaximized() ? normal.topLeft() : window.pos());
    settings->setValue(kWindowMaximized, window.isMaximized());
    settings->setValue(kSplitterPlace, splitter.sizes().value(0));
    settings->setValue(kTextScale, scale.Percent());
}

void CentreOver(const QWidget& window, QWidget* dialog)
{
    // Kept above this window and, where the compositor places windows
    // (Wayland), put over it by the compositor itself.
    dialog->winId();
    if (QWindow* handle = dialog->windowHandle())
        handle->setTransientParent(window.windowHandle());
    if (!PlacesItsWindows())
        return;
    dialog->ensurePolished();
    const QSize size = dialog->size();
    QPoint place = window.frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2);
    if (const QScreen* s = window.screen()) {
        const QRect area = s->availableGeometry();
        place.setX(qBound(area.left(), place.x(), qMax(area.left(), area.right() - size.width())));
        place.setY(qBound(area.top(), place.y(), qMax(area.top(), area.bottom() - size.height())));
    }
    dialog->move(place);
}
