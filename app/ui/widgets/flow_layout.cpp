/*
 * Places items in lines from a single routine, arrange(), which either only measures or also moves
 * them. heightForWidth() measures for a trial width and setGeometry() applies the same walk to the
 * real rectangle, so the height asked for matches the lines drawn. The layout owns its items until
 * takeAt() hands one out.
 */
#include "ui/widgets/flow_layout.h"

#include <QWidget>

namespace qm {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (auto* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    // An index out of range yields null, which is how callers find the end.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // Large enough for the widest and the tallest item, not for their sum, since lines can wrap.
    QSize size;
    for (const auto* item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const auto margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (auto* item : m_items) {
        if (item->widget() && item->widget()->isHidden()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // A widget that grows sideways (a list) takes a line of its own, as
        // wide as the layout; whatever follows it starts the next line.
        const bool wholeLine = item->expandingDirections().testFlag(Qt::Horizontal);
        const int width = wholeLine ? area.width() : hint.width();
        // QRect::right() is the last pixel inside, hence the + 1. With width 100, gap 8 and three
        // 40 by 20 items, x runs 0, 48, 96; 96 + 40 exceeds 100, so the third goes to y = 28 and
        // the height is 48. The first item of a line never wraps, however wide.
        if (x > area.x() && (wholeLine || x + width > area.right() + 1)) {
            x = area.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply) {
            item->setGeometry(QRect(QPoint(x, y), QSize(width, hint.height())));
        }
        x = wholeLine ? area.right() + 1 + m_gap : x + width + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    const auto margins = contentsMargins();
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace qm
