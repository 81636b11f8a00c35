// Scanned receipts on the main page: the page says while it recognises, shows
// the recognised text under its notice, follows the settings switch, and a
// new drop replaces a scan that is still being recognised.

#include "app_window_harness.h"
#include "core/document/document_text.h"
#include "core/storage/recognition_setting.h"
#include "core/storage/settings_store.h"
#include "support/pdf_writer.h"
#include "support/scanned_receipt.h"
#include "support/ui_fakes.h"
#include "ui/main_page/main_page.h"
#include "ui/main_page/receipt_preview_panel.h"
#include "ui/shell/app_window.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>

using namespace qm;
using namespace qm::testing;

namespace {

const QStringList& scannedLines = testing::appleStoreReceiptLines();

struct ScanHarness : AppWindowHarness {
    ScanHarness() : AppWindowHarness({.packageVersion = QStringLiteral("1.3.2")}) {}
    // The app goes first, then the pool is drained. Both happen before the base class gives up the
    // folder and settings, so no job in the global pool is still running when those disappear.
    ~ScanHarness() {
        app.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Writes a PDF of page images under the harness folder, the same receipt on each page. More
    // pages therefore add recognition work without changing what there is to read.
    QString scan(const QString& name, int pages) const {
        const QString path = dir.filePath(name);
        QList<QImage> images;
        for (int i = 0; i < pages; ++i)
            images.append(testing::scannedReceipt(scannedLines));
        testing::writeImagePdf(path, images);
        return path;
    }
    QString textArea() const {
        return app->findChild<QPlainTextEdit*>(QStringLiteral("textArea"))->toPlainText();
    }
    QString field(const char* name) const {
        return app->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
    // Runs the event loop while it waits, so results from worker threads can reach the page; gives
    // false after two minutes. It returns at once when nothing is loading, so call it after a
    // drop.
    bool waitUntilRead() const {
        return QTest::qWaitFor([&] { return !page()->isLoading(); }, 120000);
    }
};

} // namespace

class ScannedReceiptPageTest final : public QObject {
    Q_OBJECT

private slots:
    // Sends the standard paths to Qt's test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void recognisedScanIsProposedUnderItsNoticeWithThePreview() {
        ScanHarness h;
        const QString scan = h.scan(QStringLiteral("scan.pdf"), 1);
        h.drop(scan);
        QVERIFY(h.waitUntilRead());
        // The line break is part of the check: the notice must stand on a line of its own, with
        // the recognised text below it.
        QVERIFY2(h.page()->statusMessage().startsWith(recognizedTextNotice() + '\n'),
                 qPrintable(h.page()->statusMessage()));
        QCOMPARE(h.textArea().section('\n', 0, 0), recognizedTextNotice());
        QCOMPARE(h.field("dateField"), QStringLiteral("20240501"));
        QCOMPARE(h.field("amountField"), QStringLiteral("1650"));
        QCOMPARE(h.field("vendorField"), QStringLiteral("Apple Store"));
        QVERIFY(h.page()->isPreviewShown());
        QVERIFY(
            h.app->findChild<ReceiptPreviewPanel*>(QStringLiteral("previewPanel"))->isVisible());
    }

    void recognitionTurnedOffGivesTheNoTextMessage() {
        ScanHarness h;
        // Stored before the drop, so the scan is already read with recognition switched off.
        setRecognitionEnabled(*h.settings, false);
        h.drop(h.scan(QStringLiteral("scan.pdf"), 1));
        QVERIFY(h.waitUntilRead());
        QCOMPARE(h.page()->statusMessage(), noTextMessage());
        QCOMPARE(h.textArea(), noTextMessage());
        QVERIFY(h.field("dateField").isEmpty());
        QVERIFY(h.field("amountField").isEmpty());
        QVERIFY(!h.page()->isPreviewShown());
    }

    // Three pages keep recognition going long enough for the second drop to land in the middle.
    // The second PDF has a text layer and a different date and amount, so each field shows which
    // document it came from.
    void aDropWhileRecognisingReplacesTheScan() {
        ScanHarness h;
        const QString scan = h.scan(QStringLiteral("three-pages.pdf"), 3);
        const QString typed = h.dir.filePath(QStringLiteral("invoice.pdf"));
        writeSimpleReceiptPdf(typed,
                              {QStringLiteral("請求書"), QStringLiteral("発行日 2023年12月24日"),
                               QStringLiteral("合計 ¥5,500")});
        h.drop(scan);
        // Waits for the first progress message; dropping earlier could replace the scan before its
        // recognition had begun.
        QVERIFY(QTest::qWaitFor(
            [&] { return h.page()->statusMessage().startsWith(QStringLiteral("文字認識中... ")); },
            120000));
        // Any of the three pages may be the current one by now, so the pattern accepts 1/3 to 3/3
        // but nothing before or after the progress text.
        QVERIFY2(QRegularExpression(QStringLiteral("^文字認識中\\.\\.\\. [1-3]/3ページ$"))
                     .match(h.textArea())
                     .hasMatch(),
                 qPrintable(h.textArea()));
        QVERIFY(h.page()->isLoading());

        h.drop(typed);
        QVERIFY(h.waitUntilRead());
        // The abandoned recognition stops; nothing of the scan may arrive later.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(120000));
        // waitForDone blocks without running this thread's event loop, so anything the abandoned
        // job queued for the page is delivered here. Without this step a late result could arrive
        // after the checks and go unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(h.page()->currentFilePath(), typed);
        QVERIFY2(h.page()->statusMessage().startsWith(QStringLiteral("請求書")),
                 qPrintable(h.page()->statusMessage()));
        QVERIFY(!h.textArea().contains(QStringLiteral("Apple")));
        QCOMPARE(h.field("dateField"), QStringLiteral("20231224"));
        QCOMPARE(h.field("amountField"), QStringLiteral("5500"));
        QCOMPARE(h.app->findChild<ReceiptPreviewPanel*>(QStringLiteral("previewPanel"))->filePath(),
                 typed);
    }
};

QTEST_MAIN(ScannedReceiptPageTest)
#include "scanned_receipt_page_test.moc"
