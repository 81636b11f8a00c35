// Working through a batch of receipts on the real window: the queue, the
// duplicate warning, undo of the last filing and the filed-receipts screen,
// with real PDFs in real folders.

#include "app_window_harness.h"
#include "core/intake/watch_storage.h"
#include "core/ledger/ledger.h"
#include "core/storage/settings_store.h"
#include "core/vendors/vendor_history.h"
#include "services/url_launcher.h"
#include "support/pdf_writer.h"
#include "support/ui_fakes.h"
#include "ui/ledger/ledger_screen.h"
#include "ui/main_page/duplicate_warning.h"
#include "ui/main_page/main_page.h"
#include "ui/main_page/queue_panel.h"
#include "ui/shell/app_window.h"
#include "ui/shell/notice_bar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace qm;
using namespace qm::testing;

namespace {

QStringList receiptLines(const QString& vendor, const QString& amount) {
    return {QStringLiteral("領収書"), vendor, QStringLiteral("ご注文日: 2024年5月1日"),
            QStringLiteral("ご請求額合計: ¥") + amount};
}

struct Harness : AppWindowHarness {
    // The hash cache goes to the configuration folder, never the save folder.
    Harness()
        : AppWindowHarness(
              {.size = QSize(1100, 800), .configInTempDir = true, .fakeUrlLauncher = true}) {}

    QString receipt(const QString& name, const QString& vendor = QStringLiteral("Amazon.co.jp"),
                    const QString& amount = QStringLiteral("1,100")) const {
        const QString path = inbox(name);
        writeSimpleReceiptPdf(path, receiptLines(vendor, amount));
        return path;
    }
    QPushButton* confirmButton() const {
        return find<QPushButton>(QStringLiteral("confirmButton"));
    }

    // Read, and checked against the save folder.
    bool settled() const {
        return QTest::qWaitFor(
            [this] { return !page()->isLoading() && !page()->workflow().isCheckingDuplicate(); },
            10000);
    }
    void setVendor(const QString& vendor) const {
        auto* field = find<QLineEdit>(QStringLiteral("vendorField"));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        field->insert(vendor);
    }
    // Files the document on the page as Amazon, 20240501, 1100.
    bool fileAsAmazon() const {
        setVendor(QStringLiteral("Amazon"));
        if (!confirmButton()->isEnabled()) {
            return false;
        }
        // An earlier success notice may still be showing: wait for this one.
        const QString before = notices()->visibleText();
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        return QTest::qWaitFor(
            [this, before] {
                return notices()->visibleKind() == NoticeBar::Kind::Success &&
                       notices()->visibleText() != before;
            },
            10000);
    }
};

// A second file with the same size but one byte of the creation time changed.
QString sameSizeOtherContent(const QString& from, const QString& to) {
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    const qsizetype at = bytes.indexOf("CreationDate (D:") + 16;
    bytes[at + 3] = bytes[at + 3] == '9' ? '8' : char(bytes[at + 3] + 1);
    QFile out(to);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return to;
}

} // namespace

class ReceiptWorkflowTest : public QObject {
    Q_OBJECT

private slots:

    // Five files, two of them not PDFs: the first PDF is read, two wait, and
    // one notice names both refused files.
    void dropOfFiveQueuesThreeAndNamesTheOthersOnce() {
        Harness h;
        const QString a = h.receipt(QStringLiteral("a.pdf"));
        const QString c = h.receipt(QStringLiteral("c.pdf"));
        const QString e = h.receipt(QStringLiteral("e.pdf"));
        h.drop({a, h.inbox(QStringLiteral("b.txt")), c, h.inbox(QStringLiteral("d.gif")), e});
        QVERIFY(h.settled());
        QCOMPARE(h.page()->currentFilePath(), a);
        QCOMPARE(h.page()->workflow().queue().paths(), (QStringList{c, e}));
        QCOMPARE(h.notices()->visibleText(),
                 QStringLiteral("PDFではないため読み込めません: b.txt、d.gif"));
        QCOMPARE(h.notices()->queuedCount(), 0);
        auto* panel = h.find<QueuePanel>(QStringLiteral("queuePanel"));
        QVERIFY(panel->isVisible());
        QCOMPARE(h.find<QLabel>(QStringLiteral("queueHeading"))->text(),
                 QStringLiteral("待機中のPDF(残り2件)"));
        QCOMPARE(panel->shownNames(),
                 (QStringList{QStringLiteral("c.pdf"), QStringLiteral("e.pdf")}));

        // A later drop appends; the document on the page stays.
        const QString f = h.receipt(QStringLiteral("f.pdf"));
        h.drop({f, h.receipt(QStringLiteral("g.pdf"))});
        QCOMPARE(h.page()->currentFilePath(), a);
        QCOMPARE(h.page()->workflow().queue().size(), 4);
        // So does a single one while others wait: it does not replace a.
        const QString single = h.receipt(QStringLiteral("h.pdf"));
        h.drop({single});
        QCOMPARE(h.page()->currentFilePath(), a);
        QCOMPARE(h.page()->workflow().queue().paths().last(), single);

        // The remove button takes one out of the queue.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto removeButtons =
            panel->findChildren<QToolButton*>(QStringLiteral("removeQueued"));
        QCOMPARE(removeButtons.size(), 5);
        auto* removeF = removeButtons.at(2);
        QCOMPARE(removeF->parentWidget()->findChild<QLabel*>()->toolTip(), f);
        removeF->click();
        QVERIFY(!h.page()->workflow().queue().paths().contains(f));
    }

