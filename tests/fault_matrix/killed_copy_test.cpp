// The mover process is killed (SIGKILL: no handler, no clean-up) at chosen
// points of the copy fallback. Whatever the point, the receipt must still be
// complete at the source, and the final name in the month folder must either
// not exist or hold every byte. Filing again afterwards must then succeed.
#include "core/filing/filing_journal.h"
#include "core/filing/interrupted_filings.h"
#include "filing_fixture.h"
#include "privileged_fixtures.h"
#include "support/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qm::testing {
namespace {

enum class KillPoint { AtFallback, QuarterCopied, ThreeQuartersCopied, AtFirstDeleteRetry };

struct KillCase {
    const char* name;
    KillPoint point;
};

// Large enough that the copy takes a while, small enough for a CI runner;
// smaller when /dev/shm is small (containers often give it 64 MiB).
qint64 receiptSizeFor(const QString& folder) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return 0;
    }
    const qint64 available = static_cast<qint64>(info.f_bavail) * info.f_frsize;
    return std::min<qint64>(64 * 1024 * 1024, available / 2) & ~qint64(4095);
}
constexpr qint64 kSmallestUsefulReceipt = 8 * 1024 * 1024;

// Size of the largest file that `pid` holds open below `folder` (the copy
// being written, whatever name or no name it has), or -1.
qint64 openFileSizeBelow(qint64 pid, const QString& folder) {
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    qint64 largest = -1;
    const QStringList fds =
        QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& fd : fds) {
        const QByteArray link = QFile::encodeName(fdDir + u'/' + fd);
        char target[4096];
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length <= 0) {
            continue;
        }
        if (!QFile::decodeName(QByteArray(target, length)).startsWith(folder + u'/')) {
            continue;
        }
        struct stat info {};
        if (::stat(link.constData(), &info) == 0) {
            largest = std::max<qint64>(largest, info.st_size);
        }
    }
    return largest;
}

bool supportsUnnamedFiles(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool isOwnTemporary(const QString& relativePath) {
    static const QRegularExpression pattern(
        QStringLiteral(R"((^|/)\.quillmarsh-[0-9a-f]{8}\.tmp$)"));
    return pattern.match(relativePath).hasMatch();
}

class KilledCopy : public FilingFixture, public ::testing::WithParamInterface<KillCase> {
protected:
    QString runMover(const QString& source, const QString& target, const QString& selfKill,
                     QProcess& mover) {
        mover.setProgram(QStringLiteral(QM_FAULT_MOVER_PATH));
        mover.setArguments({source, target, selfKill});
        mover.start();
        return mover.waitForStarted() ? QString() : mover.errorString();
    }

    // Kills the mover once the copy under `folder` holds `fraction` of the
    // receipt. False when the mover ended before that.
    static bool killWhenCopied(QProcess& mover, const QString& folder, qint64 receiptSize,
                               double fraction) {
        const qint64 pid = mover.processId();
        QElapsedTimer clock;
        clock.start();
        while (mover.state() == QProcess::Running && clock.elapsed() < 60000) {
            const qint64 size = openFileSizeBelow(pid, folder);
            if (size >= static_cast<qint64>(receiptSize * fraction) && size < receiptSize) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
                return true;
            }
            QThread::usleep(100);
            mover.waitForFinished(0);
        }
        return false;
    }
};

