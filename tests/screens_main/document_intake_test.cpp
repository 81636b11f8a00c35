// The page's reads on worker threads: only the newest reports back, and a read
// nobody waits for any more is told to stop, so the app can close at once.

#include "ui/main_page/document_intake.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <memory>

using namespace qm;

namespace {

// A read that runs until it is abandoned, or until the test lets it finish.
struct HeldReads {
    // Gains one permit each time a read enters the reader, so a test can wait until a worker is
    // really inside it before doing the next thing.
    QSemaphore started;
    std::atomic_bool release{false};
    std::atomic_int abandonedSeen{0};

    // The returned function keeps a pointer to this object, so the object must outlive every read
    // started with it.
    DocumentIntake::Reader reader() {
        return [this](const QString& path, const DocumentReadOptions& options) {
            const auto& isCancelled = options.isCancelled;
            started.release();
            // Two ways out: the intake cancels the read, or a test sets release. Both are polled
            // every 2 ms on the worker thread, which is why the flags are atomic.
            while (!isCancelled() && !release.load()) {
                QThread::msleep(2);
            }
            // Asked again because the loop may have ended through release; only a cancelled read
            // is counted.
            if (isCancelled()) {
                ++abandonedSeen;
            }
            DocumentReadResult result;
            result.status = DocumentReadStatus::Ok;
            result.message = path;
            return result;
        };
    }
};

} // namespace

class DocumentIntakeTest final : public QObject {
    Q_OBJECT

private slots:
    void closingAbandonsTheRunningRead() {
        HeldReads reads;
        auto intake = std::make_unique<DocumentIntake>(nullptr, reads.reader());
        intake->start(QStringLiteral("/inbox/statement.pdf"));
        QVERIFY(reads.started.tryAcquire(1, 30000));
        // release is still false here, so the reader can leave its loop only once destroying the
        // intake has made isCancelled true.
        intake.reset();
        // The worker comes back by itself; nothing had to let it finish.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCOMPARE(reads.abandonedSeen.load(), 1);
    }

    void aNewerReadAbandonsTheOlderOne() {
        HeldReads reads;
        DocumentIntake intake(nullptr, reads.reader());
        QSignalSpy finished(&intake, &DocumentIntake::finished);
        intake.start(QStringLiteral("/inbox/first.pdf"));
        QVERIFY(reads.started.tryAcquire(1, 30000));
        intake.start(QStringLiteral("/inbox/second.pdf"));
        QVERIFY(reads.started.tryAcquire(1, 30000));
        // Waited for before release is set, which shows that the first read ended by cancellation
        // alone while the second was still held.
        QTRY_COMPARE_WITH_TIMEOUT(reads.abandonedSeen.load(), 1, 30000);
        reads.release = true;
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("/inbox/second.pdf"));
        QTRY_VERIFY(!intake.isReading());
    }

    // The recognition switch reaches the reader, and only the newest read's
    // pages are announced.
    void announcesTheNewestReadsRecognisedPages() {
        std::atomic_bool recognitionOn{true};
        QSemaphore firstMayFinish;
        // The two reads announce different totals, 3 pages for the first and 2 for the second, so
        // a progress signal can be traced to its read. The first never looks at isCancelled: it
        // blocks, then reports page 2 of 3 and returns a result after it has been replaced, and
        // the intake has to drop both.
        const auto reader = [&](const QString& path, const DocumentReadOptions& options) {
            DocumentReadResult result;
            result.status = DocumentReadStatus::Ok;
            // Puts the switch's value into the result, where the test can read it back.
            result.message = path + (options.recognizeScans ? " on" : " off");
            if (path.endsWith(QLatin1String("first.pdf"))) {
                options.recognitionProgress(1, 3);
                firstMayFinish.acquire();
                options.recognitionProgress(2, 3);
                return result;
            }
            options.recognitionProgress(1, 2);
            QThread::msleep(100);
            options.recognitionProgress(2, 2);
            return result;
        };
        DocumentIntake intake(nullptr, reader, [&] { return recognitionOn.load(); });
        QSignalSpy progress(&intake, &DocumentIntake::recognitionProgress);
        QSignalSpy finished(&intake, &DocumentIntake::finished);
        intake.start(QStringLiteral("/inbox/first.pdf"));
        // The first read must have announced page 1 of 3 before the switch is turned off and the
        // second read starts.
        QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 1, 30000);
        QCOMPARE(progress.at(0), QVariantList({QStringLiteral("/inbox/first.pdf"), 1, 3}));
        recognitionOn = false;
        intake.start(QStringLiteral("/inbox/second.pdf"));
        // Released only after the second start, so the report of page 2 of 3 comes from a read
        // already replaced.
        firstMayFinish.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("/inbox/second.pdf"));
        QCOMPARE(finished.at(0).at(1).value<DocumentReadResult>().message,
                 QStringLiteral("/inbox/second.pdf off"));
        QTRY_VERIFY(!intake.isReading());
        // Skips the first announcement, which was made while that read was still the newest.
        for (const QList<QVariant>& announced : std::as_const(progress).mid(1)) {
            QCOMPARE(announced.at(0).toString(), QStringLiteral("/inbox/second.pdf"));
            QCOMPARE(announced.at(2).toInt(), 2);
        }
        // The loop above passes when it has nothing to look at; then the last announcement would
        // be page 1 of 3 and this comparison would fail.
        QCOMPARE(progress.last().at(1).toInt(), 2);
    }
};

QTEST_MAIN(DocumentIntakeTest)
#include "document_intake_test.moc"
