// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlace.h"

#include "Appearance.h"
#include "Settings.h"
#include "TextScale.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <memory>

namespace {

const QString kWindowSize = QStringLiteral("Window/Size");
const QString kWindowPlace = QStringLiteral("Window/Position");
const QString kTextScale = QStringLiteral("View/TextScale");

} // namespace

bool RestoreWindowPlace(QMainWindow& window, TTextScale& scale)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    scale.Set(settings->value(kTextScale, 100).toInt());
    const QSize saved = settings->value(kWindowSize).toSize();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (saved.isValid() && primary) {
        const QSize room = primary->availableSize();
        window.resize(saved.expandedTo(window.minimumSize()).boundedTo(room.expandedTo(window.minimumSize())));
    }
    if (!PlacesItsWindows() || !settings->contains(kWindowPlace))
        return false;
    const QPoint place = settings->value(kWindowPlace).toPoint();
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

void SaveWindowPlace(const QMainWindow& window, const TTextScale& scale)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    const QRect normal = window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    settings->setValue(kWindowSize, normal.size());
    if (PlacesItsWindows())
        settings->setValue(kWindowPlace, window.isMaximized() ? normal.topLeft() : window.pos());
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