TEST_P(KilledCopy, LosesNothingAndFilingAgainSucceeds) {
    const KillCase& c = GetParam();
    if (!requireOtherFileSystem()) {
        GTEST_SKIP() << "/dev/shm is not a separate file system here, so no copy fallback";
    }
    const qint64 receiptSize = receiptSizeFor(otherFsInbox());
    if (receiptSize < kSmallestUsefulReceipt) {
        GTEST_SKIP() << "/dev/shm has too little space for a receipt that takes a while to copy";
    }
    const QByteArray receipt = receiptBytes(42, receiptSize);
    const QString source = otherFsInbox() + QStringLiteral("/scan.pdf");
    ASSERT_TRUE(writeNewFile(source, receipt));
    const QString month = saveFolder() + u'/' + monthFolder();
    ASSERT_TRUE(QDir().mkpath(month));
    const QString target = month + u'/' + standardName();

    std::unique_ptr<ScopedMount> keepSource;
    if (c.point == KillPoint::AtFirstDeleteRetry) {
        QString whyNot;
        keepSource = ScopedMount::readOnlyBind(otherFsInbox(), &whyNot);
        if (!keepSource) {
            GTEST_SKIP() << "cannot make the source undeletable: " << whyNot.toStdString();
        }
    }

    QProcess mover;
    const QString selfKill = c.point == KillPoint::AtFallback ? QStringLiteral("at-fallback")
                             : c.point == KillPoint::AtFirstDeleteRetry
                                 ? QStringLiteral("at-first-delete-retry")
                                 : QStringLiteral("none");
    ASSERT_EQ(runMover(source, target, selfKill, mover), QString());
    if (c.point == KillPoint::QuarterCopied || c.point == KillPoint::ThreeQuartersCopied) {
        const double fraction = c.point == KillPoint::QuarterCopied ? 0.25 : 0.75;
        ASSERT_TRUE(killWhenCopied(mover, month, receiptSize, fraction))
            << "the copy ended before the kill point; mover said: "
            << mover.readAllStandardOutput().toStdString();
    }
    ASSERT_TRUE(mover.waitForFinished(60000));
    ASSERT_EQ(mover.exitStatus(), QProcess::CrashExit) << "the mover was not killed";

    // The source is complete; the final name is absent or complete.
    EXPECT_TREE(snapshotFiles(otherFsInbox()), (FileTree{{QStringLiteral("scan.pdf"), receipt}}));
    FileTree saved = snapshotFiles(saveFolder());
    const QString finalName = monthFolder() + u'/' + standardName();
    const auto atFinal = saved.find(finalName);
    const bool finalComplete = atFinal != saved.end();
    if (finalComplete) {
        EXPECT_TRUE(atFinal->second == receipt)
            << "a partial file under the final name: " << atFinal->second.size() << " of "
            << receiptSize << " bytes";
        saved.erase(atFinal);
    }
    std::cout << "[fault] mover killed " << c.name << " | source intact, final name "
              << (finalComplete ? "complete" : "absent") << ", other files left: "
              << (saved.empty() ? std::string("none") : describe(saved).simplified().toStdString())
              << std::endl;
    // With an unnamed temporary a kill leaves nothing; with the short-name
    // fallback at most this application's own temporary, which the next
    // filing into the folder removes once it is an hour old.
    const bool unnamed = supportsUnnamedFiles(month);
    for (const auto& [path, bytes] : saved) {
        EXPECT_TRUE(!unnamed && isOwnTemporary(path))
            << "left behind: " << path.toStdString() << " (" << bytes.size() << " bytes)";
    }

    // The user files the document again, now without interference.
    keepSource.reset();
    const FilingAttempt again = fileDocumentAs(source, saveFolder());
    report(
        QStringLiteral("filing again after the mover was killed %1").arg(QString::fromUtf8(c.name)),
        again);
    ASSERT_TRUE(again.result) << again.notice.toStdString();
    EXPECT_TREE(snapshotFiles(otherFsInbox()), FileTree{});
    const FileTree after = snapshotFiles(saveFolder());
    const QString secondName =
        finalComplete ? monthFolder() + QStringLiteral("/20240501_1100_Amazon_2.pdf") : finalName;
    ASSERT_EQ(after.count(secondName), 1u) << describe(after).toStdString();
    EXPECT_TRUE(after.at(secondName) == receipt);
}

// Killed once the copy has its final name and before the source is deleted:
// the receipt is in two places and the journal has only the start. The next
// start of the app finishes the filing from the journal.
TEST_F(KilledCopy, AfterPublishingIsFinishedAtTheNextStart) {
    if (!requireOtherFileSystem()) {
        GTEST_SKIP() << "/dev/shm is not a separate file system here, so no copy fallback";
    }
    const QByteArray receipt = receiptBytes(7, 256 * 1024);
    const QString source = otherFsInbox() + QStringLiteral("/scan.pdf");
    ASSERT_TRUE(writeNewFile(source, receipt));
    const QString journal = saveFolder() + QStringLiteral("/../journal.jsonl");
    QProcess mover;
    mover.start(QStringLiteral(QM_FAULT_MOVER_PATH),
                {QStringLiteral("--file"), source, saveFolder(), journal});
    ASSERT_TRUE(mover.waitForFinished(60000));
    ASSERT_EQ(mover.exitStatus(), QProcess::CrashExit)
        << "the mover was not killed: " << mover.readAllStandardOutput().toStdString();
    const QString filed = saveFolder() + u'/' + monthFolder() + u'/' + standardName();
    EXPECT_TREE(snapshotFiles(otherFsInbox()), (FileTree{{QStringLiteral("scan.pdf"), receipt}}));
    ASSERT_EQ(unfinishedFilings(readJournal(journal)).size(), 1);

    const QList<SettledFiling> settled = settleInterruptedFilings(journal);
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.first().outcome, SettledFiling::Outcome::Finished);
    EXPECT_EQ(settled.first().filedPath, QFileInfo(filed).absoluteFilePath());
    EXPECT_TREE(snapshotFiles(otherFsInbox()), FileTree{});
    EXPECT_EQ(readFile(filed), receipt);
    const JournalContents after = readJournal(journal);
    EXPECT_TRUE(unfinishedFilings(after).isEmpty());
    ASSERT_TRUE(lastFilingOf(after, filed));
    EXPECT_TRUE(lastFilingOf(after, filed)->recovered);
}

