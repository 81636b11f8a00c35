#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QToolButton;

namespace qm {

class PagePreviewLoader;
class PageImagesView;
class PreviewZoomController;
struct ReaderSetup;

// The floating receipt preview: a header that moves it, the document's pages
// (drawn by the reader process, never opened by the app) and two resize
// handles at the bottom corners. It holds no placement of its own: it
// reports drags, and the page places it.
class ReceiptPreviewPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptPreviewPanel)

public:
    ReceiptPreviewPanel(PreviewZoomController& controller, const ReaderSetup& reader,
                        QWidget* parent = nullptr);

    // A different path gives a fresh document with its initial view; the
    // pages of the one before are abandoned at once. Empty: nothing shown.
    void showFile(const QString& path);
    QString filePath() const { return m_path; }
    void setZoomed(bool zoomed);
    PageImagesView* viewer() const { return m_view; }
    PagePreviewLoader* pages() const { return m_pages; }

signals:
    void headerDragged(const QPointF& delta);
    void rightHandleDragged(const QPointF& delta);
    void leftHandleDragged(const QPointF& delta);
    void pageDoubleClicked();
    // A click on the pages (no drag), and a rectangle dragged over them
    // (unzoomed: zoomed, a drag pans), in the viewer's viewport; where the
    // pointer was let go, on the screen.
    void pageClicked(QPoint position, QPoint screenPosition);
    void pageAreaDragged(const QRect& area, QPoint screenPosition);
    void fitClicked();
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PreviewZoomController& m_controller;
    QString m_path;
    bool m_zoomed = false;
    QWidget* m_header = nullptr;
    PagePreviewLoader* m_pages = nullptr;
    PageImagesView* m_view = nullptr;
    QWidget* m_rightHandle = nullptr;
    QWidget* m_leftHandle = nullptr;
    QPointF m_lastDragPoint;
    bool m_panning = false;
    // A press on the pages: where, and whether it has turned into a drag.
    std::optional<QPoint> m_pagePress;
    bool m_pageDragged = false;
};

} // namespace qm