    // "スキップ" leaves the file where it is and loads the next; filing loads
    // the next by itself and keeps the success notice with its undo.
    void skipAndFileAdvanceTheQueue() {
        Harness h;
        const QString a = h.receipt(QStringLiteral("a.pdf"));
        const QString b =
            h.receipt(QStringLiteral("b.pdf"), QStringLiteral("楽天"), QStringLiteral("2,200"));
        const QString c =
            h.receipt(QStringLiteral("c.pdf"), QStringLiteral("アスクル"), QStringLiteral("3,300"));
        h.dialogs.openManyAnswers.enqueue({a, b, c});
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("pickButton")), Qt::LeftButton);
        QVERIFY(h.settled());
        QCOMPARE(h.page()->currentFilePath(), a);

        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("skipDocument")), Qt::LeftButton);
        QVERIFY(h.settled());
        QCOMPARE(h.page()->currentFilePath(), b);
        QVERIFY(QFile::exists(a));

        QVERIFY(h.fileAsAmazon());
        QVERIFY(h.settled());
        QCOMPARE(h.page()->currentFilePath(), c);
        QCOMPARE(h.page()->selectedAmount(), QStringLiteral("3300"));
        QVERIFY(!QFile::exists(b));
        QVERIFY(h.find<QPushButton>(QStringLiteral("noticeSecondAction"))->isVisible());
        QVERIFY(!h.find<QueuePanel>(QStringLiteral("queuePanel"))->isVisible());
        // The last one: filing it leaves the page empty after the pause.
        QVERIFY(h.fileAsAmazon());
        QTRY_VERIFY_WITH_TIMEOUT(h.page()->selectedDate().isEmpty(), 5000);
        QVERIFY(h.page()->currentFilePath().isEmpty());
    }

    void duplicateWarning_data() {
        QTest::addColumn<bool>("identical");
        QTest::newRow("byte-identical under another name") << true;
        QTest::newRow("other content of the same size") << false;
    }

    void duplicateWarning() {
        QFETCH(bool, identical);
        Harness h;
        const QString stored = h.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf");
        QDir().mkpath(QFileInfo(stored).absolutePath());
        const QString original = h.receipt(QStringLiteral("original.pdf"));
        QVERIFY(QFile::copy(original, stored));
        const QString dropped =
            identical ? original
                      : sameSizeOtherContent(original, h.inbox(QStringLiteral("other.pdf")));
        QCOMPARE(QFileInfo(dropped).size(), QFileInfo(stored).size());

        h.drop({dropped});
        QVERIFY(h.settled());
        h.setVendor(QStringLiteral("Amazon"));
        auto* warning = h.find<DuplicateWarning>(QStringLiteral("duplicateWarning"));
        if (!identical) {
            QVERIFY(!warning->isVisible());
            QVERIFY(h.page()->duplicateOf().isEmpty());
            QVERIFY(h.confirmButton()->isEnabled());
            return;
        }
        QVERIFY(warning->isVisible());
        QCOMPARE(warning->text(),
                 QStringLiteral("⚠️ 同じ内容のPDFが既に保存されています: "
                                "2024/05/20240501_1100_Amazon.pdf"));
        QVERIFY(!h.confirmButton()->isEnabled());
        // One more explicit click, then the usual confirm files it (as _2).
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("fileAnyway")), Qt::LeftButton);
        QVERIFY(h.confirmButton()->isEnabled());
        QTest::mouseClick(h.confirmButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(h.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon_2.pdf")),
            10000);
        // The filing also records the vendor in the store; the harness (and
        // its store) must outlive that.
        QTRY_COMPARE_WITH_TIMEOUT(h.notices()->visibleKind(), NoticeBar::Kind::Success, 10000);
        // The hash cache lives in the configuration folder, not the save folder.
        QVERIFY(QDir(h.saveFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void skippingADuplicateIsOneClick() {
        Harness h;
        const QString original = h.receipt(QStringLiteral("original.pdf"));
        const QString stored = h.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf");
        QDir().mkpath(QFileInfo(stored).absolutePath());
        QVERIFY(QFile::copy(original, stored));
        const QString next = h.receipt(QStringLiteral("next.pdf"), QStringLiteral("楽天"));
        h.drop({original, next});
        QVERIFY(h.settled());
        QVERIFY(h.find<DuplicateWarning>(QStringLiteral("duplicateWarning"))->isVisible());
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("duplicateSkip")), Qt::LeftButton);
        QVERIFY(h.settled());
        QCOMPARE(h.page()->currentFilePath(), next);
        QVERIFY(!h.find<DuplicateWarning>(QStringLiteral("duplicateWarning"))->isVisible());
        QVERIFY(QFile::exists(original));
    }

    void undoRestoresPathCountAndValues_data() {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("same file system") << false << false;
        QTest::newRow("name taken meanwhile") << false << true;
        QTest::newRow("/dev/shm") << true << false;
        QTest::newRow("/dev/shm, name taken") << true << true;
    }

    void undoRestoresPathCountAndValues() {
        QFETCH(bool, otherFileSystem);
        QFETCH(bool, nameTaken);
        Harness h;
        QTemporaryDir shm(QStringLiteral("/dev/shm/quillmarsh-undo-XXXXXX"));
        const QString folder =
            otherFileSystem ? shm.path() : h.dir.filePath(QStringLiteral("inbox"));
        const QString source = folder + QStringLiteral("/invoice.pdf");
        writeSimpleReceiptPdf(
            source, receiptLines(QStringLiteral("Amazon.co.jp"), QStringLiteral("1,100")));
        QFile in(source);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        in.close();

        h.drop({source});
        QVERIFY(h.settled());
        auto* memo = h.find<QLineEdit>(QStringLiteral("memoField"));
        memo->setFocus();
        memo->insert(QStringLiteral("書籍"));
        QVERIFY(h.fileAsAmazon());
        const QString filed =
            h.saveFolder() + QStringLiteral("/2024/05/20240501_書籍_1100_Amazon.pdf");
        QVERIFY(QFile::exists(filed));
        QCOMPARE(loadVendorHistory(*h.settings).find(QStringLiteral("Amazon"))->count, 1);
        if (nameTaken) {
            QFile taken(source);
            QVERIFY(taken.open(QIODevice::WriteOnly));
            taken.write("a new download with the old name");
        }

        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("noticeSecondAction")),
                          Qt::LeftButton);
        const QString restored = nameTaken ? folder + QStringLiteral("/invoice_2.pdf") : source;
        QTRY_COMPARE_WITH_TIMEOUT(h.page()->currentFilePath(), restored, 10000);
        QVERIFY(h.settled());
        QVERIFY(!QFile::exists(filed));
        QFile back(restored);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), bytes);
        // The count it added is taken back, in memory and in the store.
        QVERIFY(!h.page()->vendorHistory().find(QStringLiteral("Amazon")));
        QVERIFY(!loadVendorHistory(*h.settings).find(QStringLiteral("Amazon")));
        // Loaded again with the values it was filed with, ready to correct.
        QCOMPARE(h.page()->selectedVendor(), QStringLiteral("Amazon"));
        QCOMPARE(h.page()->memo(), QStringLiteral("書籍"));
        QCOMPARE(h.page()->selectedDate(), QStringLiteral("20240501"));
        QCOMPARE(h.notices()->visibleText(),
                 QStringLiteral("元に戻しました: ") + QFileInfo(restored).fileName());
        // It stays loaded: the reset after the filing no longer applies.
        QTest::qWait(2500);
        QCOMPARE(h.page()->currentFilePath(), restored);
    }

    // Only the latest filing of the session can be undone.
    void onlyTheLatestFilingIsUndone() {
        Harness h;
        const QString first = h.receipt(QStringLiteral("first.pdf"));
        const QString second = h.receipt(QStringLiteral("second.pdf"), QStringLiteral("楽天"),
                                         QStringLiteral("2,200"));
        h.drop({first, second});
        QVERIFY(h.settled());
        QVERIFY(h.fileAsAmazon());
        QVERIFY(h.settled());
        QCOMPARE(h.page()->currentFilePath(), second);
        QVERIFY(h.fileAsAmazon());
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("noticeSecondAction")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(h.page()->currentFilePath(), second, 10000);
        QVERIFY(QFile::exists(second));
        QVERIFY(!QFile::exists(first));
        QVERIFY(
            QFile::exists(h.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf")));
        QCOMPARE(h.page()->vendorHistory().find(QStringLiteral("Amazon"))->count, 1);
    }

    // The screen lists the save folder, its filters combine, it exports the
    // shown rows, and it follows an undo made while it is open.
    void ledgerScreenFiltersExportsAndRefreshes() {
        Harness h;
        for (const char* name :
             {"2024/05/20240501_1100_Amazon.pdf", "2024/05/20240520_コピー用紙_3300_アスクル.pdf",
              "2024/06/20240603_500_Amazon_2.pdf", "2024/06/scan.pdf"}) {
            const QString path = h.saveFolder() + u'/' + QString::fromUtf8(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            writeSimpleReceiptPdf(path, {QString::fromUtf8(name)});
        }
        const QString source = h.receipt(QStringLiteral("new.pdf"));
        h.drop({source});
        QVERIFY(h.settled());
        h.setVendor(QStringLiteral("Amazon"));
        QTest::mouseClick(h.confirmButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(h.notices()->visibleKind() == NoticeBar::Kind::Success, 10000);

        QTest::mouseClick(h.find<QToolButton>(QStringLiteral("ledgerButton")), Qt::LeftButton);
        auto* screen = h.page()->ledgerScreen();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isListing(), 10000);
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->ledger().entries.size(), 4);
        QCOMPARE(screen->ledger().nonConforming, QStringList{QStringLiteral("2024/06/scan.pdf")});
        QVERIFY(h.find<QWidget>(QStringLiteral("nonConforming"))->isVisible());
        // Compared with the filing journal: the one filed here is recorded,
        // the four put there by hand are not.
        QTRY_COMPARE_WITH_TIMEOUT(
            screen->verificationText(),
            QStringLiteral(
                "⚠️ 保存先が記録と異なります: 記録にない書類 4件"),
            10000);
        // Sorted by date; the filed one (20240501_1100_Amazon_2) is there.
        QCOMPARE(screen->table()->model()->index(0, 0).data().toString(),
                 QStringLiteral("2024/05/01"));

        // Undo from the notice while the screen is open: the row goes away.
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("noticeSecondAction")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->ledger().entries.size(), 3, 10000);
        QVERIFY(QFile::exists(source));

        auto type = [&](const char* field, const QString& text) {
            auto* edit = h.find<QLineEdit>(QString::fromLatin1(field));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            edit->insert(text);
        };
        type("vendorText", QStringLiteral("amazon"));
        QCOMPARE(screen->shownEntries().size(), 2);
        type("minAmount", QStringLiteral("1,000"));
        QCOMPARE(screen->shownEntries().size(), 1);
        type("fromDate", QStringLiteral("20240502"));
        QCOMPARE(screen->shownEntries().size(), 0);
        type("fromDate", QStringLiteral("2024")); // incomplete: left out, marked
        QCOMPARE(screen->shownEntries().size(), 1);
        type("vendorText", QString());
        type("maxAmount", QStringLiteral("3300"));
        type("toDate", QStringLiteral("20240531"));
        QCOMPARE(screen->shownEntries().size(), 2);
        QCOMPARE(h.find<QLabel>(QStringLiteral("totalLine"))->text(),
                 QStringLiteral("表示中 2件 / 全3件  合計 4,400円"));

        const QString csvPath = h.dir.filePath(QStringLiteral("export"));
        h.dialogs.saveAnswers.enqueue(csvPath);
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("exportCsv")), Qt::LeftButton);
        QFile csv(csvPath + QStringLiteral(".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n")).size(), 4);

        screen->table()->selectRow(0);
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("openDocument")), Qt::LeftButton);
        QCOMPARE(h.urls.opened.size(), 1);
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("showInFolder")), Qt::LeftButton);
        QCOMPARE(h.runner.calls.last().arguments.last(),
                 h.saveFolder() + QStringLiteral("/2024/05"));
    }

    // The screen judges the file browser's end like the page: a browser that
    // could not be started is a failure; a started one only by the exit code
    // that browser uses for failures (Explorer often ends with 1 after
    // showing the folder, so for it no code counts; xdg-open's do).
    void showInFolderReportsOnlyRealFailures_data() {
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("not started") << false << -1;
        QTest::newRow("ended with 0") << true << 0;
        QTest::newRow("ended with 1") << true << 1;
        QTest::newRow("ended with 4") << true << 4;
    }
    void showInFolderReportsOnlyRealFailures() {
        QFETCH(bool, started);
        QFETCH(int, exitCode);
        Harness h;
        const QString filed = h.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf");
        QVERIFY(writeSimpleReceiptPdf(filed, {QStringLiteral("filed")}));
        h.runner.outcome = {started, exitCode, started ? QString() : QStringLiteral("no program")};
        QTest::mouseClick(h.find<QToolButton>(QStringLiteral("ledgerButton")), Qt::LeftButton);
        auto* screen = h.page()->ledgerScreen();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isListing(), 10000);
        screen->table()->selectRow(0);
        QTest::mouseClick(h.find<QPushButton>(QStringLiteral("showInFolder")), Qt::LeftButton);
        QCOMPARE(h.runner.calls.size(), 1);
        const QString browser = h.runner.calls.last().program;
        const bool failed = !started || (browser != QLatin1String("explorer") && exitCode != 0);
        const QString text = h.notices()->visibleText();
        QCOMPARE(text.startsWith(QStringLiteral("フォルダを開けませんでした")), failed);
        if (!started) {
            QCOMPARE(text, QStringLiteral("フォルダを開けませんでした: no program"));
        }
    }

    // A folder chosen on the settings screen is watched at once: a file that
    // was there is offered once (not again at the next start), and a receipt
    // saved there later joins the page with a notice, left where it is.
    void watchedFolderFeedsTheQueue() {
        Harness harness;
        const QString folder = harness.dir.filePath(QStringLiteral("Downloads"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeSimpleReceiptPdf(
            folder + QStringLiteral("/old.pdf"),
            receiptLines(QStringLiteral("Amazon.co.jp"), QStringLiteral("500"))));
        harness.dialogs.folderAnswers.enqueue(folder);
        QTest::mouseClick(harness.find<QToolButton>(QStringLiteral("settingsButton")),
                          Qt::LeftButton);
        auto* add = harness.find<QPushButton>(QStringLiteral("addWatchedFolder"));
        QTRY_VERIFY_WITH_TIMEOUT(add->isEnabled(), 10000);
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(
            harness.app->findChildren<QWidget*>(QStringLiteral("watchedFolderRow")).size(), 1,
            10000);
        QCOMPARE(loadWatchSettings(*harness.settings).folders, QStringList{folder});

        // The file already there: offered, not taken.
        QTRY_COMPARE_WITH_TIMEOUT(harness.notices()->visibleText().section(u'\n', 0, 0),
                                  QStringLiteral("1件の書類があります"), 15000);
        QVERIFY(harness.page()->currentFilePath().isEmpty());

        // A new one, written in two steps: taken once it is complete.
        const QString fresh = folder + QStringLiteral("/new.pdf");
        QVERIFY(writeSimpleReceiptPdf(
            fresh + QStringLiteral(".part"),
            receiptLines(QStringLiteral("Amazon.co.jp"), QStringLiteral("1,100"))));
        QTest::qWait(500);
        QVERIFY(QFile::rename(fresh + QStringLiteral(".part"), fresh));
        QTRY_COMPARE_WITH_TIMEOUT(harness.page()->currentFilePath(), fresh, 20000);
        QCOMPARE(harness.notices()->visibleText(), QStringLiteral("新しい書類: new.pdf"));
        QVERIFY(QFile::exists(fresh));
        QVERIFY(QFile::exists(folder + QStringLiteral("/old.pdf")));
        QVERIFY(harness.settled());
        QCOMPARE(harness.page()->selectedAmount(), QStringLiteral("1100"));
        // What was offered is remembered for the next start.
        QTRY_VERIFY_WITH_TIMEOUT(loadOfferedKeys(*harness.settings).size() == 2, 10000);
    }
};

QTEST_MAIN(ReceiptWorkflowTest)
#include "receipt_workflow_test.moc"
