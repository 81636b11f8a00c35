/*
 * Paints the frame of the floating preview and turns mouse input on its parts into signals. The
 * constructor makes the panel the event filter of the header, the two handles and the viewer's
 * viewport, so the dragging is handled in eventFilter alone. There a press stores the start point,
 * moves are measured against it, and the release tells a click from a dragged area. On the pages,
 * the zoom state set through setZoomed decides whether a drag pans through the controller or
 * selects an area.
 */
#include "ui/main_page/receipt_preview_panel.h"

#include "core/preview/page_preview_loader.h"
#include "ui/main_page/page_images_view.h"
#include "ui/main_page/preview_geometry.h"
#include "ui/main_page/preview_zoom_controller.h"
#include "ui/style/app_icons.h"
#include "ui/style/app_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace qm {
namespace {

constexpr int cornerRadius = 10;
constexpr int inset = 4; // keeps the square viewer inside the rounded corners
const QString title = QStringLiteral("📄 領収書プレビュー(ドラッグで移動、Wクリックで拡大)");

// One line that ends in an ellipsis when the panel is narrow.
class ElidedTitle final : public QLabel {
public:
    using QLabel::QLabel;
    // A minimum width of 0 lets the layout make the title narrower than its text; QLabel's own
    // hint would keep the header, and so the panel, at least that wide.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // The text is shortened at paint time for the current width, so text() keeps the full title
    // and widening the panel brings the words back.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

QToolButton* headerButton(const QString& objectName, AppIcon icon, const QString& tip,
                          QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(appIcon(icon, Qt::white));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    // An icon alone says nothing to a screen reader.
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Only paints itself and sets its cursor; the panel's event filter does the dragging. The mirrored
// one sits at the bottom left, where the resize diagonal runs the other way.
class ResizeHandle final : public QWidget {
public:
    ResizeHandle(bool mirrored, QWidget* parent) : QWidget(parent), m_mirrored(mirrored) {
        setFixedSize(static_cast<int>(preview::handleSize), static_cast<int>(preview::handleSize));
        setCursor(mirrored ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
        painter.drawPixmap(rect().adjusted(3, 3, -3, -3),
                           appPixmap(AppIcon::ResizeDiagonal, theme::primary(), 32, m_mirrored));
    }

private:
    bool m_mirrored;
};

} // namespace

ReceiptPreviewPanel::ReceiptPreviewPanel(PreviewZoomController& controller,
                                         const ReaderSetup& reader, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("previewPanel"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 90));
    setGraphicsEffect(shadow);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("previewHeader"));
    m_header->setCursor(Qt::SizeAllCursor);
    m_header->setFixedHeight(36);
    m_header->setStyleSheet(
        QStringLiteral("QLabel { color: white; }"
                       "QToolButton { border: none; border-radius: 4px; }"
                       "QToolButton:hover { background: rgba(255,255,255,50); }"));
    // The grip and the title are plain labels that ignore mouse presses, so a press on them
    // reaches the header and drags it. The two buttons take their own presses.
    auto* grip = new QLabel(m_header);
    grip->setPixmap(appIcon(AppIcon::DragIndicator, Qt::white).pixmap(18, 18));
    auto* titleLabel = new ElidedTitle(title, m_header);
    titleLabel->setObjectName(QStringLiteral("previewTitle"));
    auto titleFont = titleLabel->font();
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* fit = headerButton(QStringLiteral("previewFitButton"), AppIcon::FitPage,
                             QStringLiteral("ページ全体を表示"), m_header);
    auto* close = headerButton(QStringLiteral("previewCloseButton"), AppIcon::Close,
                               QStringLiteral("閉じる"), m_header);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(8, 0, 4, 0);
    headerRow->setSpacing(4);
    headerRow->addWidget(grip);
    headerRow->addWidget(titleLabel, 1);
    headerRow->addWidget(fit);
    headerRow->addWidget(close);
    m_header->installEventFilter(this);

    // The loader comes first because the view is constructed on a reference to it.
    m_pages = new PagePreviewLoader(reader, this);
    m_view = new PageImagesView(*m_pages, this);
    // A scrolling view gets its mouse events on its viewport, so the filter has to sit there and
    // not on the view.
    m_view->viewport()->installEventFilter(this);
    m_controller.attach(m_view);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(inset, 0, inset, inset);
    body->addWidget(m_view);
    column->addLayout(body, 1);

    m_rightHandle = new ResizeHandle(false, this);
    m_rightHandle->setObjectName(QStringLiteral("previewRightHandle"));
    m_leftHandle = new ResizeHandle(true, this);
    m_leftHandle->setObjectName(QStringLiteral("previewLeftHandle"));
    // The handles are in no layout and overlap the viewer. Without raise() they could end up
    // beneath it, unseen and out of the mouse's reach; resizeEvent gives them their positions.
    for (auto* handle : {m_rightHandle, m_leftHandle}) {
        handle->installEventFilter(this);
        handle->raise();
    }

