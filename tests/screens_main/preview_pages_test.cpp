// The preview's pages, drawn by the real reader process and shown by the
// panel: a photo and a PDF arrive at the preview's size with their sizes in
// points, another document abandons the one being drawn (its reader is
// killed), a file that cannot be drawn says why, and the zoom steps act on
// the drawn pages.

#include "core/document/reader_process.h"
#include "core/preview/page_preview_loader.h"
#include "support/files.h"
#include "support/hostile_pdfs.h"
#include "support/pdf_writer.h"
#include "ui/main_page/page_images_view.h"
#include "ui/main_page/preview_zoom_controller.h"
#include "ui/main_page/receipt_preview_panel.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;

namespace {

QByteArray png(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return buffer.data();
}

// Reader processes started by this test process whose command line names
// `file` (zombies no longer run and are not counted).
int readersOf(const QString& file) {
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1] != self || fields[0] == "Z")
            continue;
        QFile commandLine(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains(QFile::encodeName(file)))
            ++count;
    }
    return count;
}

bool hasInk(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

class PreviewPagesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void aPhotoIsDrawnAtMostPreviewSizeWithItsFiledPageSize();
    void aPdfsPagesArriveInOrderAtTheirSize();
    void anotherDocumentAbandonsTheOneBeingDrawn();
    void aFileThatCannotBeDrawnSaysWhy();
    void zoomStepsActOnTheDrawnPages();

private:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        return testing::writeFile(path, bytes) ? path : QString();
    }
    static ReaderSetup reader() { return {QStringLiteral(QM_READER_PATH), {}}; }
    static bool drawn(const PagePreviewLoader& pages) {
        return QTest::qWaitFor([&] { return !pages.isLoading(); }, 30000);
    }

    QTemporaryDir m_dir;
};

void PreviewPagesTest::aPhotoIsDrawnAtMostPreviewSizeWithItsFiledPageSize() {
    PreviewZoomController zoom;
    ReceiptPreviewPanel panel(zoom, reader());
    panel.resize(400, 600);
    panel.show();
    const QString photo = write(QStringLiteral("IMG_1.PNG"), png(QSize(3000, 4000), Qt::red));
    QVERIFY(!photo.isEmpty());
    panel.showFile(photo);
    QVERIFY(panel.pages()->isLoading());
    QVERIFY(drawn(*panel.pages()));
    QCOMPARE(panel.pages()->failure(), QString());
    QCOMPARE(panel.pages()->pages().size(), 1);
    const ShownPage& page = panel.pages()->pages().first();
    QCOMPARE(page.image.size(), QSize(1350, previewLongestSide));
    QCOMPARE(page.image.pixelColor(10, 10), QColor(Qt::red));
    // 72 dpi would make a metre-long photo: the filed PDF gives it A4's width.
    QCOMPARE(qRound(page.pointSize.width() * 100), 59528);
    QCOMPARE(qRound(page.pointSize.height()), qRound(595.28 * 4 / 3));
    // Fitted: the whole page inside the view.
    QVERIFY(panel.viewer()->viewport()->rect().contains(panel.viewer()->pageRect(0)));
    QCOMPARE(panel.viewer()->message(), QString());
}

void PreviewPagesTest::aPdfsPagesArriveInOrderAtTheirSize() {
    const QString pdf = m_dir.filePath(QStringLiteral("two.pdf"));
    testing::PdfLayout layout;
    layout.pageSize = QPageSize::A5;
    layout.fontPixelSize = 30;
    QVERIFY(testing::writePdf(pdf,
                              {{{QStringLiteral("領収書"), QStringLiteral("1ページ目")}},
                               {{QStringLiteral("2ページ目")}}},
                              layout));
    PagePreviewLoader pages(reader());
    QSignalSpy added(&pages, &PagePreviewLoader::pageAdded);
    pages.load(pdf);
    QVERIFY(drawn(pages));
    QCOMPARE(pages.failure(), QString());
    QCOMPARE(added.count(), 2);
    QCOMPARE(pages.pageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const ShownPage& page = pages.pages()[i];
        QCOMPARE(page.page, i + 1);
        // A5 is 148 x 210 mm: 419.5 x 595.3 points, drawn 1800 pixels tall.
        QVERIFY2(qAbs(page.pointSize.width() - 419.5) < 1.5,
                 qPrintable(QString::number(page.pointSize.width())));
        QVERIFY(qAbs(page.pointSize.height() - 595.3) < 1.5);
        QCOMPARE(page.image.height(), previewLongestSide);
        QVERIFY(hasInk(page.image));
    }
    // The same document again keeps what is shown, without a new reader.
    pages.load(pdf);
    QVERIFY(!pages.isLoading());
    QCOMPARE(pages.pages().size(), 2);
}

