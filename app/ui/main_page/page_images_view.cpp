/*
 * Draws the preview pages in one scrollable column, with evidence outlines and a selection
 * rectangle on top, and converts between view pixels and page points. zoom() gives the pixels per
 * point, contentSize() turns it into the scroll range, and pageRect() places a page in the
 * scrolled viewport. Painting, hit testing and revealing all build on pageRect(), so they agree
 * with each other. A change of pages, zoom or viewport size must be followed by
 * updateScrollRange(). Page numbers in an EvidenceBox start at 1, list indexes at 0.
 */
#include "ui/main_page/page_images_view.h"

#include "core/preview/page_preview_loader.h"
#include "ui/style/app_theme.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace qm {

PageImagesView::PageImagesView(PagePreviewLoader& pages, QWidget* parent)
    : QAbstractScrollArea(parent), m_pages(pages) {
    setObjectName(QStringLiteral("previewViewer"));
    setAccessibleName(QStringLiteral("領収書プレビュー"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    connect(&m_pages, &PagePreviewLoader::pageAdded, this, [this] {
        updateScrollRange();
        // The highlighted place may lie on a page that was not loaded when the outlines were set,
        // so the reveal is tried again with each new page until it succeeds.
        if (m_revealPending)
            m_revealPending = !revealHighlighted();
        viewport()->update();
    });
    connect(&m_pages, &PagePreviewLoader::changed, this, [this] {
        if (m_pages.pages().isEmpty())
            m_currentPage = 0;
        updateScrollRange();
        viewport()->update();
    });
}

double PageImagesView::fitZoom() const {
    const auto& pages = m_pages.pages();
    if (pages.isEmpty())
        return 1.0;
    // The index is clamped because m_currentPage can be out of step with the list; middlePage()
    // gives -1 when there are no pages.
    const QSizeF points = pages[std::clamp(m_currentPage, 0, int(pages.size()) - 1)].pointSize;
    const QSize area = viewport()->size() - QSize(2 * margin, 2 * margin);
    if (points.isEmpty() || area.isEmpty())
        return 1.0;
    // The tighter side decides: a 595 x 842 point page in a 595 x 421 pixel area gives min(1.0,
    // 0.5) = 0.5. The floor keeps the scale above zero in a tiny view.
    return std::max(0.05, std::min(area.width() / points.width(), area.height() / points.height()));
}

double PageImagesView::zoom() const {
    return m_fitInView ? fitZoom() : m_zoom;
}

void PageImagesView::setFitInView() {
    m_fitInView = true;
    updateScrollRange();
    viewport()->update();
}

void PageImagesView::setZoom(double pixelsPerPoint) {
    m_fitInView = false;
    // A request of 50 becomes 20 and a request of 0 becomes 0.05, so code that divides by the zoom
    // does not meet zero.
    m_zoom = std::clamp(pixelsPerPoint, 0.05, 20.0);
    updateScrollRange();
    viewport()->update();
}

// The spacing is added after each page and taken off once at the end, so two pages have one gap.
// Sizes are rounded up so that the scroll range does not cut off a last partial pixel.
QSize PageImagesView::contentSize() const {
    const double scale = zoom();
    double width = 0;
    double height = 0;
    for (const ShownPage& page : m_pages.pages()) {
        width = std::max(width, page.pointSize.width() * scale);
        height += page.pointSize.height() * scale + spacing;
    }
    if (height > 0)
        height -= spacing;
    return {int(std::ceil(width)) + 2 * margin, int(std::ceil(height)) + 2 * margin};
}

// The result is in viewport pixels with scrolling applied. An index outside the list gives an
// empty rectangle, which boxRect() relies on for pages not loaded yet.
QRect PageImagesView::pageRect(int index) const {
    const auto& pages = m_pages.pages();
    if (index < 0 || index >= pages.size())
        return {};
    const double scale = zoom();
    const int contentWidth = std::max(contentSize().width(), viewport()->width());
    double top = margin;
    // The heights are summed unrounded and only the final top is rounded, so rounding errors do
    // not add up over many pages.
    for (int i = 0; i < index; ++i)
        top += pages[i].pointSize.height() * scale + spacing;
    const QSize size = (pages[index].pointSize * scale).toSize();
    // Centred across the view (or the widest page), in the scrolled frame.
    const int left = (contentWidth - size.width()) / 2;
    return QRect(QPoint(left, int(std::lround(top))), size)
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// Finds the first page whose bottom edge, with the gap below it, reaches the middle of the view. A
// gap at the middle thus counts for the page above it.
int PageImagesView::middlePage() const {
    const auto& pages = m_pages.pages();
    const int middle = viewport()->height() / 2;
    for (int i = 0; i < pages.size(); ++i) {
        if (pageRect(i).bottom() + spacing >= middle)
            return i;
    }
    return int(pages.size()) - 1;
}

// Has text only while there is no page to draw; paintEvent then shows it in place of the pages.
QString PageImagesView::message() const {
    if (!m_pages.pages().isEmpty())
        return {};
    if (m_pages.isLoading())
        return QStringLiteral("読み込み中...");
    if (!m_pages.failure().isEmpty())
        return QStringLiteral("プレビューできません\n") + m_pages.failure();
    return {};
}

void PageImagesView::setOutlines(const QList<PageOutline>& outlines) {
    // Setting equal outlines again does nothing, so the view does not jump back after the user has
    // scrolled away.
    if (outlines == m_outlines)
        return;
    m_outlines = outlines;
    m_revealPending = !revealHighlighted();
    viewport()->update();
}

// With the page at (15, 15) and a scale of 2, a box at (10, 20) sized 30 x 5 lands at (35, 55)
// sized 60 x 10.
QRectF PageImagesView::boxRect(const EvidenceBox& box) const {
    const QRect page = pageRect(box.page - 1);
    if (page.isEmpty())
        return {};
    const double scale = zoom();
    return QRectF(page.topLeft() + box.rect.topLeft() * scale, box.rect.size() * scale);
}

// The reverse of boxRect() for a single point, returned as a box of zero size. pageAreaOf() reads
// page 0 as no page hit.
EvidenceBox PageImagesView::pagePointAt(QPoint position) const {
    const double scale = zoom();
    for (int i = 0; i < m_pages.pages().size(); ++i) {
        const QRect page = pageRect(i);
        if (page.contains(position) && scale > 0)
            return {i + 1, QRectF(QPointF(position - page.topLeft()) / scale, QSizeF())};
    }
    return {};
}

// The page under the centre owns the whole area. Nothing is clipped, so an area reaching past the
// page's left or top edge gets negative coordinates.
EvidenceBox PageImagesView::pageAreaOf(const QRect& area) const {
    const EvidenceBox centre = pagePointAt(area.center());
    if (centre.page == 0)
        return {};
    const QRect page = pageRect(centre.page - 1);
    const double scale = zoom();
    return {centre.page,
            QRectF(QPointF(area.topLeft() - page.topLeft()) / scale, QSizeF(area.size()) / scale)};
}

void PageImagesView::setSelection(const QRect& area) {
    if (area == m_selection)
        return;
    m_selection = area;
    viewport()->update();
}

// Returns false only when the highlighted place has no rectangle yet, which tells the callers to
// keep the reveal pending. Having nothing to reveal counts as done.
bool PageImagesView::revealHighlighted() {
    for (const PageOutline& outline : std::as_const(m_outlines)) {
        if (!outline.highlighted || outline.boxes.isEmpty())
            continue;
        // The first place is the one to show; its parts lie together.
        const EvidenceBox& first = outline.boxes.first();
        QRectF place;
        // Parts join while they start less than 40 points below the first box: if that ends at
        // 100, a box at 139 joins and one at 140 does not.
        for (const EvidenceBox& box : outline.boxes)
            if (box.page == first.page && box.rect.top() < first.rect.bottom() + 40)
                place = place.united(boxRect(box));
        if (place.isEmpty())
            return false;
        const QRectF visible =
            QRectF(viewport()->rect()).adjusted(margin, margin, -margin, -margin);
        if (visible.contains(place))
            return true;
        // Centred in the view, as far as the scroll range allows.
        const QPointF shift = place.center() - QRectF(viewport()->rect()).center();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(shift.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(shift.y()));
        return true;
    }
    return true;
}

void PageImagesView::paintOutlines(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PageOutline& outline : m_outlines) {
        QColor colour = evidenceColour(outline.kind);
        QPen pen(colour, outline.highlighted ? 3 : 2);
        painter.setPen(pen);
        // The pen already holds its own copy of the opaque colour, so only the fill becomes
        // translucent.
        colour.setAlpha(outline.highlighted ? 70 : 28);
        painter.setBrush(colour);
        for (const EvidenceBox& box : outline.boxes) {
            const QRectF rect = boxRect(box);
            if (!rect.isEmpty())
                // A little room around the glyphs, so the line does not cover them.
                painter.drawRoundedRect(rect.adjusted(-3, -2, 3, 2), 3, 3);
        }
    }
}

// Content 1000 pixels high in a view of 600 gives a range of 0 to 400. Content that fits gives 0
// to 0, so there is nothing to scroll.
void PageImagesView::updateScrollRange() {
    const QSize content = contentSize();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void PageImagesView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // When fitting, the zoom itself follows the viewport size, so the range has to be worked out
    // again.
    updateScrollRange();
}

// The distances are not needed, because pageRect() reads the scroll bars at each repaint. The
// current page is updated because fitZoom() fits that page.
void PageImagesView::scrollContentsBy(int, int) {
    m_currentPage = middlePage();
    viewport()->update();
}

void PageImagesView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), theme::previewBackdrop());
    if (const QString text = message(); !text.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                         Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect visible = viewport()->rect();
    for (int i = 0; i < m_pages.pages().size(); ++i) {
        const QRect target = pageRect(i);
        // Pages run from top to bottom, so once one starts below the view, the rest do too.
        if (target.top() > visible.bottom())
            break;
        if (target.intersects(visible))
            painter.drawImage(target, m_pages.pages()[i].image);
    }
    // Drawn after the images, so that the translucent fills lie over the pages.
    paintOutlines(painter);
    if (!m_selection.isEmpty()) {
        QColor fill = palette().highlight().color();
        // The pen is made before the alpha is lowered, which keeps the dashed border opaque.
        // m_selection is in viewport pixels and needs no conversion.
        painter.setPen(QPen(fill, 1, Qt::DashLine));
        fill.setAlpha(50);
        painter.setBrush(fill);
        painter.drawRect(m_selection);
    }
}

} // namespace qm