    connect(fit, &QToolButton::clicked, this, &ReceiptPreviewPanel::fitClicked);
    connect(close, &QToolButton::clicked, this, &ReceiptPreviewPanel::closeClicked);
    // Set directly, since setZoomed(false) returns early while m_zoomed still has its initial
    // false.
    m_view->viewport()->setCursor(zoomInCursor());
}

// The same path again returns early, so the zoom and the loaded pages stay as they are. For
// another path the view is reset and attached anew before loading starts.
void ReceiptPreviewPanel::showFile(const QString& path) {
    if (path == m_path) {
        return;
    }
    m_path = path;
    m_view->setFitInView();
    m_controller.attach(m_view);
    m_pages->load(path);
}

void ReceiptPreviewPanel::setZoomed(bool zoomed) {
    if (m_zoomed == zoomed) {
        return;
    }
    m_zoomed = zoomed;
    m_view->viewport()->setCursor(zoomed ? QCursor(Qt::SizeAllCursor) : zoomInCursor());
}

void ReceiptPreviewPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int size = static_cast<int>(preview::handleSize);
    m_rightHandle->move(width() - size, height() - size);
    m_leftHandle->move(0, height() - size);
}

// Layers three fills to get a header with round top corners and a straight lower edge. With a
// header height of 36 and a radius of 10, the header shape is 46 high, and the last fill covers y
// 36 to 46, where its lower corners curve.
void ReceiptPreviewPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, theme::previewBackdrop());
    QPainterPath header;
    header.addRoundedRect(QRectF(0, 0, width(), m_header->height() + cornerRadius), cornerRadius,
                          cornerRadius);
    painter.fillPath(header.intersected(shape), theme::primary());
    painter.fillRect(QRectF(0, m_header->height(), width(), cornerRadius),
                     theme::previewBackdrop());
}

namespace {
// A press that moves less than this is a click.
constexpr int dragStart = 4;
} // namespace

bool ReceiptPreviewPanel::eventFilter(QObject* watched, QEvent* event) {
    const bool isHeader = watched == m_header;
    const bool isRight = watched == m_rightHandle;
    const bool isLeft = watched == m_leftHandle;
    const bool isPage = watched == m_view->viewport();
    if (!isHeader && !isRight && !isLeft && !isPage) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    // Qt sends press, release, double click, release. The first release has already emitted
    // pageClicked by now; the second emits nothing, because a double click stores no new
    // m_pagePress.
    case QEvent::MouseButtonDblClick:
        if (isPage) {
            emit pageDoubleClicked();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        if (isPage) {
            m_pagePress = mouse->position().toPoint();
            m_pageDragged = false;
        }
        // Kept in global coordinates: the header and handles can move under the pointer during a
        // drag, which would distort a delta taken from local positions.
        m_lastDragPoint = mouse->globalPosition();
        // Decided at the press, so a drag begun unzoomed does not turn into panning if the zoom
        // changes midway.
        m_panning = isPage && m_zoomed;
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (isPage && m_pagePress && (mouse->buttons() & Qt::LeftButton)) {
            // Once set, the flag stays for the rest of the press, even if the pointer returns to
            // its start. A move by (2, 1) has length 3 and is still a click; (2, 2) has length 4
            // and is a drag.
            m_pageDragged =
                m_pageDragged ||
                (mouse->position().toPoint() - *m_pagePress).manhattanLength() >= dragStart;
            if (m_pageDragged && !m_zoomed) {
                m_view->setSelection(QRect(*m_pagePress, mouse->position().toPoint()).normalized());
                return true;
            }
        }
        // Hovering, and page moves that do not pan, go on to the watched widget.
        if (!(mouse->buttons() & Qt::LeftButton) || (isPage && !m_panning)) {
            break;
        }
        // Each delta covers the step since the previous move, not since the press, so receivers
        // have to add them up.
        const QPointF delta = mouse->globalPosition() - m_lastDragPoint;
        m_lastDragPoint = mouse->globalPosition();
        if (isHeader) {
            emit headerDragged(delta);
        } else if (isRight) {
            emit rightHandleDragged(delta);
        } else if (isLeft) {
            emit leftHandleDragged(delta);
        } else if (m_zoomed) {
            m_controller.panBy(delta);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        m_panning = false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!isPage || !m_pagePress || mouse->button() != Qt::LeftButton)
            break;
        // Taking the press out of m_pagePress makes sure it is reported once. A release without a
        // stored press has already left above.
        const QPoint pressedAt = *std::exchange(m_pagePress, std::nullopt);
        const QPoint screen = mouse->globalPosition().toPoint();
        // A drag while zoomed emits neither signal, as it has already panned. normalized() gives
        // the area a positive size whichever way the pointer went.
        if (!m_pageDragged)
            emit pageClicked(pressedAt, screen);
        else if (!m_zoomed)
            emit pageAreaDragged(QRect(pressedAt, mouse->position().toPoint()).normalized(),
                                 screen);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