class RepeatedKills : public KilledCopy {};

// Many kills at random points of the copy: no partial receipt, nothing left
// behind, the source always complete.
TEST_F(RepeatedKills, LeaveNoPartialFileAndNothingBehind) {
    if (!requireOtherFileSystem()) {
        GTEST_SKIP() << "/dev/shm is not a separate file system here, so no copy fallback";
    }
    const qint64 receiptSize = std::min<qint64>(receiptSizeFor(otherFsInbox()), 16 * 1024 * 1024);
    if (receiptSize < kSmallestUsefulReceipt) {
        GTEST_SKIP() << "/dev/shm has too little space for a receipt that takes a while to copy";
    }
    const QByteArray receipt = receiptBytes(99, receiptSize);
    const QString source = otherFsInbox() + QStringLiteral("/scan.pdf");
    ASSERT_TRUE(writeFile(source, receipt));
    const QString month = saveFolder() + u'/' + monthFolder();
    ASSERT_TRUE(QDir().mkpath(month));
    const QString target = month + u'/' + standardName();
    constexpr int runs = 30;
    int killed = 0;
    int leftovers = 0;
    int partial = 0;
    QRandomGenerator random(2024);
    for (int run = 0; run < runs; ++run) {
        QProcess mover;
        ASSERT_EQ(runMover(source, target, QStringLiteral("none"), mover), QString());
        const double fraction = 0.05 + 0.9 * random.generateDouble();
        if (killWhenCopied(mover, month, receiptSize, fraction)) {
            ++killed;
        }
        ASSERT_TRUE(mover.state() == QProcess::NotRunning || mover.waitForFinished(60000));
        FileTree saved = snapshotFiles(saveFolder());
        if (mover.exitStatus() == QProcess::NormalExit) {
            // Not killed in time: the move finished; put the receipt back.
            EXPECT_TRUE(saved[monthFolder() + u'/' + standardName()] == receipt);
            saved.erase(monthFolder() + u'/' + standardName());
            QFile::remove(target);
            ASSERT_TRUE(writeFile(source, receipt));
        }
        EXPECT_TREE(snapshotFiles(otherFsInbox()),
                    (FileTree{{QStringLiteral("scan.pdf"), receipt}}));
        for (const auto& [path, bytes] : saved) {
            ++leftovers;
            if (path.endsWith(QStringLiteral(".pdf"))) {
                ++partial;
            }
        }
        for (const auto& [path, bytes] : saved) {
            QFile::remove(saveFolder() + u'/' + path);
        }
    }
    std::cout << "[fault] " << runs << " copies, " << killed
              << " killed at random points | partial receipts: " << partial
              << ", files left behind: " << leftovers << std::endl;
    EXPECT_EQ(partial, 0);
    if (supportsUnnamedFiles(month)) {
        EXPECT_EQ(leftovers, 0);
    }
    EXPECT_GT(killed, runs / 2) << "too few copies were killed mid-way to show anything";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KilledCopy,
    ::testing::Values(KillCase{"AtFallback", KillPoint::AtFallback},
                      KillCase{"QuarterCopied", KillPoint::QuarterCopied},
                      KillCase{"ThreeQuartersCopied", KillPoint::ThreeQuartersCopied},
                      KillCase{"AtFirstDeleteRetry", KillPoint::AtFirstDeleteRetry}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::testing
