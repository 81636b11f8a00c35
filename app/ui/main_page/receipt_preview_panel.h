#pragma once

#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QToolButton;

namespace qm {

class ImagePageView;
class PdfViewerController;

// The floating receipt preview: a header that moves it, the PDF viewer (or,
// for a photo, the image view) and two resize handles at the bottom corners. It holds no placement
// of its own: it reports drags, and the page places it.
class ReceiptPreviewPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReceiptPreviewPanel)

public:
    ReceiptPreviewPanel(PdfViewerController& controller, QWidget* parent = nullptr);

    // A different path gives a fresh document with its initial view.
    void showFile(const QString& path);
    QString filePath() const { return m_path; }
    void setZoomed(bool zoomed);
    QPdfView* viewer() const { return m_view; }
    ImagePageView* imageView() const { return m_imageView; }

signals:
    void headerDragged(const QPointF& delta);
    void rightHandleDragged(const QPointF& delta);
    void leftHandleDragged(const QPointF& delta);
    void pageDoubleClicked();
    void fitClicked();
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PdfViewerController& m_controller;
    QString m_path;
    bool m_zoomed = false;
    QWidget* m_header = nullptr;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_view = nullptr;
    ImagePageView* m_imageView = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_rightHandle = nullptr;
    QWidget* m_leftHandle = nullptr;
    QPointF m_lastDragPoint;
    bool m_panning = false;
};

} // namespace qm
