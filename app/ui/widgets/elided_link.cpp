/*
 * Keeps the whole text apart from the label's visible text and shortens it afresh on each resize
 * or new text.
 */
#include "ui/widgets/elided_link.h"

#include <QMouseEvent>

namespace qm {

ElidedLink::ElidedLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The ignored width hint keeps a shortened text from steering the width that elide() measures.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLink::setFullText(const QString& text) {
    m_fullText = text;
    elide();
}

void ElidedLink::setClickable(bool clickable) {
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize ElidedLink::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4,
            QLabel::minimumSizeHint().height()};
}

void ElidedLink::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside does not count.
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit clicked();
    }
}

void ElidedLink::elide() {
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, std::max(width(), 1)));
}

} // namespace qm
