// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Appearance.h"

#include <QGuiApplication>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>

namespace {

// The design's fonts are the old bitmap "MS Sans Serif" and "Arial". Left
// to the system, both fall back to a far wider face than the captions were
// measured for; Liberation Sans has Arial's widths and fits both.
void InstallFontSubstitutes()
{
    static const bool installed = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(installed);
}

// The platform's own look, with the design's radio buttons, no frame round
// an untitled group, and focus marks that show on the main window's black.
class TDesignStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The captions were placed for a 13-pixel button with its caption 4
        // pixels after it.
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
            return 13;
        if (metric == PM_RadioButtonLabelSpacing)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // A group without a title only tells a screen reader which buttons
        // belong together; the design draws no frame round them.
        if (control == CC_GroupBox) {
            const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            if (group && group->text.isEmpty())
                return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // The platform marks a button's focus only in its own colours.
        if (element == CE_PushButton && (option->state & State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*option);
            focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // A text view's or list's focus is otherwise only its cursor.
        if (element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget)
            && (option->state & State_HasFocus)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
            painter->restore();
            return;
        }
        // A dark desktop theme draws an unchecked button dark grey, which
        // is lost on the window's black: the design's buttons are white.
        if (element == PE_IndicatorRadioButton) {
            QStyleOption light(*option);
            light.palette.setColor(QPalette::Base, Qt::white);
            light.palette.setColor(QPalette::Window, Qt::white);
            light.palette.setColor(QPalette::Text, Qt::black);
            light.palette.setColor(QPalette::WindowText, Qt::black);
            QProxyStyle::drawPrimitive(element, &light, painter, widget);
            return;
        }
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The usual focus mark is a faint box, lost on black; a dotted frame
        // in the control's own text colour shows on whatever the control
        // draws its text on. It is drawn whether or not the keyboard has
        // been used yet.
        const bool selected = option->state & State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(
            QPen(option->palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

void InstallDesignStyle()
{
    if (dynamic_cast<TDesignStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new TDesignStyle(QStyleFactory::create(QApplication::style()->name())));
}

// The designer's point sizes stand for pixels on a 96 dpi screen.
constexpr qreal kDesignPixelsPerPoint = 96.0 / 72.0;

void UsePixelHeight(QWidget* widget)
{
    QFont font = widget->font();
    if (font.pointSizeF() <= 0)
        return;
    font.setPixelSize(qRound(font.pointSizeF() * kDesignPixelsPerPoint));
    widget->setFont(font);
}

// Widgets learn of a move to another screen only by this event; the scale
// of a window not yet shown is only a guess, so showing it looks again.
class TArtworkRefresh : public QObject {
public:
    explicit TArtworkRefresh(QLabel* image) : QObject(image), FImage(image) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FImage && (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal)) {
            const qreal ratio = FImage->devicePixelRatioF() > 1 ? 2 : 1;
            if (FImage->pixmap().devicePixelRatio() != ratio)
                FImage->setPixmap(Artwork(ratio));
        }
        return false;
    }

private:
    QLabel* FImage;
};

} // namespace

void UseDesignLook(QWidget* window)
{
    InstallFontSubstitutes();
    InstallDesignStyle();
    // Parents come before their children here, and a control that has taken
    // its parent's pixel height has no point size left to convert. Every
    // control gets a font asked for anew, never one matched before the
    // substitutes were in place.
    UsePixelHeight(window);
    for (QWidget* control : window->findChildren<QWidget*>())
        UsePixelHeight(control);
}

QPixmap Artwork(qreal devicePixelRatio)
{
    // The file name's "@2x" tells Qt to show it in half as many logical pixels.
    // PNG: lossless, no larger than JPEG for drawn shapes, and read by Qt
    // itself, where JPEG would load a plugin and its library at the start.
    return QPixmap(devicePixelRatio > 1 ? QStringLiteral(":/artwork@2x.png") : QStringLiteral(":/artwork.png"));
}

void ShowArtwork(QLabel* image)
{
    image->setPixmap(Artwork(image->devicePixelRatioF()));
    image->installEventFilter(new TArtworkRefresh(image));
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/vantrel.png").arg(size), QSize(size, size));
    return icon;
}

namespace {

class TIconWhenDrawn : public QObject {
public:
    explicit TIconWhenDrawn(QWidget* window) : QObject(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { Apply(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // After the drawing this event starts has reached the display.
        if (event->type() == QEvent::Paint && !FScheduled) {
            FScheduled = true;
            QTimer::singleShot(0, this, [this] { Apply(); });
        }
        return false;
    }

private:
    void Apply()
    {
        if (FApplied)
            return;
        FApplied = true;
        QApplication::setWindowIcon(ProgramIcon());
        deleteLater();
    }
    bool FScheduled = false;
    bool FApplied = false;
};

} // namespace

void UseProgramIconOnceDrawn(QWidget* window)
{
    new TIconWhenDrawn(window);
}

bool PlacesItsWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
