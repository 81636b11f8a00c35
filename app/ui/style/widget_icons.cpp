/*
 * Paints line icons in code and returns each as a `QIcon` holding one pixmap. Every public
 * function hands `drawn` a colour and a function with the strokes; `drawn` prepares the painter,
 * runs the strokes and wraps the result. The shapes have the same coordinates as the line icons in
 * app_icons.cpp, but the code is separate, so a change here does not reach those. Each call paints
 * anew.
 */
#include "ui/style/widget_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace qm::icons {
namespace {

// Twice the 24-unit grid, so one unit is 2 pixels and the 2-unit pen draws 4 pixels wide.
constexpr int iconSize = 48;

// Draws on a transparent square with a round pen in `color`; the painter's
// coordinates run from 0 to 24 like common icon grids.
QIcon drawn(const QColor& color, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(iconSize, iconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(iconSize / 24.0, iconSize / 24.0);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

void magnifier(QPainter& p) {
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

void arrowShaft(QPainter& p, double fromY, double toY) {
    p.drawLine(QPointF(12, fromY), QPointF(12, toY));
}

} // namespace

QIcon search(const QColor& color) {
    return drawn(color, magnifier);
}

QIcon searchOff(const QColor& color) {
    return drawn(color, [](QPainter& p) {
        magnifier(p);
        // The cross is centred on the lens at (10, 10), and its arms reach about 2.8 units out,
        // clear of the rim at 6.
        p.drawLine(QPointF(8, 8), QPointF(12, 12));
        p.drawLine(QPointF(12, 8), QPointF(8, 12));
    });
}

QIcon close(const QColor& color) {
    return drawn(color, [](QPainter& p) {
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

QIcon edit(const QColor& color) {
    return drawn(color, [](QPainter& p) {
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(5, 15.5);
        pencil.lineTo(15.5, 5);
        pencil.lineTo(19, 8.5);
        pencil.lineTo(8.5, 19);
        // Closing draws the last edge, from (8.5, 19) back to the tip at (4, 20).
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
    });
}

QIcon back(const QColor& color) {
    return drawn(color, [](QPainter& p) {
        // The shaft ends at (4.5, 12), the same point as the corner of the arrow head; move them
        // together.
        p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 5.5), QPointF(4.5, 12), QPointF(11, 18.5)}));
    });
}

QIcon add(const QColor& color) {
    return drawn(color, [](QPainter& p) {
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
    });
}

QIcon upload(const QColor& color) {
    return drawn(color, [](QPainter& p) {
        // Shaft and head meet at y = 4. The shaft's lower end at 15 stays clear of the tray floor
        // at 20.
        arrowShaft(p, 15, 4);
        p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(12, 4), QPointF(17, 9)}));
        p.drawPolyline(
            QPolygonF({QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)}));
    });
}

QIcon download(const QColor& color) {
    return drawn(color, [](QPainter& p) {
        // Here the tip is the lower end, so the head's corner sits at y = 15.
        arrowShaft(p, 4, 15);
        p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
        p.drawPolyline(
            QPolygonF({QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)}));
    });
}

} // namespace qm::icons
