#include "ui/style/app_icons.h"

#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QTransform>

// The icons live in a static library: their resource file has to be
// registered by hand.
static void registerIconResources() {
    Q_INIT_RESOURCE(app);
}

namespace qm {
namespace {

QString resourceName(AppIcon icon) {
    switch (icon) {
    case AppIcon::App:
        return QStringLiteral("app");
    case AppIcon::ArrowDropDown:
        return QStringLiteral("arrow_drop_down");
    case AppIcon::CheckCircle:
        return QStringLiteral("check_circle");
    case AppIcon::Close:
        return QStringLiteral("close");
    case AppIcon::DragIndicator:
        return QStringLiteral("drag_indicator");
    case AppIcon::Error:
        return QStringLiteral("error");
    case AppIcon::FileOpen:
        return QStringLiteral("file_open");
    case AppIcon::FitPage:
        return QStringLiteral("fit_page");
    case AppIcon::Folder:
        return QStringLiteral("folder");
    case AppIcon::Info:
        return QStringLiteral("info");
    case AppIcon::PdfFilled:
        return QStringLiteral("pdf_filled");
    case AppIcon::PdfOutlined:
        return QStringLiteral("pdf_outlined");
    case AppIcon::ResizeDiagonal:
        return QStringLiteral("resize_diagonal");
    case AppIcon::Search:
        return QStringLiteral("search");
    case AppIcon::Settings:
        return QStringLiteral("settings");
    case AppIcon::ZoomIn:
        return QStringLiteral("zoom_in");
    }
    return {};
}

QByteArray svgSource(AppIcon icon) {
    static const bool registered = (registerIconResources(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/icons/%1.svg").arg(resourceName(icon)));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace

QPixmap appPixmap(AppIcon icon, const QColor& color, int size, bool mirrored) {
    auto source = svgSource(icon);
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    const auto sized = QByteArray::number(size);
    source.replace("width=\"48\" height=\"48\"",
                   "width=\"" + sized + "\" height=\"" + sized + "\"");
    QPixmap pixmap;
    pixmap.loadFromData(source, "SVG");
    if (mirrored && !pixmap.isNull()) {
        pixmap = pixmap.transformed(QTransform::fromScale(-1, 1));
    }
    return pixmap;
}

QIcon appIcon(AppIcon icon, const QColor& color) {
    QIcon result;
    for (const int size : {16, 24, 32, 48, 64}) {
        result.addPixmap(appPixmap(icon, color, size));
    }
    return result;
}

QCursor zoomInCursor() {
    return QCursor(appPixmap(AppIcon::ZoomIn, QColor(0x21, 0x21, 0x21), 24), 9, 9);
}

} // namespace qm
