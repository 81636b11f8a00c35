// The duplicate check against the save folder tree, with real PDFs, and the
// hash cache that keeps it fast.

#include "core/ledger/content_hash_cache.h"
#include "core/ledger/duplicate_finder.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using qm::testing::copyFile;
using qm::testing::readFile;
using qm::testing::writeFile;
using qm::testing::writeSimpleReceiptPdf;

namespace {

// The same bytes with one byte changed: same size, other content.
QByteArray withOneByteChanged(QByteArray bytes) {
    // Flipping one bit always gives a different byte, so the content is sure to change while the
    // size stays. `bytes` must not be empty.
    const qsizetype at = bytes.size() / 2;
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// Each test gets a save folder with two receipts of different sizes, an inbox for dropped files
// and a folder for the cache file. They are separate temporary folders, so a file in the inbox or
// the cache can never be found as part of the save folder.
class DuplicateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        m_stored = m_save.filePath(QStringLiteral("2024/05/20240501_1100_Amazon.pdf"));
        EXPECT_TRUE(writeSimpleReceiptPdf(m_stored, {QStringLiteral("Amazon 1,100円")}));
        EXPECT_TRUE(
            writeSimpleReceiptPdf(m_save.filePath(QStringLiteral("2024/06/20240601_500_B.pdf")),
                                  {QStringLiteral("B 500円")}));
    }
    QString cachePath() const { return m_config.filePath(QStringLiteral("content_hashes.json")); }

    QTemporaryDir m_save;
    QTemporaryDir m_inbox;
    QTemporaryDir m_config;
    QString m_stored;
};

TEST_F(DuplicateCheck, FindsAByteIdenticalFileUnderAnotherName) {
    const QString dropped = m_inbox.filePath(QStringLiteral("invoice-123.pdf"));
    EXPECT_TRUE(copyFile(m_stored, dropped));
    ContentHashCache cache(cachePath());
    // The match is given relative to the save folder, not as a full path.
    EXPECT_EQ(findStoredDuplicate(dropped, m_save.path(), cache),
              QStringLiteral("2024/05/20240501_1100_Amazon.pdf"));
}

TEST_F(DuplicateCheck, IgnoresADifferentFileOfTheSameSize) {
    const QString dropped = m_inbox.filePath(QStringLiteral("other.pdf"));
    EXPECT_TRUE(writeFile(dropped, withOneByteChanged(readFile(m_stored))));
    // Without equal sizes the test would pass for the wrong reason, as files of different sizes
    // are told apart without comparing their content.
    ASSERT_EQ(QFileInfo(dropped).size(), QFileInfo(m_stored).size());
    ContentHashCache cache(cachePath());
    EXPECT_FALSE(findStoredDuplicate(dropped, m_save.path(), cache));
}

TEST_F(DuplicateCheck, AFileInTheTreeIsNoDuplicateOfItself) {
    // Made without a path for a cache file, which is enough for looking up hashes within one run.
    ContentHashCache cache;
    // The search meets the very file it was asked about and must skip it. Once a true copy lies
    // beside it, that copy is the one found.
    EXPECT_FALSE(findStoredDuplicate(m_stored, m_save.path(), cache));
    EXPECT_TRUE(
        copyFile(m_stored, m_save.filePath(QStringLiteral("2024/07/20240701_1100_Amazon.pdf"))));
    EXPECT_EQ(findStoredDuplicate(m_stored, m_save.path(), cache),
              QStringLiteral("2024/07/20240701_1100_Amazon.pdf"));
}

