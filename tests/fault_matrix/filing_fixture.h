#pragma once

#include "core/filing/filing.h"
#include "file_tree.h"
#include "support/debug_lines.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace qm::testing {

// Everything one filing attempt showed: the result (on success) and the text
// of the notice the user would read.
struct FilingAttempt {
    std::optional<FilingResult> result;
    QString notice;
};

// A source folder on the disk the save folder is on, one on another file
// system (tmpfs at /dev/shm), and the save folder, all temporary.
class FilingFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // 20240501, 1100, Amazon: the file goes to 2024/05/20240501_1100_Amazon.pdf.
    static RenameValues standardValues();
    static QString standardName() { return QStringLiteral("20240501_1100_Amazon.pdf"); }
    static QString monthFolder() { return QStringLiteral("2024/05"); }

    QString diskInbox() const { return m_disk.path() + QStringLiteral("/inbox"); }
    QString otherFsInbox() const { return m_otherFs ? m_otherFs->path() : QString(); }
    QString saveFolder() const { return m_disk.path() + QStringLiteral("/save"); }
    QString diskRoot() const { return m_disk.path(); }

    // Skips the test unless /dev/shm is a file system of its own.
    bool requireOtherFileSystem();

    FilingAttempt fileDocumentAs(const QString& source, const QString& saveDirectory,
                                 const MoveOptions& options = {}) const;

    // Prints one line of the fault table: fault, what the user is told.
    static void report(const QString& fault, const FilingAttempt& attempt);

    DebugLines m_debug;

private:
    QTemporaryDir m_disk;
    std::unique_ptr<QTemporaryDir> m_otherFs;
};

// The success notice's two lines, or the failure notice.
QString userNotice(const FilingAttempt& attempt);

} // namespace qm::testing

// Equality of file trees with a readable listing on failure.
#define EXPECT_TREE(actual, expected)                                                              \
    EXPECT_TRUE((actual) == (expected))                                                            \
        << "files found:\n"                                                                        \
        << qm::testing::describe(actual).toStdString() << "files expected:\n"                      \
        << qm::testing::describe(expected).toStdString()
