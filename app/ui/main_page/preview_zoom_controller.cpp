/*
 * Zooms and scrolls the attached PageImagesView in steps. m_step is an index into zoomSteps, and
 * the target is that multiple of the fitting zoom, computed afresh for each request. animateTo
 * runs towards it while applyZoom sets each value in between and keeps the centre. Reaching step 0
 * ends in the view's own fit mode, after which the view follows its size again.
 */
#include "ui/main_page/preview_zoom_controller.h"

#include "ui/main_page/page_images_view.h"

#include <QScrollBar>
#include <iterator>

namespace qm {
namespace {

// Keeps the same point of the pages in the middle of the view.
void keepCentre(PageImagesView& view, double xRatio, double yRatio) {
    auto* h = view.horizontalScrollBar();
    auto* v = view.verticalScrollBar();
    // With maximum 300, page step 100 and ratio 0.25 the value is 100 - 50 = 50, which centreRatio
    // turns back into 0.25.
    h->setValue(qRound(xRatio * (h->maximum() + h->pageStep()) - h->pageStep() / 2.0));
    v->setValue(qRound(yRatio * (v->maximum() + v->pageStep()) - v->pageStep() / 2.0));
}

double centreRatio(const QScrollBar& bar) {
    const double total = bar.maximum() + bar.pageStep();
    // A bar without any length counts as centred, which also avoids a division by zero.
    return total <= 0 ? 0.5 : (bar.value() + bar.pageStep() / 2.0) / total;
}

} // namespace

PreviewZoomController::PreviewZoomController(QObject* parent) : QObject(parent) {
    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyZoom(value.toDouble()); });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // Not reached for an animation cut short by stop(), so a zoom that replaces a return to
        // the fit stays in custom mode.
        if (m_fitAtEnd && m_view)
            m_view->setFitInView();
    });
}

PageImagesView* PreviewZoomController::view() const {
    return m_view;
}

void PreviewZoomController::attach(PageImagesView* view) {
    m_animation.stop();
    m_view = view;
    // A newly attached view is taken to be at the fit; its zoom is not changed here.
    m_step = 0;
}

double PreviewZoomController::fitZoom() const {
    return m_view ? m_view->fitZoom() : 1.0;
}

double PreviewZoomController::currentZoom() const {
    return m_view ? m_view->zoom() : 1.0;
}

void PreviewZoomController::zoomUp() {
    if (!m_view)
        return;
    // From index 4, four times the fit, the next step is index 0.
    m_step = (m_step + 1) % static_cast<int>(std::size(zoomSteps));
    animateTo(fitZoom() * zoomSteps[m_step], m_step == 0);
}

void PreviewZoomController::zoomIn() {
    // Unlike zoomUp this does not wrap; at the last step nothing is animated.
    if (!m_view || m_step + 1 >= static_cast<int>(std::size(zoomSteps)))
        return;
    ++m_step;
    animateTo(fitZoom() * zoomSteps[m_step], false);
}

void PreviewZoomController::zoomOut() {
    if (!m_view || m_step == 0)
        return;
    --m_step;
    animateTo(fitZoom() * zoomSteps[m_step], m_step == 0);
}

bool PreviewZoomController::goToFit() {
    // An empty rectangle means that the first page is not drawn yet, so there is nothing to fit.
    if (!m_view || m_view->pageRect(0).isEmpty())
        return false;
    m_step = 0;
    animateTo(fitZoom(), true);
    return true;
}

void PreviewZoomController::panBy(const QPointF& delta) {
    if (!m_view)
        return;
    auto* h = m_view->horizontalScrollBar();
    auto* v = m_view->verticalScrollBar();
    h->setValue(h->value() - qRound(delta.x()));
    v->setValue(v->value() - qRound(delta.y()));
}

void PreviewZoomController::animateTo(double zoom, bool fitAtEnd) {
    m_animation.stop();
    // Set after the stop and before the start, so that the flag belongs to the animation that is
    // about to run.
    m_fitAtEnd = fitAtEnd;
    m_animation.setStartValue(currentZoom());
    m_animation.setEndValue(zoom);
    m_animation.start();
}

void PreviewZoomController::applyZoom(double zoom) {
    if (!m_view)
        return;
    // Taken before setZoom, while the scroll bars still describe the old size of the pages.
    const double x = centreRatio(*m_view->horizontalScrollBar());
    const double y = centreRatio(*m_view->verticalScrollBar());
    m_view->setZoom(zoom);
    keepCentre(*m_view, x, y);
}

} // namespace qm