// A gigabyte of spaces in one content stream keeps the engine busy for half
// a minute: asking for a photo meanwhile kills that reader at once, and
// nothing of the bomb is shown later.
void PreviewPagesTest::anotherDocumentAbandonsTheOneBeingDrawn() {
    const QString bomb = write(QStringLiteral("bomb.pdf"), testing::flateBombPdf(qint64(1) << 30));
    const QString photo = write(QStringLiteral("green.png"), png(QSize(40, 60), Qt::green));
    PagePreviewLoader pages(reader());
    pages.load(bomb);
    QTRY_COMPARE_WITH_TIMEOUT(readersOf(bomb), 1, 10000);
    QElapsedTimer timer;
    timer.start();
    pages.load(photo);
    QCOMPARE(pages.path(), photo);
    QVERIFY(pages.pages().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(readersOf(bomb), 0, 3000);
    qInfo("the bomb's reader ended %lld ms after the new document", timer.elapsed());
    QVERIFY(drawn(pages));
    QTest::qWait(300);
    QCOMPARE(pages.pages().size(), 1);
    QCOMPARE(pages.pages().first().image.pixelColor(5, 5), QColor(Qt::green));
}

void PreviewPagesTest::aFileThatCannotBeDrawnSaysWhy() {
    PreviewZoomController zoom;
    ReceiptPreviewPanel panel(zoom, reader());
    const QString broken = write(QStringLiteral("broken.jpg"), "not an image");
    panel.showFile(broken);
    QCOMPARE(panel.viewer()->message(), QStringLiteral("読み込み中..."));
    QVERIFY(drawn(*panel.pages()));
    QVERIFY(panel.pages()->pages().isEmpty());
    QVERIFY2(
        panel.pages()->failure().startsWith(QStringLiteral("エラー: 画像として読み込めません")),
        qPrintable(panel.pages()->failure()));
    QVERIFY(panel.viewer()->message().startsWith(QStringLiteral("プレビューできません\n")));
    // Nothing asked for: nothing shown, nothing said.
    panel.showFile({});
    QCOMPARE(panel.viewer()->message(), QString());
    QVERIFY(!panel.pages()->isLoading());
}

void PreviewPagesTest::zoomStepsActOnTheDrawnPages() {
    PreviewZoomController zoom;
    ReceiptPreviewPanel panel(zoom, reader());
    panel.resize(400, 600);
    panel.show();
    panel.showFile(write(QStringLiteral("page.png"), png(QSize(600, 800), Qt::white)));
    QVERIFY(drawn(*panel.pages()));
    PageImagesView& view = *panel.viewer();
    const double fit = view.fitZoom();
    QVERIFY(view.isFitInView());
    QCOMPARE(view.zoom(), fit);
    zoom.zoomUp();
    QTRY_VERIFY(qAbs(view.zoom() - fit * PreviewZoomController::zoomSteps[1]) < 1e-6);
    QVERIFY(!view.isFitInView());
    // Larger than the view: it scrolls, and the pointer moves the page.
    QVERIFY(view.verticalScrollBar()->maximum() > 0);
    const int top = view.verticalScrollBar()->value();
    zoom.panBy(QPointF(0, -40));
    QCOMPARE(view.verticalScrollBar()->value(),
             std::min(top + 40, view.verticalScrollBar()->maximum()));
    QVERIFY(zoom.goToFit());
    QTRY_VERIFY(view.isFitInView());
    QCOMPARE(view.zoom(), fit);
}

QTEST_MAIN(PreviewPagesTest)
#include "preview_pages_test.moc"
