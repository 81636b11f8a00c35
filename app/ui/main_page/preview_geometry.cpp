/*
 * Computes where the preview panel lies and how large it is, as functions that take a placement by
 * value or const reference and return a new one. The stored position may lie outside the window
 * after a drag; displayedPosition limits it for drawing only. Both resize functions therefore
 * measure from the displayed corner, not the stored one.
 */
#include "ui/main_page/preview_geometry.h"

#include <algorithm>

namespace qm::preview {
namespace {

// std::clamp is undefined when high is below low, so that case is answered with nullopt.
std::optional<double> clampedBetween(double value, double low, double high) {
    if (high < low) {
        return std::nullopt;
    }
    return std::clamp(value, low, high);
}

} // namespace

Placement placedOnce(Placement placement, const QSizeF& window) {
    if (placement.initialized) {
        return placement;
    }
    placement.initialized = true;
    // A 300 wide panel in a 1000 wide window starts at 1000 - 300 - 24 = 676; in a 310 wide window
    // the result of -14 becomes 0.
    const double x = std::clamp(window.width() - placement.size.width() - firstRightGap, 0.0,
                                std::max(window.width(), 0.0));
    placement.position = QPointF(x, firstTop);
    return placement;
}

QPointF displayedPosition(const Placement& placement, const QSizeF& window) {
    // In a 1000 wide window a stored x of 1200 is drawn at 940. The stored value is untouched, so
    // the panel moves back out when the window grows.
    return {std::clamp(placement.position.x(), 0.0, std::max(window.width() - keepVisible, 0.0)),
            std::clamp(placement.position.y(), 0.0, std::max(window.height() - keepVisible, 0.0))};
}

Placement movedBy(Placement placement, const QPointF& delta) {
    placement.position += delta;
    return placement;
}

std::optional<Placement> resizedFromBottomRight(const Placement& placement, const QSizeF& window,
                                                const QPointF& delta) {
    const QPointF shown = displayedPosition(placement, window);
    // Drawn at x 676 in a 1000 wide window, the panel can be at most 1000 - 676 - 8 = 316 wide.
    const auto width = clampedBetween(placement.size.width() + delta.x(), minWidth,
                                      window.width() - shown.x() - resizeEdgeGap);
    const auto height = clampedBetween(placement.size.height() + delta.y(), minHeight,
                                       window.height() - shown.y() - resizeEdgeGap);
    if (!width || !height) {
        return std::nullopt;
    }
    Placement resized = placement;
    resized.size = QSizeF(*width, *height);
    return resized;
}

std::optional<Placement> resizedFromBottomLeft(const Placement& placement, const QSizeF& window,
                                               const QPointF& delta) {
    const QPointF shown = displayedPosition(placement, window);
    const double right = shown.x() + placement.size.width();
    // A drag to the left has a negative x and widens the panel: drawn at 100 and 300 wide, its
    // right edge is 400, and -50 gives width 350 and left 50. Limiting the width to the right edge
    // keeps the left one from going below 0.
    const auto width = clampedBetween(placement.size.width() - delta.x(), minWidth, right);
    const auto height = clampedBetween(placement.size.height() + delta.y(), minHeight,
                                       window.height() - shown.y() - resizeEdgeGap);
    if (!width || !height) {
        return std::nullopt;
    }
    const double left = std::clamp(right - *width, 0.0, std::max(window.width(), 0.0));
    Placement resized = placement;
    resized.size = QSizeF(*width, *height);
    resized.position = QPointF(left, placement.position.y());
    return resized;
}

} // namespace qm::preview
