/*
 * Turns an icon id and a colour into a pixmap, an icon or a cursor, from one of two sources.
 * `lineStrokes` is asked first: a filled function is painted in code, an empty one sends the
 * request to the SVG file, whose text is recoloured and resized before Qt renders it. An id listed
 * in `lineStrokes` therefore never reaches its SVG, and a new id needs a case in one of the two
 * switches. Nothing is cached, so each call paints or loads again.
 */
#include "ui/style/app_icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <functional>

// The icons live in a static library: their resource file has to be
// registered by hand.
static void registerIconResources() {
    // The macro declares a function that has to be found in the global namespace, so this wrapper
    // must stay outside `qm`.
    Q_INIT_RESOURCE(app);
}

namespace qm {
namespace {

using Strokes = std::function<void(QPainter&)>;

// ---- SVG icons --------------------------------------------------------------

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
    default:
        break;
    }
    return {};
}

QByteArray svgSource(AppIcon icon) {
    // The comma expression gives the static a value to hold, so the registration runs once, on the
    // first SVG request and before the file is opened.
    static const bool registered = (registerIconResources(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/icons/%1.svg").arg(resourceName(icon)));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// A source that could not be read arrives empty, and loading it leaves the pixmap null. `HexRgb`
// drops the alpha of `color`.
QPixmap svgPixmap(AppIcon icon, const QColor& color, int size) {
    auto source = svgSource(icon);
    source.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    const auto sized = QByteArray::number(size);
    // Resizing the text instead of the finished pixmap keeps the edges sharp. The match is
    // literal: an SVG that writes its width and height any other way keeps its own size.
    source.replace("width=\"48\" height=\"48\"",
                   "width=\"" + sized + "\" height=\"" + sized + "\"");
    QPixmap pixmap;
    pixmap.loadFromData(source, "SVG");
    return pixmap;
}

// ---- line icons -------------------------------------------------------------

constexpr int lineIconSize = 48;

void magnifier(QPainter& p) {
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

void tray(QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)}));
}

// The strokes of a line icon on the 24-unit grid; empty for SVG icons.
Strokes lineStrokes(AppIcon icon) {
    // The default case returns an empty function, which tests as false; callers rely on that to
    // fall back to the SVG.
    switch (icon) {
    case AppIcon::LineSearch:
        return magnifier;
    case AppIcon::SearchOff:
        return [](QPainter& p) {
            magnifier(p);
            p.drawLine(QPointF(8, 8), QPointF(12, 12));
            p.drawLine(QPointF(12, 8), QPointF(8, 12));
        };
    case AppIcon::LineClose:
        return [](QPainter& p) {
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
        };
    case AppIcon::Edit:
        return [](QPainter& p) {
            QPainterPath pencil;
            pencil.moveTo(4, 20);
            pencil.lineTo(5, 15.5);
            pencil.lineTo(15.5, 5);
            pencil.lineTo(19, 8.5);
            pencil.lineTo(8.5, 19);
            pencil.closeSubpath();
            p.drawPath(pencil);
            // Runs parallel to the edge from (15.5, 5) to (19, 8.5), moved 2.5 units left and
            // down, to set off the pencil's end.
            p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
        };
    case AppIcon::Back:
        return [](QPainter& p) {
            p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
            p.drawPolyline(QPolygonF({QPointF(11, 5.5), QPointF(4.5, 12), QPointF(11, 18.5)}));
        };
    case AppIcon::Add:
        return [](QPainter& p) {
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
        };
    case AppIcon::Upload:
        return [](QPainter& p) {
            p.drawLine(QPointF(12, 15), QPointF(12, 4));
            p.drawPolyline(QPolygonF({QPointF(7, 9), QPointF(12, 4), QPointF(17, 9)}));
            tray(p);
        };
    case AppIcon::Download:
        return [](QPainter& p) {
            p.drawLine(QPointF(12, 4), QPointF(12, 15));
            p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
            tray(p);
        };
    default:
        break;
    }
    return {};
}

// Draws on a transparent square with a round pen in `color`; the painter's
// coordinates run from 0 to 24 like common icon grids.
QPixmap linePixmap(const Strokes& strokes, const QColor& color, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is scaled along with the shapes: at size 48 the factor is 2 and the 2-unit pen
    // becomes 4 pixels wide, at size 24 it stays 2.
    painter.scale(size / 24.0, size / 24.0);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    strokes(painter);
    painter.end();
    return pixmap;
}

} // namespace

QPixmap appPixmap(AppIcon icon, const QColor& color, int size, bool mirrored) {
    const Strokes strokes = lineStrokes(icon);
    QPixmap pixmap = strokes ? linePixmap(strokes, color, size) : svgPixmap(icon, color, size);
    // Qt shifts the flipped image back into view, so the scale of -1 needs no translation.
    if (mirrored && !pixmap.isNull()) {
        pixmap = pixmap.transformed(QTransform::fromScale(-1, 1));
    }
    return pixmap;
}

QIcon appIcon(AppIcon icon, const QColor& color) {
    if (const Strokes strokes = lineStrokes(icon)) {
        return QIcon(linePixmap(strokes, color, lineIconSize));
    }
    QIcon result;
    // Each size is rendered from the SVG by itself, so Qt can pick a close match rather than
    // stretch one image.
    for (const int size : {16, 24, 32, 48, 64}) {
        result.addPixmap(svgPixmap(icon, color, size));
    }
    return result;
}

QCursor zoomInCursor() {
    // The hot spot 9, 9 counts in pixels of this 24-pixel pixmap, so another size needs another
    // hot spot.
    return QCursor(appPixmap(AppIcon::ZoomIn, theme::ink(), 24), 9, 9);
}

} // namespace qm
