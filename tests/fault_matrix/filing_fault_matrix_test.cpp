// Filing under the faults a real machine produces. Each case states what the
// user is told and checks, byte for byte, that every receipt involved is
// exactly where it should be afterwards and nowhere else.
#include "filing_fixture.h"
#include "privileged_fixtures.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace qm::testing {
namespace {

// Beginnings of the debug lines by which the tests recognise the path a move took. They are
// matched as literal prefixes, so rewording a message in the filing code means changing it here
// too.
const QString kFallbackLine = QStringLiteral("rename失敗、copy+deleteにフォールバック: ");
const QString kRetryLine = QStringLiteral("元ファイル削除リトライ ");
const QString kKeptWarning =
    QStringLiteral("警告: コピーは完了したが元ファイルの削除に失敗したため、そのまま残す: ");

// Shared base of the fault tests. A test puts a receipt into an inbox, sets up its fault, files
// the receipt, and then compares snapshots of the inbox and the save folder with trees built from
// m_receipt.
class FilingFaults : public FilingFixture {
protected:
    // A receipt in `folder`, with the tree of that folder before filing.
    QString putReceipt(const QString& folder, quint32 seed = 1, qint64 size = 300 * 1024) {
        const QString path = folder + QStringLiteral("/scan.pdf");
        m_receipt = receiptBytes(seed, size);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a QString.
        EXPECT_TRUE(writeNewFile(path, m_receipt));
        return path;
    }
    // Relative to the save folder, which makes it directly usable as a key in a tree taken by
    // snapshotFiles(saveFolder()).
    QString targetRelative(const QString& name = standardName()) const {
        return monthFolder() + u'/' + name;
    }
    // The tree is taken by value, so the caller's snapshot stays as it was and can still be
    // compared later. An existing entry under the same path is replaced.
    static FileTree withFile(FileTree tree, const QString& path, const QByteArray& bytes) {
        tree[path] = bytes;
        return tree;
    }
    static FileTree withoutFile(FileTree tree, const QString& path) {
        tree.erase(path);
        return tree;
    }

    // Content of the receipt written last by putReceipt; a second call replaces it, so
    // expectations about an earlier receipt need their own copy.
    QByteArray m_receipt;
};

// A rename cannot cross file systems, so this move has to go through copy and delete. The single
// fallback line proves that this path was taken, and the two snapshots prove that the copy is
// complete and the source gone.
TEST_F(FilingFaults, SourceOnAnotherFileSystemIsCopiedThenDeleted) {
    if (!requireOtherFileSystem()) {
        GTEST_SKIP() << "/dev/shm is not a separate file system here";
    }
    const QString source = putReceipt(otherFsInbox());

    const FilingAttempt attempt = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("source on another file system"), attempt);

    ASSERT_TRUE(attempt.result) << attempt.notice.toStdString();
    EXPECT_EQ(attempt.result->shownName, standardName());
    EXPECT_FALSE(attempt.result->sourceKept);
    EXPECT_EQ(m_debug.startingWith(kFallbackLine).size(), 1);
    EXPECT_TREE(snapshotFiles(otherFsInbox()), FileTree{});
    EXPECT_TREE(snapshotFiles(saveFolder()), (FileTree{{targetRelative(), m_receipt}}));
}

// How the source is made impossible to delete while it can still be read.
enum class Undeletable { ImmutableFile, ReadOnlyMount };

class UndeletableSource : public FilingFaults, public ::testing::WithParamInterface<Undeletable> {};

