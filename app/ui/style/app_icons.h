#pragma once

#include "ui/style/app_theme.h"

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace qm {

// Every icon of the app. Most come from the SVG files in the style
// resources; the line icons of the vendor and ledger screens (Add, Back,
// Download, Edit, LineClose, LineSearch, SearchOff, Upload) are drawn in code
// with a round 2-pixel pen on a 24-unit grid, so those screens need no image
// plug-in.
enum class AppIcon {
    Add,
    App,
    ArrowDropDown,
    Back,
    CheckCircle,
    Close,
    Download,
    DragIndicator,
    Edit,
    Error,
    FileOpen,
    FitPage,
    Folder,
    Info,
    LineClose,
    LineSearch,
    PdfFilled,
    PdfOutlined,
    ResizeDiagonal,
    Search,
    SearchOff,
    Settings,
    Upload,
    ZoomIn,
};

// The icon drawn in `color`. SVG icons carry the common sizes from 16 to 64
// pixels; line icons one 48-pixel square that Qt scales.
QIcon appIcon(AppIcon icon, const QColor& color = theme::icon());
// One square pixmap of `size` pixels, mirrored left to right if asked.
QPixmap appPixmap(AppIcon icon, const QColor& color, int size, bool mirrored = false);

// The magnifier cursor of the receipt preview.
QCursor zoomInCursor();

} // namespace qm
