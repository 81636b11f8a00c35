#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantAnimation>

namespace qm {

class PageImagesView;

// Zoom and position of the pages in the receipt preview. The preview's view
// attaches itself; the controller outlives every view it drives.
class PreviewZoomController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewZoomController)

public:
    // Zoom steps as multiples of the factor that fits the page in the view.
    static constexpr double zoomSteps[] = {1.0, 1.5, 2.0, 3.0, 4.0};
    static constexpr int animationMs = 200;

    explicit PreviewZoomController(QObject* parent = nullptr);

    void attach(PageImagesView* view);
    PageImagesView* view() const;

    // Next zoom step, from the largest back to the smallest; animated.
    void zoomUp();
    // One step larger, staying at the largest; one step smaller, down to the
    // whole page. Animated.
    void zoomIn();
    void zoomOut();
    // Back to the whole page in view; animated. False when there is no page.
    bool goToFit();
    // The page follows the pointer; clamped to the scrollable range.
    void panBy(const QPointF& delta);

    int zoomStepIndex() const { return m_step; }
    double currentZoom() const;
    double fitZoom() const;

private:
    void animateTo(double zoom, bool fitAtEnd);
    void applyZoom(double zoom);

    QPointer<PageImagesView> m_view;
    QVariantAnimation m_animation;
    bool m_fitAtEnd = false;
    int m_step = 0;
};

} // namespace qm
