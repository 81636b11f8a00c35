// Undo of a filing: the document goes back to where it came from, never over
// another file, across file systems too; the usage count is taken back.

#include "core/base/errors.h"
#include "core/filing/filing.h"
#include "core/filing/undo_filing.h"
#include "core/vendors/vendor_history.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using qm::testing::onDifferentFileSystems;
using qm::testing::readFile;
using qm::testing::writeFile;
using qm::testing::writeSimpleReceiptPdf;

namespace {

// The pause between attempts to delete is cut to a millisecond so that retries do not slow the
// tests down.
MoveOptions fastRetries() {
    MoveOptions options;
    options.deleteRetryPause = std::chrono::milliseconds(1);
    return options;
}

class UndoFiling : public ::testing::Test {
protected:
    // Files the PDF at `source` like the confirm button and returns the record.
    FiledDocument file(const QString& source) {
        // The values are the same on each call, so tests differ only in the source path and in
        // what happens to the folders between filing and undo.
        const RenameValues values{
            QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("Amazon"), {}};
        const FilingResult result = fileDocument(
            {source, m_save.path(), values, suggestedFileName(values), {}}, fastRetries());
        // This record is all that undo receives about the filing: where the document was, where it
        // went and where an original was kept.
        return FiledDocument{source, result.targetPath, result.keptOriginalPath};
    }

    // GoogleTest builds a new fixture for each test, so both folders start empty and no name is
    // taken by an earlier test. They are deleted with the fixture.
    QTemporaryDir m_save;
    QTemporaryDir m_inbox;
};

TEST_F(UndoFiling, PutsTheDocumentBackWhereItCameFrom) {
    const QString source = m_inbox.filePath(QStringLiteral("受信/invoice.pdf"));
    EXPECT_TRUE(writeSimpleReceiptPdf(source, {QStringLiteral("Amazon 1,100円")}));
    // Read before filing, because filing moves the document away from this path.
    const QByteArray bytes = readFile(source);
    const FiledDocument filed = file(source);
    // Undo takes a different route when something is still at the source path, so the plain case
    // needs it to be free.
    ASSERT_FALSE(QFileInfo::exists(source));

    const UndoOutcome outcome = undoFiling(filed, fastRetries());
    EXPECT_EQ(outcome.restoredPath, source);
    EXPECT_FALSE(outcome.copied);
    EXPECT_EQ(readFile(source), bytes);
    EXPECT_FALSE(QFileInfo::exists(filed.filedPath));
}

TEST_F(UndoFiling, UsesTheNextFreeNameWhenTheOriginalNameWasTaken) {
    const QString source = m_inbox.filePath(QStringLiteral("invoice.pdf"));
    EXPECT_TRUE(writeSimpleReceiptPdf(source, {QStringLiteral("first")}));
    const QByteArray bytes = readFile(source);
    const FiledDocument filed = file(source);
    EXPECT_TRUE(
        writeSimpleReceiptPdf(source, {QStringLiteral("a new download under the same name")}));
    // The second PDF has other text and so other bytes. With identical bytes, undo would see the
    // original still in place and remove the filed copy instead of restoring under a new name.
    const QByteArray newcomer = readFile(source);

    const UndoOutcome outcome = undoFiling(filed, fastRetries());
    // The first alternative name carries the number 2, not 1.
    EXPECT_EQ(outcome.restoredPath, m_inbox.filePath(QStringLiteral("invoice_2.pdf")));
    EXPECT_EQ(readFile(outcome.restoredPath), bytes);
    EXPECT_EQ(readFile(source), newcomer); // never overwritten
    EXPECT_FALSE(QFileInfo::exists(filed.filedPath));
}

TEST_F(UndoFiling, CopiesBackAcrossFileSystems) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/quillmarsh-undo-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    // On a single file system a plain move would do and `copied` would stay false, so the test has
    // nothing to check there and is skipped.
    if (!onDifferentFileSystems(shm.path(), m_save.path())) {
        GTEST_SKIP() << "/dev/shm is on the same file system as the temporary folder";
    }
    const QString source = shm.filePath(QStringLiteral("invoice.pdf"));
    EXPECT_TRUE(writeSimpleReceiptPdf(source, {QStringLiteral("on another file system")}));
    const QByteArray bytes = readFile(source);
    const FiledDocument filed = file(source);
    ASSERT_FALSE(QFileInfo::exists(source));