// A source that cannot be deleted is not an error for the user: filing succeeds with sourceKept
// set. The debug lines must show the fallback, five numbered delete attempts and one final
// warning, in addition to the receipt being present in both places.
TEST_P(UndeletableSource, IsCopiedAndKeptAfterFiveAttempts) {
    // The receipt has to be written before the fault is set up, since the read-only mount would
    // refuse the new file.
    const QString source = putReceipt(diskInbox());
    QString whyNot;
    // Declared outside the branches so that whichever guard is created lives until the end of the
    // test, beyond the filing and the snapshots.
    std::unique_ptr<ScopedImmutable> immutable;
    std::unique_ptr<ScopedMount> mount;
    if (GetParam() == Undeletable::ImmutableFile) {
        immutable = ScopedImmutable::set(source, &whyNot);
    } else {
        mount = ScopedMount::readOnlyBind(diskInbox(), &whyNot);
    }
    // One guard at most is set for a given parameter, so both being null means the fault could not
    // be produced on this machine. The test is then skipped with the reason instead of failing.
    if (!immutable && !mount) {
        GTEST_SKIP() << whyNot.toStdString();
    }

    const FilingAttempt attempt = fileDocumentAs(source, saveFolder());
    report(GetParam() == Undeletable::ImmutableFile
               ? QStringLiteral("source not deletable (immutable file)")
               : QStringLiteral("source not deletable (read-only mount)"),
           attempt);

    ASSERT_TRUE(attempt.result) << attempt.notice.toStdString();
    EXPECT_TRUE(attempt.result->sourceKept);
    EXPECT_EQ(m_debug.startingWith(kFallbackLine).size(), 1);
    const QStringList retries = m_debug.startingWith(kRetryLine);
    // Fatal on purpose: the loop below indexes the list up to element 4 and would run past its end
    // if there were fewer lines.
    ASSERT_EQ(retries.size(), 5) << m_debug.lines().join(u'\n').toStdString();
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(
            retries[k - 1].startsWith(kRetryLine + QString::number(k) + QStringLiteral("/5: ")))
            << retries[k - 1].toStdString();
    }
    // Comparing the whole list checks both that the warning appears once and that it names the
    // source path.
    EXPECT_EQ(m_debug.startingWith(kKeptWarning), QStringList{kKeptWarning + source});
    // Both places hold every byte.
    EXPECT_TREE(snapshotFiles(diskInbox()), (FileTree{{QStringLiteral("scan.pdf"), m_receipt}}));
    EXPECT_TREE(snapshotFiles(saveFolder()), (FileTree{{targetRelative(), m_receipt}}));
}

// The generator gives readable test names. GoogleTest accepts only letters, digits and underscores
// in them, and they must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Faults, UndeletableSource,
                         ::testing::Values(Undeletable::ImmutableFile, Undeletable::ReadOnlyMount),
                         [](const auto& info) {
                             return info.param == Undeletable::ImmutableFile ? "ImmutableFile"
                                                                             : "ReadOnlyMount";
                         });

// The free-name test has passed, then another program creates a file under
// that name before the move. Nothing may be overwritten; the receipt takes
// the next free name.
class NameTakenMeanwhile : public FilingFaults, public ::testing::WithParamInterface<bool> {};

// Calls getUniqueFilePath and safelyMoveFile itself instead of fileDocumentAs, because the
// intruding file has to appear between those two steps. The parameter selects whether the source
// is on another file system, so both the rename and the copy fallback are covered.
TEST_P(NameTakenMeanwhile, MovesToTheNextFreeName) {
    const bool otherFs = GetParam();
    if (otherFs && !requireOtherFileSystem()) {
        GTEST_SKIP() << "/dev/shm is not a separate file system here";
    }
    const QString source = putReceipt(otherFs ? otherFsInbox() : diskInbox());
    const QString month = saveFolder() + u'/' + monthFolder();
    ASSERT_TRUE(QDir().mkpath(month));

    const QString target = getUniqueFilePath(month + u'/' + standardName());
    // Confirms that the plain name was free when it was tested. Without this the suffix seen later
    // could come from the name search and not from the move.
    ASSERT_EQ(target, month + u'/' + standardName());
    // Seed and size differ from those of the receipt, so an overwritten or swapped file shows up
    // in the snapshot comparison.
    const QByteArray intruder = receiptBytes(99, 4096);
    EXPECT_TRUE(writeNewFile(target, intruder));

    MoveOutcome outcome;
    QString notice;
    try {
        outcome = safelyMoveFile(source, target);
    } catch (const std::exception& failure) {
        notice = renameFailureNotice(failure);
    }
    FilingAttempt attempt;
    if (notice.isEmpty()) {
        // report expects a FilingAttempt, so one is put together by hand from the outcome of the
        // move. The shown name is the last component of the final path.
        attempt.result = FilingResult{outcome.targetPath,
                                      outcome.targetPath.section(u'/', -1),
                                      monthFolder(),
                                      outcome.sourceKept,
                                      false,
                                      {}};
        attempt.notice = userNotice(attempt);
    } else {
        attempt.notice = notice;
    }
    // Reported before the assertions, so that the outcome is handed over even when a fatal one
    // ends the test.
    report(otherFs ? QStringLiteral("target name taken before the move (copy fallback)")
                   : QStringLiteral("target name taken before the move (rename)"),
           attempt);

    const QString suffixed = QStringLiteral("20240501_1100_Amazon_2.pdf");
    ASSERT_TRUE(notice.isEmpty()) << notice.toStdString();
    EXPECT_EQ(outcome.targetPath, month + u'/' + suffixed);
    EXPECT_TREE(snapshotFiles(otherFs ? otherFsInbox() : diskInbox()), FileTree{});
    // Both files must exist with their own bytes: the intruder untouched under the plain name, the
    // receipt under the name ending in _2.
    EXPECT_TREE(snapshotFiles(saveFolder()),
                (FileTree{{targetRelative(), intruder}, {targetRelative(suffixed), m_receipt}}));
}

