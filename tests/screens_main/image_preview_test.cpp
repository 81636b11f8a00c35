// The preview of a photo: decoded off the UI thread, fitted to the preview's
// bounds, and a photo asked for after another is the one shown.

#include "support/files.h"
#include "ui/main_page/image_page_view.h"
#include "ui/main_page/pdf_viewer_controller.h"
#include "ui/main_page/receipt_preview_panel.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPdfView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

// Encodes a one-colour image in memory. PNG is lossless, so tests can compare the decoded pixels
// exactly.
QByteArray png(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

} // namespace

class ImagePreviewTest final : public QObject {
    Q_OBJECT

private slots:
    void aPhotoIsShownInTheImageViewAtMostPreviewSize();
    void onlyTheLastPhotoAskedForIsShown();
    void anUnreadableImageSaysSo();

private:
    QTemporaryDir m_dir;
    // Returns an empty path when the file cannot be written. The folder is shared by all tests of
    // the class, so each uses its own file names.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        if (!testing::writeFile(path, bytes))
            return {};
        return path;
    }
};

void ImagePreviewTest::aPhotoIsShownInTheImageViewAtMostPreviewSize() {
    PdfViewerController controller;
    ReceiptPreviewPanel panel(controller);
    const QString photo = write(QStringLiteral("IMG_1.PNG"), png(QSize(3000, 4000), Qt::red));
    QVERIFY(!photo.isEmpty());
    // The spy is attached before the file is asked for, so the signal cannot be missed.
    QSignalSpy loaded(panel.imageView(), &ImagePageView::loaded);
    panel.showFile(photo);
    QVERIFY(loaded.wait(10000));
    const QImage shown = panel.imageView()->image();
    // The height is the longer side and is cut to longestSide, the width by the same factor: 3000
    // x 4000 becomes 1500 x 2000, so the expected width holds only while longestSide is 2000.
    QCOMPARE(shown.size(), QSize(1500, ImagePageView::longestSide));
    QCOMPARE(shown.pixelColor(10, 10), QColor(Qt::red));
    // A PDF after it goes back to the PDF viewer.
    panel.showFile(m_dir.filePath(QStringLiteral("receipt.pdf")));
    // Checked without waiting: the panel has to clear the photo within showFile itself.
    QVERIFY(panel.imageView()->image().isNull());
    // The panel itself is never shown, so isVisible would be false; isVisibleTo tells whether the
    // viewer would appear along with it.
    QVERIFY(panel.viewer()->isVisibleTo(&panel));
}

void ImagePreviewTest::onlyTheLastPhotoAskedForIsShown() {
    ImagePageView view;
    // Far more pixels than the second, 2500 x 2500 against 40 x 60, so its decoding is likely to
    // end last.
    const QString first = write(QStringLiteral("first.png"), png(QSize(2500, 2500), Qt::blue));
    const QString second = write(QStringLiteral("second.png"), png(QSize(40, 60), Qt::green));
    QSignalSpy loaded(&view, &ImagePageView::loaded);
    view.showFile(first);
    view.showFile(second);
    QVERIFY(loaded.wait(10000));
    // The first decoding, if it ends later, is dropped: no second signal.
    QTest::qWait(1500);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(view.image().size(), QSize(40, 60));
    QCOMPARE(view.image().pixelColor(5, 5), QColor(Qt::green));
}

void ImagePreviewTest::anUnreadableImageSaysSo() {
    ImagePageView view;
    QSignalSpy loaded(&view, &ImagePageView::loaded);
    view.showFile(write(QStringLiteral("broken.jpg"), "not an image"));
    // The signal comes for a failed decoding too, so a receiver has to look at the image, which is
    // null then, to tell failure from success.
    QVERIFY(loaded.wait(10000));
    QVERIFY(view.image().isNull());
}

QTEST_MAIN(ImagePreviewTest)
#include "image_preview_test.moc"
