/*
 * Zooms and scrolls the attached QPdfView. zoomUp and goToFit choose a target relative to the
 * fitting zoom and pass it to animateTo; each value of the animation then reaches applyZoom, which
 * sets a custom factor and puts the centre back. An animation that ends at the fit hands the view
 * over to its FitInView mode, so that it follows later resizes.
 */
#include "ui/main_page/pdf_viewer_controller.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <iterator>

namespace qm {
namespace {

// Keeps the same point of the document in the middle of the view.
void keepCentre(QPdfView& view, double xRatio, double yRatio) {
    auto* h = view.horizontalScrollBar();
    auto* v = view.verticalScrollBar();
    // Maximum plus page step is the whole content length. With maximum 600, page step 400 and
    // ratio 0.5 the value is 500 - 200 = 300.
    h->setValue(qRound(xRatio * (h->maximum() + h->pageStep()) - h->pageStep() / 2.0));
    v->setValue(qRound(yRatio * (v->maximum() + v->pageStep()) - v->pageStep() / 2.0));
}

double centreRatio(const QScrollBar& bar) {
    const double total = bar.maximum() + bar.pageStep();
    return total <= 0 ? 0.5 : (bar.value() + bar.pageStep() / 2.0) / total;
}

} // namespace

PdfViewerController::PdfViewerController(QObject* parent) : QObject(parent) {
    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyZoom(value.toDouble()); });
    // Qt emits finished only when the animation runs to its end, not on stop(), so an interrupted
    // one does not switch the mode.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_fitAtEnd && m_view) {
            m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
        }
    });
}

QPdfView* PdfViewerController::view() const {
    return m_view;
}

void PdfViewerController::attach(QPdfView* view) {
    // Stopped first, so that an animation begun for the former view does not zoom the new one.
    m_animation.stop();
    m_view = view;
    m_step = 0;
}

double PdfViewerController::fitZoom() const {
    if (!m_view || !m_view->document() || m_view->document()->pageCount() == 0) {
        return 1.0;
    }
    const int page = m_view->pageNavigator() ? m_view->pageNavigator()->currentPage() : 0;
    const QSizeF points = m_view->document()->pagePointSize(std::max(page, 0));
    const double dpi = m_view->screen() ? m_view->screen()->logicalDotsPerInch() : 96.0;
    // Points are 1/72 inch. At 96 dpi a page of 600 x 900 points is 800 x 1200 pixels; with 800 x
    // 600 pixels left inside the margins the ratios are 1.0 and 0.5, and the smaller one fits the
    // whole page.
    const QSizeF pixels = points * (dpi / 72.0);
    const auto margins = m_view->documentMargins();
    const QSize area = m_view->viewport()->size();
    if (pixels.isEmpty()) {
        return 1.0;
    }
    // The lower bound keeps the factor positive even when the margins are larger than the
    // viewport.
    return std::max(0.05,
                    std::min((area.width() - margins.left() - margins.right()) / pixels.width(),
                             (area.height() - margins.top() - margins.bottom()) / pixels.height()));
}

double PdfViewerController::currentZoom() const {
    if (!m_view) {
        return 1.0;
    }
    return m_view->zoomMode() == QPdfView::ZoomMode::Custom ? m_view->zoomFactor() : fitZoom();
}

void PdfViewerController::zoomUp() {
    if (!m_view) {
        return;
    }
    // The step wraps round to 0, the fit, after the last entry.
    m_step = (m_step + 1) % static_cast<int>(std::size(zoomSteps));
    animateTo(fitZoom() * zoomSteps[m_step], m_step == 0);
}

bool PdfViewerController::goToFit() {
    if (!m_view || !m_view->document() || m_view->document()->pageCount() == 0) {
        return false;
    }
    m_step = 0;
    animateTo(fitZoom(), true);
    return true;
}

void PdfViewerController::panBy(const QPointF& delta) {
    if (!m_view) {
        return;
    }
    auto* h = m_view->horizontalScrollBar();
    auto* v = m_view->verticalScrollBar();
    // Subtracting makes the page follow the pointer: a drag 30 to the right lowers the value by
    // 30. The scroll bar clamps the result to its range.
    h->setValue(h->value() - qRound(delta.x()));
    v->setValue(v->value() - qRound(delta.y()));
}

void PdfViewerController::animateTo(double zoom, bool fitAtEnd) {
    m_animation.stop();
    m_fitAtEnd = fitAtEnd;
    // Starting from the zoom now shown lets a new request take over from a running animation
    // without a jump.
    m_animation.setStartValue(currentZoom());
    m_animation.setEndValue(zoom);
    m_animation.start();
}

void PdfViewerController::applyZoom(double zoom) {
    if (!m_view) {
        return;
    }
    // Both ratios are read before the zoom changes, because the new factor changes the scroll
    // ranges they are computed from.
    const double x = centreRatio(*m_view->horizontalScrollBar());
    const double y = centreRatio(*m_view->verticalScrollBar());
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(zoom);
    keepCentre(*m_view, x, y);
}

} // namespace qm
