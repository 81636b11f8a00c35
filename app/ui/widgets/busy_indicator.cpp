/*
 * Draws a three-quarter arc that a timer turns step by step, running only while the widget is
 * shown.
 */
#include "ui/widgets/busy_indicator.h"

#include <QPainter>

namespace qm {

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    m_tick.setInterval(30);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // 30 steps of 12 degrees at 30 ms make a turn in about 0.9 s; 348 wraps to 0.
        m_angle = (m_angle + 12) % 360;
        update();
    });
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap));
    // Inset so the 4-wide pen is not clipped at the edges.
    const QRectF arcBox = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Qt angles are in 1/16 degree, counter-clockwise; spin clockwise.
    painter.drawArc(arcBox, -m_angle * 16, 270 * 16);
}

void BusyIndicator::showEvent(QShowEvent*) {
    m_tick.start();
}

void BusyIndicator::hideEvent(QHideEvent*) {
    m_tick.stop();
}

} // namespace qm
