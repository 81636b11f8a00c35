#pragma once

#include "ui/main_page/evidence_outlines.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

class QPainter;

namespace qm {

class PagePreviewLoader;

// The pages of the document in the preview, one below the other, as the
// reader process drew them (PagePreviewLoader): fitted into the view, or at
// a zoom of their own that the preview's zoom controller sets. While pages
// are being drawn, or when they cannot be, the view says so.
class PageImagesView final : public QAbstractScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageImagesView)

public:
    explicit PageImagesView(PagePreviewLoader& pages, QWidget* parent = nullptr);

    // Screen pixels per PDF point at which the page in the middle of the view
    // fits whole into it.
    double fitZoom() const;
    // Screen pixels per PDF point now shown.
    double zoom() const;
    bool isFitInView() const { return m_fitInView; }
    // The pages follow the view's size from now on.
    void setFitInView();
    // A zoom of their own; the scroll position is left to the caller.
    void setZoom(double pixelsPerPoint);

    // Where page `index` (0-based) is drawn, in viewport coordinates; empty
    // for a page not drawn (yet).
    QRect pageRect(int index) const;
    // What the view shows instead of pages: empty when pages are shown.
    QString message() const;

    // Places of proposed values drawn over the pages (pages not drawn yet
    // get theirs when they arrive). A highlighted place that lies outside
    // the view is scrolled into it, now or when its page arrives.
    void setOutlines(const QList<PageOutline>& outlines);
    const QList<PageOutline>& outlines() const { return m_outlines; }
    // Where a box is drawn, in viewport coordinates; empty while its page is
    // not drawn.
    QRectF boxRect(const EvidenceBox& box) const;

    // The page (from 1) under a viewport position and the point on it in
    // PDF points; page 0 when no drawn page is there.
    EvidenceBox pagePointAt(QPoint position) const;
    // A rectangle in the viewport on the page under its centre, in points.
    EvidenceBox pageAreaOf(const QRect& area) const;
    // A rectangle being dragged over the pages to pick text; empty: none.
    void setSelection(const QRect& area);
    QRect selection() const { return m_selection; }

    static constexpr int margin = 8;
    static constexpr int spacing = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();
    QSize contentSize() const;
    // The page whose area holds the middle of the view.
    int middlePage() const;
    void paintOutlines(QPainter& painter) const;
    // Scrolls the highlighted place into view when it is drawn and not
    // wholly in view; true once it is in view.
    bool revealHighlighted();

    PagePreviewLoader& m_pages;
    bool m_fitInView = true;
    double m_zoom = 1.0;
    // The page in the middle of the view: the one "fit" fits.
    int m_currentPage = 0;
    QList<PageOutline> m_outlines;
    QRect m_selection;
    bool m_revealPending = false;
};

} // namespace qm