TEST_F(DuplicateCheck, OnlyEqualSizesAreHashedAndTheCacheLivesOutsideTheSaveFolder) {
    const QString dropped = m_inbox.filePath(QStringLiteral("invoice.pdf"));
    EXPECT_TRUE(copyFile(m_stored, dropped));
    {
        ContentHashCache cache(cachePath());
        ASSERT_TRUE(findStoredDuplicate(dropped, m_save.path(), cache));
        // The other stored PDF has another size and was never read.
        EXPECT_EQ(cache.size(), 1);
    }
    // The test never calls save() itself; the cache file must be there once the cache has gone out
    // of scope.
    EXPECT_TRUE(QFileInfo::exists(cachePath()));
    // Hidden entries are listed too, so a cache file with a leading dot would be noticed.
    const QStringList inSaveFolder =
        QDir(m_save.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(inSaveFolder, QStringList{QStringLiteral("2024")});
}

TEST_F(DuplicateCheck, ACachedHashIsUsedOnlyWhileSizeAndTimeMatch) {
    const QFileInfo info(m_stored);
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    {
        ContentHashCache cache(cachePath());
        // Nothing is cached yet, so the file is read and its hash is kept together with this size
        // and time.
        EXPECT_EQ(cache.hashOf(m_stored, info.size(), modified), sha256OfFile(m_stored));
        cache.save();
    }
    // Rewrite the file with other bytes of the same size but keep its time:
    // the cache answers with the old hash, which shows it was not read again.
    const QByteArray original = readFile(m_stored);
    EXPECT_TRUE(writeFile(m_stored, withOneByteChanged(original)));
    QFile file(m_stored);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Rewriting the file changed its time. With the old time put back, size and time match the
    // cached entry again although the content does not.
    ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(modified),
                                 QFileDevice::FileModificationTime));
    file.close();

    // A new object filled from the disk, so this also shows that the time and the hash survive
    // saving and loading.
    ContentHashCache reloaded(cachePath());
    reloaded.load();
    EXPECT_EQ(reloaded.hashOf(m_stored, info.size(), modified),
              QCryptographicHash::hash(original, QCryptographicHash::Sha256));
    // Another modification time: read again.
    EXPECT_EQ(reloaded.hashOf(m_stored, info.size(), modified + 1000), sha256OfFile(m_stored));
}

TEST_F(DuplicateCheck, ADamagedCacheFileIsRebuilt) {
    EXPECT_TRUE(writeFile(cachePath(), "{not json"));
    ContentHashCache cache(cachePath());
    cache.load();
    // Text that cannot be parsed leaves the cache empty and is no error. The search below works as
    // usual and fills it again.
    EXPECT_EQ(cache.size(), 0);
    const QString dropped = m_inbox.filePath(QStringLiteral("invoice.pdf"));
    EXPECT_TRUE(copyFile(m_stored, dropped));
    EXPECT_TRUE(findStoredDuplicate(dropped, m_save.path(), cache));
    // A second cache reads the file back, which shows that the damaged text was replaced by a
    // valid entry.
    ContentHashCache reloaded(cachePath());
    reloaded.load();
    EXPECT_EQ(reloaded.size(), 1);
}

