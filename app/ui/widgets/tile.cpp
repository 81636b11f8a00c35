/*
 * A button that draws only a shade behind its child widgets: the title label, and whatever
 * setTrailingWidget() adds after it. A click on the button is passed on as chosen() with the
 * title.
 */
#include "ui/widgets/tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

namespace qm {

Tile::Tile(const QString& title, const QString& objectName, QWidget* parent)
    : QAbstractButton(parent), m_title(title) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Repaints on mouse enter and leave, which the underMouse() test in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);

    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("tileTitle"));
    label->setTextFormat(Qt::PlainText);
    // Plain text colour, not the button text colour it would inherit.
    label->setForegroundRole(QPalette::WindowText);
    // Clicks on the text belong to the tile.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(16, 0, 8, 0);
    m_layout->setSpacing(8);
    // The stretch gives the label all spare width and so pushes a trailing widget to the right
    // edge.
    m_layout->addWidget(label, 1);

    connect(this, &QAbstractButton::clicked, this, [this] { emit chosen(m_title); });
}

void Tile::setTrailingWidget(QWidget* widget) {
    widget->setParent(this);
    m_layout->addWidget(widget, 0, Qt::AlignVCenter);
}

QSize Tile::sizeHint() const {
    return {QAbstractButton::sizeHint().width(), 44};
}

void Tile::paintEvent(QPaintEvent*) {
    if (!underMouse() && !isDown() && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    QColor shade = palette().color(QPalette::Text);
    // Out of 255: a pressed tile is twice as dark as a hovered or focused one.
    shade.setAlpha(isDown() ? 40 : 20);
    painter.fillRect(rect(), shade);
}

} // namespace qm
