#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

namespace qm::preview {

// Where the receipt preview panel lies over the page body and how big it is,
// in logical pixels. The window size is the whole app area, top bar included.
struct Placement {
    QPointF position{24, 100};
    QSizeF size{300, 400};
    bool initialized = false;
};

inline constexpr double firstRightGap = 24;
inline constexpr double firstTop = 90;
inline constexpr double keepVisible = 60;
inline constexpr double resizeEdgeGap = 8;
inline constexpr double minWidth = 200;
inline constexpr double minHeight = 260;
inline constexpr double handleSize = 22;

// At the panel's first showing: right edge 24 from the window's, top at 90.
// Later calls leave the placement as it is.
Placement placedOnce(Placement placement, const QSizeF& window);

// The drawn top-left corner: the stored one, kept 60 inside the window.
QPointF displayedPosition(const Placement& placement, const QSizeF& window);

// A header drag moves the stored position without any limit.
Placement movedBy(Placement placement, const QPointF& delta);

// A drag of the bottom-right handle: the position stays. nullopt when the
// window leaves no room between the limits (the update is dropped).
std::optional<Placement> resizedFromBottomRight(const Placement& placement, const QSizeF& window,
                                                const QPointF& delta);

// A drag of the bottom-left handle: the right edge stays where it is drawn.
std::optional<Placement> resizedFromBottomLeft(const Placement& placement, const QSizeF& window,
                                               const QPointF& delta);

} // namespace qm::preview
