#pragma once

#include <QColor>
#include <QCursor>
#include <QIcon>

namespace qm {

enum class AppIcon {
    App,
    ArrowDropDown,
    CheckCircle,
    Close,
    DragIndicator,
    Error,
    FileOpen,
    FitPage,
    Folder,
    Info,
    PdfFilled,
    PdfOutlined,
    ResizeDiagonal,
    Search,
    Settings,
    ZoomIn,
};

// The app's icons, drawn in the given colour.
QIcon appIcon(AppIcon icon, const QColor& color);
QPixmap appPixmap(AppIcon icon, const QColor& color, int size, bool mirrored = false);

// The magnifier cursor of the receipt preview.
QCursor zoomInCursor();

} // namespace qm
