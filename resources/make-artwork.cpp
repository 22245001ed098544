// SPDX-License-Identifier: GPL-3.0-or-later
// Paints the program's artwork and icon. The pictures are our own: a night
// sky over a grid, the program's name, and a row of game-pad buttons. Both
// are drawn as shapes, so every size is painted sharp rather than scaled.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {

// Drawn on a 500×300 canvas, `scale` times as many pixels each way.
QImage PaintArtwork(int scale)
{
    QImage image(500 * scale, 300 * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0.0, QColor(8, 6, 30));
    sky.setColorAt(0.6, QColor(60, 10, 70));
    sky.setColorAt(1.0, QColor(200, 40, 40));
    p.fillRect(QRect(0, 0, 500, 300), sky);

    QRandomGenerator stars(1999);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        const int x = stars.bounded(500), y = stars.bounded(170), r = stars.bounded(1, 3);
        p.setBrush(QColor(255, 255, 220, stars.bounded(120, 255)));
        p.drawEllipse(QPoint(x, y), r, r);
    }

    p.setBrush(QColor(255, 200, 60));
    p.drawEllipse(QPoint(250, 205), 70, 70);

    // The floor: a grid running to the horizon.
    p.fillRect(QRect(0, 205, 500, 95), QColor(15, 0, 25));
    p.setPen(QPen(QColor(255, 60, 160), 1.5));
    for (int i = 0; i <= 12; ++i) {
        const double y = 205 + 95.0 * (i * i) / 144.0;
        p.drawLine(QPointF(0, y), QPointF(500, y));
    }
    for (int i = -12; i <= 12; ++i)
        p.drawLine(QPointF(250 + i * 12, 205), QPointF(250 + i * 70, 300));

    QFont title(QStringLiteral("DejaVu Sans"), 54, QFont::Black, true);
    p.setFont(title);
    QPainterPath text;
    text.addText(40, 120, title, QStringLiteral("VANTREL"));
    p.setPen(QPen(QColor(255, 230, 0), 3));
    p.setBrush(QColor(200, 0, 0));
    p.drawPath(text);

    QFont sub(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(40, 130, 420, 30), Qt::AlignLeft, QStringLiteral("cheats for six machines"));

    const QColor buttons[] = {QColor(230, 40, 40), QColor(40, 200, 60), QColor(40, 120, 240), QColor(250, 210, 30)};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(buttons[i]);
        p.drawEllipse(QPoint(400 + (i % 2) * 34, 240 + (i / 2) * 30), 13, 13);
    }
    return image;
}

// Drawn on a 64×64 canvas scaled to `size`.
QImage PaintIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 10, 40));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QPainterPath v;
    v.moveTo(12, 14);
    v.lineTo(32, 52);
    v.lineTo(52, 14);
    p.setPen(QPen(QColor(230, 20, 20), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    bool saved = PaintArtwork(1).save(QStringLiteral("artwork.png"), "PNG")
        && PaintArtwork(2).save(QStringLiteral("artwork@2x.png"), "PNG");
    // The sizes of the desktop's icon theme folders.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("icons/%1x%1").arg(size);
        saved = saved && QDir().mkpath(folder) && PaintIcon(size).save(folder + QStringLiteral("/vantrel.png"), "PNG");
    }
    return saved ? 0 : 1;
}
