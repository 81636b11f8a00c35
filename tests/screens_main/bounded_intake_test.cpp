// Hostile documents dropped on the real page, read by the real reader
// process: the read ends with its reason in the text area, the window keeps
// answering meanwhile, the form stays usable, and no reader is left behind.
// A new drop abandons a slow read at once.

#include "app_window_harness.h"
#include "core/document/reader_process.h"
#include "core/preview/page_preview_loader.h"
#include "core/storage/settings_store.h"
#include "support/debug_lines.h"
#include "support/files.h"
#include "support/hostile_pdfs.h"
#include "support/pdf_writer.h"
#include "support/ui_fakes.h"
#include "ui/main_page/main_page.h"
#include "ui/main_page/receipt_preview_panel.h"
#include "ui/shell/app_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

using namespace qm;
using namespace qm::testing;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

const QStringList receiptLines = {QStringLiteral("領収書"), QStringLiteral("Amazon.co.jp"),
                                  QStringLiteral("ご注文日: 2024年5月1日"),
                                  QStringLiteral("ご請求額合計: ¥1,100")};

// Reader processes started by this test process that are reading `file`
// (zombies are not counted: they no longer run).
int readersOf(const QString& file) {
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray line = stat.readAll();
        const qsizetype nameEnd = line.lastIndexOf(')');
        // "pid (name) state ppid ..."
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (fields.size() < 2 || fields[1] != self || fields[0] == "Z") {
            continue;
        }
        QFile commandLine(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (commandLine.open(QIODevice::ReadOnly) &&
            commandLine.readAll().contains(QFile::encodeName(file))) {
            ++count;
        }
    }
    return count;
}

// The longest pause of the UI thread's event loop while it lives.
class EventLoopGaps {
public:
    EventLoopGaps() {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_timer.start(10);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

struct Harness : AppWindowHarness {
    explicit Harness(ReaderSetup setup) : AppWindowHarness({.reader = std::move(setup)}) {}

    template <typename T> T* find(const char* name) const {
        return app->findChild<T*>(QString::fromLatin1(name));
    }
    QString textArea() const { return find<QPlainTextEdit>("textArea")->toPlainText(); }
    ReceiptPreviewPanel* preview() const { return find<ReceiptPreviewPanel>("previewPanel"); }
};

ReaderSetup builtReader() {
    return {QStringLiteral(QM_READER_PATH), {}};
}

void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    field->insert(text);
}

} // namespace

class BoundedIntakeTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_files.isValid());
        // A gigabyte of spaces in a 1 MB file: this engine inflates it for
        // half a minute or more, other engines run out of memory.
        QVERIFY(writeFile(bomb(), flateBombPdf(qint64(1) << 30)));
        QVERIFY(writeFile(m_files.filePath(QStringLiteral("cyclic.pdf")), cyclicPageTreePdf()));
        // 32 million numbers in one array: over half a gigabyte to hold.
        QVERIFY(writeFile(m_files.filePath(QStringLiteral("array-bomb.pdf")),
                          arrayBombPdf(qint64(32) << 20)));
        QVERIFY(writeSimpleReceiptPdf(receipt(), receiptLines));
        QVERIFY(writeFile(m_files.filePath(QStringLiteral("deep.pdf")), deepPageTreePdf(5000)));
        QCOMPARE(::mkfifo(QFile::encodeName(m_files.filePath(QStringLiteral("x.pdf"))).constData(),
                          0600),
                 0);
    }

    void hostileDocumentEndsWithItsReason_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("secondsPerStage");
        QTest::addColumn<qint64>("addressSpace");
        QTest::addColumn<QStringList>("expected"); // one of these texts
        QTest::newRow("page tree that lists itself")
            << QStringLiteral("cyclic.pdf") << 60 << qint64(0)
            << QStringList{QStringLiteral("エラー: PDFの2ページ目を読み込めません")};
        QTest::newRow("bomb that takes too long") << QStringLiteral("bomb.pdf") << 2 << qint64(0)
                                                  << QStringList{readingTimedOutMessage(2)};
        QTest::newRow("named pipe")
            << QStringLiteral("x.pdf") << 60 << qint64(0)
            << QStringList{QStringLiteral("エラー: PDFとして読み込めません (名前付きパイプです)")};
        // Less address space than reading needs: the allocation that fails
        // either throws (caught) or aborts the engine.
        QTest::newRow("array beyond the memory limit")
            << QStringLiteral("array-bomb.pdf") << 60 << qint64(256) * 1024 * 1024
            << QStringList{QStringLiteral("エラー: メモリが不足しています"),
                           readingStoppedMessage()};
    }

    void hostileDocumentEndsWithItsReason() {
        QFETCH(QString, file);
        QFETCH(int, secondsPerStage);
        QFETCH(qint64, addressSpace);
        QFETCH(QStringList, expected);
        if (addressSpace > 0 && sanitized) {
            QSKIP("sanitizer builds read without an address-space limit");
        }
        ReaderSetup setup = builtReader();
        setup.limits.secondsPerStage = secondsPerStage;
        setup.limits.addressSpaceBytes = addressSpace;
        Harness h(setup);
        const QString path = m_files.filePath(file);
        EventLoopGaps gaps;
        QElapsedTimer timer;
        timer.start();
        h.drop(path);
        QVERIFY(h.page()->isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!h.page()->isLoading(), 30000);
        const qint64 elapsed = timer.elapsed();
        qInfo("%s: %lld ms, longest UI pause %lld ms: %s", qPrintable(file), elapsed,
              gaps.longestMs(), qPrintable(h.textArea()));
        QVERIFY2(expected.contains(h.textArea()), qPrintable(h.textArea()));
        QCOMPARE(h.page()->statusMessage(), h.textArea());
        QVERIFY(gaps.longestMs() < 2000);
        QCOMPARE(readersOf(path), 0);
        // A refused document is never drawn: no preview, no reader for one.
        QVERIFY(!h.preview()->isVisible());
        QCOMPARE(h.preview()->pages()->path(), QString());
        // The document stays on the page for manual entry and can be filed.
        QCOMPARE(h.page()->currentFilePath(), path);
        auto* confirm = h.find<QPushButton>("confirmButton");
        QVERIFY(confirm->isVisible());
        QVERIFY(!confirm->isEnabled());
        typeInto(h.find<QLineEdit>("dateField"), QStringLiteral("20240501"));
        typeInto(h.find<QLineEdit>("amountField"), QStringLiteral("1100"));
        typeInto(h.find<QLineEdit>("vendorField"), QStringLiteral("Amazon"));
        QTRY_VERIFY(confirm->isEnabled());
    }

    // A page tree 5000 levels deep (the window's own PDF engine once spent
    // minutes on 1,100) is read and drawn by the reader: the page is shown,
    // and the window never waits for it.
    void deepPageTreeIsReadAndDrawnByTheReader() {
        Harness h(builtReader());
        EventLoopGaps gaps;
        h.drop(m_files.filePath(QStringLiteral("deep.pdf")));
        QTRY_VERIFY_WITH_TIMEOUT(!h.page()->isLoading(), 30000);
        QVERIFY2(h.textArea().contains(QStringLiteral("1,100")), qPrintable(h.textArea()));
        QVERIFY(h.preview()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(h.preview()->pages()->pages().size(), 1, 30000);
        QTRY_VERIFY(!h.preview()->pages()->isLoading());
        qInfo("deep page tree read and drawn, longest UI pause %lld ms", gaps.longestMs());
        QVERIFY(gaps.longestMs() < 2000);
    }

    // The bomb keeps its reader busy; the receipt dropped meanwhile is read at
    // once, the bomb's reader is gone, and nothing of the bomb appears later.
    void newDropAbandonsASlowRead() {
        Harness h(builtReader());
        h.drop(bomb());
        QTRY_COMPARE_WITH_TIMEOUT(readersOf(bomb()), 1, 10000);
        QTest::qWait(300);
        QVERIFY(h.page()->isLoading());
        QElapsedTimer timer;
        timer.start();
        h.drop(receipt());
        QTRY_COMPARE_WITH_TIMEOUT(readersOf(bomb()), 0, 2000);
        qInfo("the bomb's reader ended %lld ms after the new drop", timer.elapsed());
        QTRY_VERIFY_WITH_TIMEOUT(!h.page()->isLoading(), 30000);
        QCOMPARE(h.page()->currentFilePath(), receipt());
        QVERIFY2(h.textArea().contains(QStringLiteral("Amazon.co.jp")), qPrintable(h.textArea()));
        QCOMPARE(h.find<QLineEdit>("dateField")->text(), QStringLiteral("20240501"));
        QCOMPARE(h.find<QLineEdit>("amountField")->text(), QStringLiteral("1100"));
        QTest::qWait(500);
        QCOMPARE(h.page()->currentFilePath(), receipt());
        QVERIFY(h.textArea().contains(QStringLiteral("Amazon.co.jp")));
        // Once read, the receipt is shown as its reader drew it.
        QVERIFY(h.preview()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(h.preview()->pages()->pages().size(), 1, 30000);
        QCOMPARE(h.preview()->pages()->path(), receipt());
    }

    // Reading a receipt takes a small part of the address space the reader
    // is given: the file's bytes, not the largest file allowed, are set aside.
    void receiptReadsInAThirdOfTheMemoryLimit() {
        if (sanitized) {
            QSKIP("sanitizer builds read without an address-space limit");
        }
        ReaderSetup setup = builtReader();
        setup.limits.addressSpaceBytes = ReaderLimits{}.addressSpaceBytes / 3;
        Harness h(setup);
        h.drop(receipt());
        QTRY_VERIFY_WITH_TIMEOUT(!h.page()->isLoading(), 30000);
        QVERIFY2(h.textArea().contains(QStringLiteral("Amazon.co.jp")), qPrintable(h.textArea()));
        QCOMPARE(h.find<QLineEdit>("dateField")->text(), QStringLiteral("20240501"));
    }

    // A reader that dies without a result (killed by the system, a crash).
    void readerThatDiesIsReportedAsStopped() {
        const QString script = m_files.filePath(QStringLiteral("dying-reader"));
        QVERIFY(writeFile(script, "#!/bin/sh\nkill -KILL $$\n"));
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner));
        Harness h({script, {}});
        h.drop(receipt());
        QTRY_VERIFY_WITH_TIMEOUT(!h.page()->isLoading(), 30000);
        QCOMPARE(h.textArea(), readingStoppedMessage());
        QCOMPARE(h.page()->currentFilePath(), receipt());
    }

    // A bundle without the reader still reads documents, in the app itself,
    // and the debug log says that this reading has no bounds.
    void missingReaderFallsBackToReadingInTheApp() {
        DebugLines log;
        const QString missing = m_files.filePath(QStringLiteral("no-such-reader"));
        Harness h({missing, {}});
        h.drop(receipt());
        QTRY_VERIFY_WITH_TIMEOUT(!h.page()->isLoading(), 30000);
        QVERIFY2(h.textArea().contains(QStringLiteral("Amazon.co.jp")), qPrintable(h.textArea()));
        QCOMPARE(h.find<QLineEdit>("dateField")->text(), QStringLiteral("20240501"));
        const QStringList lines = log.startingWith(QStringLiteral("読み取り処理が見つかりません"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(missing));
        QVERIFY(lines.first().contains(receipt()));
    }

private:
    QString bomb() const { return m_files.filePath(QStringLiteral("bomb.pdf")); }
    QString receipt() const { return m_files.filePath(QStringLiteral("receipt.pdf")); }

    QTemporaryDir m_files;
};

QTEST_MAIN(BoundedIntakeTest)
#include "bounded_intake_test.moc"