    // Taken meanwhile as well: the copy goes to the free name.
    EXPECT_TRUE(writeFile(source, "someone else's file"));
    // Covers two conditions in one call: the way back needs a copy, and the original name is
    // occupied by a file with different content.
    const UndoOutcome outcome = undoFiling(filed, fastRetries());
    EXPECT_TRUE(outcome.copied);
    EXPECT_EQ(outcome.restoredPath, shm.filePath(QStringLiteral("invoice_2.pdf")));
    EXPECT_EQ(readFile(outcome.restoredPath), bytes);
    EXPECT_EQ(readFile(source), QByteArray("someone else's file"));
    EXPECT_FALSE(QFileInfo::exists(filed.filedPath));
    // No temporary copy is left behind.
    EXPECT_EQ(qm::testing::folderEntries(shm.path()),
              (QStringList{QStringLiteral("invoice.pdf"), QStringLiteral("invoice_2.pdf")}));
}

TEST_F(UndoFiling, RemovesTheFiledCopyWhenTheOriginalWasNeverDeleted) {
    const QString source = m_inbox.filePath(QStringLiteral("invoice.pdf"));
    EXPECT_TRUE(writeSimpleReceiptPdf(source, {QStringLiteral("kept")}));
    const QByteArray bytes = readFile(source);
    const FiledDocument filed = file(source);
    EXPECT_TRUE(writeFile(source, bytes)); // as after a copy whose source could not be deleted

    const UndoOutcome outcome = undoFiling(filed, fastRetries());
    // Nothing is moved here: the source already holds the same bytes, so undo reports it as the
    // restored path and deletes only the filed copy.
    EXPECT_TRUE(outcome.removedDuplicate);
    EXPECT_EQ(outcome.restoredPath, source);
    EXPECT_FALSE(QFileInfo::exists(filed.filedPath));
    // Tells this case from a taken name, where the document would have come back as invoice_2.pdf
    // beside the source.
    EXPECT_FALSE(QFileInfo::exists(m_inbox.filePath(QStringLiteral("invoice_2.pdf"))));
}

TEST_F(UndoFiling, KeepsTheDocumentFiledWhenItCannotGoBack) {
    const QString source = m_inbox.filePath(QStringLiteral("gone/invoice.pdf"));
    EXPECT_TRUE(writeSimpleReceiptPdf(source, {QStringLiteral("x")}));
    const FiledDocument filed = file(source);
    // Removes the folder itself, not just the file. Undo does not create it again but throws.
    ASSERT_TRUE(QDir(m_inbox.filePath(QStringLiteral("gone"))).removeRecursively());
    // Caught by hand rather than with EXPECT_THROW because the message is checked too. Only its
    // fixed beginning is compared.
    try {
        undoFiling(filed, fastRetries());
        FAIL() << "undo into a removed folder succeeded";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("元のフォルダが見つかりません: ")));
    }
    // A failed undo must leave the filed document in place, since it is the only copy at this
    // point.
    EXPECT_TRUE(QFileInfo::exists(filed.filedPath));

    // Now the filed document is missing as well as the folder, so there is nothing left to put
    // back, and undo must still report this by throwing.
    QFile::remove(filed.filedPath);
    EXPECT_THROW(undoFiling(filed, fastRetries()), AppException);
}

TEST(VendorHistoryRetract, TakesBackTheCountAndTheEarlierTime) {
    VendorUsageHistory history;
    const QDateTime first = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
    const QDateTime second = QDateTime(QDate(2024, 5, 2), QTime(11, 0));
    history.add(QStringLiteral("Amazon"), first);
    // A second vendor, so that something remains to be counted once Amazon's record is gone.
    history.add(QStringLiteral("楽天"), first);
    // Dereferencing the pointer copies the record, so the snapshot keeps count 1 and the first
    // time while the next add changes the stored one.
    const std::optional<detail::VendorHistory> before = *history.find(QStringLiteral("Amazon"));
    history.add(QStringLiteral("Amazon"), second);

    // The count could simply go from 2 to 1, but the earlier time cannot be worked out from the
    // current record. The caller therefore passes in the state from before the use being taken
    // back.
    EXPECT_TRUE(history.retract(QStringLiteral("Amazon"), before));
    EXPECT_EQ(history.find(QStringLiteral("Amazon"))->count, 1);
    EXPECT_EQ(history.find(QStringLiteral("Amazon"))->lastUsed, first);

    // The last use of a vendor removes its record; the order of the rest stays.
    EXPECT_TRUE(history.retract(QStringLiteral("Amazon"), std::nullopt));
    EXPECT_EQ(history.find(QStringLiteral("Amazon")), nullptr);
    EXPECT_EQ(history.counts().size(), 1);
    // A vendor without a record is reported by the return value, not by an exception.
    EXPECT_FALSE(history.retract(QStringLiteral("unknown"), std::nullopt));
}

} // namespace