INSTANTIATE_TEST_SUITE_P(Faults, NameTakenMeanwhile, ::testing::Bool(), [](const auto& info) {
    return info.param ? "SourceOnOtherFileSystem" : "SourceOnSameFileSystem";
});

// The month folder exists but nothing can be created in it.
struct ReadOnlyMonthCase {
    // Serves as the test name suffix and as part of the reported case, so it must be a valid
    // GoogleTest name.
    const char* name;
    bool immutable; // else a read-only mount
    bool otherFs;
};

class ReadOnlyMonthFolder : public FilingFaults,
                            public ::testing::WithParamInterface<ReadOnlyMonthCase> {};

// Filing must fail with a notice and change nothing, whether the month folder is immutable or
// mounted read-only, and whether the move would be a rename or a copy.
TEST_P(ReadOnlyMonthFolder, RefusesAndLeavesTheSource) {
    const ReadOnlyMonthCase& c = GetParam();
    if (c.otherFs && !requireOtherFileSystem()) {
        GTEST_SKIP() << "/dev/shm is not a separate file system here";
    }
    const QString inbox = c.otherFs ? otherFsInbox() : diskInbox();
    const QString source = putReceipt(inbox);
    const QString month = saveFolder() + u'/' + monthFolder();
    ASSERT_TRUE(QDir().mkpath(month));
    // An older receipt makes the folder non-empty, so the final comparison also shows that
    // existing files survive the refusal. It has to be written before the folder is locked.
    const QByteArray earlier = receiptBytes(7, 2048);
    EXPECT_TRUE(writeNewFile(month + QStringLiteral("/20240430_500_楽天.pdf"), earlier));
    const FileTree saveBefore = snapshotFiles(saveFolder());

    QString whyNot;
    std::unique_ptr<ScopedImmutable> immutable;
    std::unique_ptr<ScopedMount> mount;
    if (c.immutable) {
        immutable = ScopedImmutable::set(month, &whyNot);
    } else {
        mount = ScopedMount::readOnlyBind(month, &whyNot);
    }
    if (!immutable && !mount) {
        GTEST_SKIP() << whyNot.toStdString();
    }

    const FilingAttempt attempt = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("read-only month folder (%1)").arg(QString::fromUtf8(c.name)), attempt);

    EXPECT_FALSE(attempt.result);
    EXPECT_TRUE(attempt.notice.startsWith(QStringLiteral("リネーム失敗: ")));
    // The notice must carry some text after the prefix. The wording is left open because it may
    // depend on the fault.
    EXPECT_GT(attempt.notice.size(), QStringLiteral("リネーム失敗: ").size());
    EXPECT_TREE(snapshotFiles(inbox), (FileTree{{QStringLiteral("scan.pdf"), m_receipt}}));
    EXPECT_TREE(snapshotFiles(saveFolder()), saveBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadOnlyMonthFolder,
    ::testing::Values(ReadOnlyMonthCase{"ImmutableSameFileSystem", true, false},
                      ReadOnlyMonthCase{"ImmutableOtherFileSystem", true, true},
                      ReadOnlyMonthCase{"ReadOnlyMountSameFileSystem", false, false},
                      ReadOnlyMonthCase{"ReadOnlyMountOtherFileSystem", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Filing has to create the save folder along with the month folder below it. The comparison of the
// debug lines requires exactly one creation message, naming the full month path.
TEST_F(FilingFaults, RemovedSaveFolderIsCreatedAgain) {
    const QString source = putReceipt(diskInbox());
    ASSERT_TRUE(QDir(saveFolder()).removeRecursively());

    const FilingAttempt attempt = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("save folder removed"), attempt);

    ASSERT_TRUE(attempt.result) << attempt.notice.toStdString();
    EXPECT_EQ(
        m_debug.startingWith(QStringLiteral("月別フォルダを作成: ")),
        QStringList{QStringLiteral("月別フォルダを作成: ") + saveFolder() + u'/' + monthFolder()});
    EXPECT_TREE(snapshotFiles(diskInbox()), FileTree{});
    EXPECT_TREE(snapshotFiles(saveFolder()), (FileTree{{targetRelative(), m_receipt}}));
}

// The save folder is a 1 MiB tmpfs, so the source is on another file system
// and the copy runs out of space.
struct FullCase {
    const char* name;
    qint64 receiptSize;
    qint64 fillerSize; // already in the save folder before filing
};

class FullFileSystem : public FilingFaults, public ::testing::WithParamInterface<FullCase> {};

// Running out of space must end in a refusal that keeps the source intact and leaves no truncated
// copy under any name in the save folder.
TEST_P(FullFileSystem, RefusesWithoutLeavingAPartialFile) {
    const FullCase& c = GetParam();
    QString whyNot;
    // Mounted before anything is written to the save folder, so that the filler takes up space on
    // the small file system and not in the folder underneath.
    const auto mount = ScopedMount::tmpfs(saveFolder(), 1024 * 1024, &whyNot);
    if (!mount) {
        GTEST_SKIP() << "cannot mount a small tmpfs: " << whyNot.toStdString();
    }
    const QString source = putReceipt(diskInbox(), 3, c.receiptSize);
    // Built by hand from what was written. It stays empty without a filler, and then the save
    // folder must hold no file at all after the refusal.
    FileTree saveBefore;
    if (c.fillerSize > 0) {
        const QByteArray filler = receiptBytes(11, c.fillerSize);
        EXPECT_TRUE(writeNewFile(saveFolder() + QStringLiteral("/filler.pdf"), filler));
        saveBefore[QStringLiteral("filler.pdf")] = filler;
    }

    const FilingAttempt attempt = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("save folder on a full file system (%1)").arg(QString::fromUtf8(c.name)),
           attempt);

    EXPECT_FALSE(attempt.result);
    EXPECT_TRUE(attempt.notice.startsWith(QStringLiteral("リネーム失敗: ")))
        << attempt.notice.toStdString();
    EXPECT_TREE(snapshotFiles(diskInbox()), (FileTree{{QStringLiteral("scan.pdf"), m_receipt}}));
    // The month folder may have been created; no file may be left in it.
    EXPECT_TREE(snapshotFiles(saveFolder()), saveBefore);
}

// In the first case 2 MiB cannot fit into 1 MiB even when it is empty. In the second the filler of
// 1,032,192 bytes leaves at most 16 KiB for a receipt of 64 KiB.
INSTANTIATE_TEST_SUITE_P(
    Faults, FullFileSystem,
    ::testing::Values(FullCase{"ReceiptLargerThanTheFileSystem", 2 * 1024 * 1024, 0},
                      FullCase{"AlreadyFull", 64 * 1024, 1024 * 1024 - 16 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// `taken` files of the same name (the plain name, then _2, _3, ...) exist.
class SameNameCollisions : public FilingFaults, public ::testing::WithParamInterface<int> {};

// With 5 names taken, the plain one and _2 to _5, the receipt becomes _6. With 99 taken it becomes
// _100, the last suffix allowed, and with 100 taken filing is refused.
TEST_P(SameNameCollisions, UseTheFirstFreeSuffixUpToHundred) {
    const int taken = GetParam();
    const QString month = saveFolder() + u'/' + monthFolder();
    FileTree saveBefore;
    for (int n = 1; n <= taken; ++n) {
        const QString name =
            n == 1 ? standardName() : QStringLiteral("20240501_1100_Amazon_%1.pdf").arg(n);
        // Seeds run from 1001 upwards, so the files differ from each other and from the receipt
        // with seed 1; overwriting any of them would be noticed.
        const QByteArray bytes = receiptBytes(1000 + static_cast<quint32>(n), 512);
        EXPECT_TRUE(writeNewFile(month + u'/' + name, bytes));
        saveBefore[monthFolder() + u'/' + name] = bytes;
    }
    const QString source = putReceipt(diskInbox());

    const FilingAttempt attempt = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("%1 files of the same name exist").arg(taken), attempt);

    if (taken < 100) {
        const QString expectedName = QStringLiteral("20240501_1100_Amazon_%1.pdf").arg(taken + 1);
        ASSERT_TRUE(attempt.result) << attempt.notice.toStdString();
        EXPECT_EQ(attempt.result->shownName, expectedName);
        EXPECT_TREE(snapshotFiles(diskInbox()), FileTree{});
        EXPECT_TREE(snapshotFiles(saveFolder()),
                    withFile(saveBefore, targetRelative(expectedName), m_receipt));
    } else {
        EXPECT_FALSE(attempt.result);
        EXPECT_EQ(
            attempt.notice,
            QStringLiteral("リネーム失敗: Exception: 100個以上の同名ファイルが既に存在します"));
        EXPECT_TREE(snapshotFiles(diskInbox()),
                    (FileTree{{QStringLiteral("scan.pdf"), m_receipt}}));
        EXPECT_TREE(snapshotFiles(saveFolder()), saveBefore);
    }
}

// 99 and 100 lie on either side of the limit: the last count that still succeeds and the first
// that is refused.
INSTANTIATE_TEST_SUITE_P(Faults, SameNameCollisions, ::testing::Values(1, 5, 99, 100));

// A download in progress on another file system: a separate process has
// written half the receipt and keeps the file open. Filing is refused and
// nothing is half-filed; once the writer has finished, filing files it all.
TEST_F(FilingFaults, SourceStillBeingWrittenByAnotherProcessIsNotHalfFiled) {
    if (!requireOtherFileSystem()) {
        GTEST_SKIP() << "/dev/shm is not a separate file system here";
    }
    const QByteArray receipt = receiptBytes(7, 6 * 1024 * 1024);
    const QString source = otherFsInbox() + QStringLiteral("/scan.pdf");
    // The halves are kept outside otherFsInbox, because the snapshot of that inbox must be empty
    // once the receipt has been filed.
    const QString half = diskRoot() + QStringLiteral("/first-half");
    const QString rest = diskRoot() + QStringLiteral("/second-half");
    ASSERT_TRUE(writeFile(half, receipt.left(receipt.size() / 2)));
    ASSERT_TRUE(writeFile(rest, receipt.mid(receipt.size() / 2)));
    // The writer copies the first half, then waits for a line on its input
    // before it writes the rest and closes the file.
    QProcess writer;
    // With sh -c the arguments after the script become $0, $1 and $2: the source and the two
    // halves. Descriptor 3 is opened once and stays open during the read, which is what keeps the
    // file in use while the first filing is tried.
    writer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 3>\"$0\"; cat \"$1\" >&3; read go; "
                                 "cat \"$2\" >&3; exec 3>&-"),
                  source, half, rest});
    ASSERT_TRUE(writer.waitForStarted());
    // Waits until the first 3 MiB have arrived, so the file has reached its half-written state
    // when filing starts. A new QFileInfo is made each round because an existing one may return a
    // cached size.
    while (QFileInfo(source).size() < receipt.size() / 2) {
        QThread::msleep(5);
    }

    const FilingAttempt early = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("source still being written by another process"), early);
    EXPECT_FALSE(early.result);
    EXPECT_TRUE(early.notice.startsWith(
        QStringLiteral("リネーム失敗: Exception: 元のファイルがまだ書き込み中")))
        << early.notice.toStdString();
    EXPECT_TREE(snapshotFiles(saveFolder()), FileTree{});

    // The newline completes the shell's read and lets it write the second half. Filing is tried
    // again only after the process has ended, when its descriptor is certainly closed.
    writer.write("go\n");
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(30000));
    const FilingAttempt later = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("the same source once written completely"), later);
    ASSERT_TRUE(later.result) << later.notice.toStdString();
    EXPECT_TREE(snapshotFiles(otherFsInbox()), FileTree{});
    EXPECT_TREE(snapshotFiles(saveFolder()), (FileTree{{targetRelative(), receipt}}));
}

// A month folder that is a link to a folder outside the save folder.
TEST_F(FilingFaults, LinkedMonthFolderOutsideTheSaveFolderIsRefused) {
    const QString source = putReceipt(diskInbox());
    const QString elsewhere = diskRoot() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(saveFolder() + QStringLiteral("/2024")));
    // The first argument is the folder pointed to, the second the link itself. Its parent 2024 has
    // to exist beforehand, since creating a link does not create folders.
    ASSERT_TRUE(QFile::link(elsewhere, saveFolder() + QStringLiteral("/2024/05")));

    const FilingAttempt attempt = fileDocumentAs(source, saveFolder());
    report(QStringLiteral("month folder linked outside the save folder"), attempt);

    EXPECT_FALSE(attempt.result);
    EXPECT_TRUE(attempt.notice.contains(QStringLiteral("保存先フォルダの外には保存できません")))
        << attempt.notice.toStdString();
    EXPECT_TREE(snapshotFiles(elsewhere), FileTree{});
    EXPECT_TREE(snapshotFiles(diskInbox()), (FileTree{{QStringLiteral("scan.pdf"), m_receipt}}));
}

} // namespace
} // namespace qm::testing