TEST_F(DuplicateCheck, ACacheThatIsNoPlainFileIsNeitherReadNorWrittenThrough) {
    const QString dropped = m_inbox.filePath(QStringLiteral("invoice.pdf"));
    EXPECT_TRUE(copyFile(m_stored, dropped));
    // A named pipe would block the read; a link to a device would be read
    // without end, and saving through a link would replace its target.
    ASSERT_EQ(::mkfifo(QFile::encodeName(cachePath()).constData(), 0600), 0);
    ContentHashCache piped(cachePath());
    piped.load(); // returns at once instead of waiting for a writer
    EXPECT_TRUE(findStoredDuplicate(dropped, m_save.path(), piped));
    piped.save();
    // Still not a regular file after load() and save(): saving has not put a cache file in place
    // of the pipe.
    EXPECT_FALSE(QFileInfo(cachePath()).isFile());
    ASSERT_TRUE(QFile::remove(cachePath()));

    const QString target = m_config.filePath(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(writeFile(target, "keep me"));
    // /dev/zero never ends, so reading through this link would not return.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cachePath()));
    ContentHashCache zeros(cachePath());
    zeros.load();
    EXPECT_EQ(zeros.size(), 0);
    ASSERT_TRUE(QFile::remove(cachePath()));
    ASSERT_TRUE(QFile::link(target, cachePath()));
    ContentHashCache linked(cachePath());
    linked.load();
    EXPECT_TRUE(findStoredDuplicate(dropped, m_save.path(), linked));
    linked.save();
    // The search gave the cache something to save, yet the file behind the link keeps its content.
    EXPECT_EQ(readFile(target), "keep me");
}

TEST_F(DuplicateCheck, GroupsOfIdenticalDocuments) {
    EXPECT_TRUE(
        copyFile(m_stored, m_save.filePath(QStringLiteral("2024/05/20240501_1100_Amazon_2.pdf"))));
    EXPECT_TRUE(
        copyFile(m_stored, m_save.filePath(QStringLiteral("2023/01/20230101_1100_Amazon.pdf"))));
    // Same size but one byte different, so it gets hashed like the others and must still stay out
    // of the group.
    EXPECT_TRUE(writeFile(m_save.filePath(QStringLiteral("2024/05/20240502_1100_Other.pdf")),
                          withOneByteChanged(readFile(m_stored))));
    ContentHashCache cache(cachePath());
    const QList<QStringList> groups = findDuplicateGroups(m_save.path(), cache);
    ASSERT_EQ(groups.size(), 1);
    // Ordered by path, with the original and its copies on an equal footing in a single group.
    EXPECT_EQ(groups[0], (QStringList{QStringLiteral("2023/01/20230101_1100_Amazon.pdf"),
                                      QStringLiteral("2024/05/20240501_1100_Amazon.pdf"),
                                      QStringLiteral("2024/05/20240501_1100_Amazon_2.pdf")}));
    // Entries of files that went away are dropped from the cache.
    QFile::remove(m_save.filePath(QStringLiteral("2023/01/20230101_1100_Amazon.pdf")));
    const qsizetype before = cache.size();
    findDuplicateGroups(m_save.path(), cache);
    // The second search drops exactly the entry of the removed file; the remaining files are
    // unchanged and keep theirs.
    EXPECT_EQ(cache.size(), before - 1);
}

// A folder of the tree that cannot be listed is named, wherever it lies, and
// the hashes of the files in it stay cached: they are still there.
TEST_F(DuplicateCheck, FoldersThatCannotBeListedAreNamedAndKeepTheirCacheEntries) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not hold for root";
    }
    const QString hidden = m_save.filePath(QStringLiteral("2024/06/20240601_1100_Amazon.pdf"));
    const QString deeper = m_save.filePath(QStringLiteral("archive/old/20230101_1100_Amazon.pdf"));
    EXPECT_TRUE(copyFile(m_stored, hidden));
    EXPECT_TRUE(copyFile(m_stored, deeper));
    ContentHashCache cache(cachePath());
    QStringList unreadable;
    ASSERT_EQ(findDuplicateGroups(m_save.path(), cache, &unreadable).size(), 1);
    EXPECT_TRUE(unreadable.isEmpty());
    // Counted while every folder can still be read; the same number must be left at the end.
    const qsizetype cached = cache.size();

    const QString june = m_save.filePath(QStringLiteral("2024/06"));
    const QString old = m_save.filePath(QStringLiteral("archive/old"));
    // Without any permission the folder cannot be listed, so the copy in it looks much like a file
    // that was deleted.
    ASSERT_TRUE(QFile::setPermissions(june, {}));
    ASSERT_TRUE(QFile::setPermissions(old, {}));
    const QList<QStringList> groups = findDuplicateGroups(m_save.path(), cache, &unreadable);
    // Permissions are given back before the checks, so that the temporary folders can be removed
    // even if a check fails.
    const auto open = QFileDevice::Permissions(0x7700);
    QFile::setPermissions(june, open);
    QFile::setPermissions(old, open);

    // Two of the three copies are out of reach, which leaves the stored receipt without a partner
    // and so without a group.
    EXPECT_TRUE(groups.isEmpty()) << groups.value(0).join(u' ').toStdString();
    // Both folders are named relative to the save folder, including the one that lies below
    // another folder that can be read.
    EXPECT_EQ(unreadable, (QStringList{QStringLiteral("2024/06"), QStringLiteral("archive/old")}));
    EXPECT_EQ(cache.size(), cached);
}

} // namespace
