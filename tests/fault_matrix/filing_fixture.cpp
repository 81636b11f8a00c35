/*
 * Runs one filing of a source document in temporary folders and turns what came of it into text.
 * SetUp makes the inbox and save folders on one disk and tries for a further folder on another
 * file system. fileDocumentAs then files with the standard values and catches a thrown failure, so
 * success and refusal both come back as a FilingAttempt with its notice filled in, ready for
 * report.
 */
#include "filing_fixture.h"

#include "support/files.h"

#include <QDir>
#include <iostream>

namespace qm::testing {

void FilingFixture::SetUp() {
    ASSERT_TRUE(m_disk.isValid());
    ASSERT_TRUE(QDir().mkpath(diskInbox()));
    ASSERT_TRUE(QDir().mkpath(saveFolder()));
    if (QDir(QStringLiteral("/dev/shm")).exists()) {
        m_otherFs = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/qm-fault-XXXXXX"));
        // A folder on the same file system as m_disk could be renamed across without a copy, so it
        // is dropped. The null pointer is what requireOtherFileSystem() goes by.
        if (!m_otherFs->isValid() || sameFileSystem(m_otherFs->path(), m_disk.path())) {
            m_otherFs.reset();
        }
    }
}

RenameValues FilingFixture::standardValues() {
    return {QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("Amazon"), {}};
}

bool FilingFixture::requireOtherFileSystem() {
    return m_otherFs != nullptr;
}

FilingAttempt FilingFixture::fileDocumentAs(const QString& source, const QString& saveDirectory,
                                            const MoveOptions& options) const {
    FilingRequest request;
    request.sourcePath = source;
    request.saveDirectory = saveDirectory;
    request.values = standardValues();
    request.fileName = suggestedFileName(request.values);
    FilingAttempt attempt;
    try {
        attempt.result = fileDocument(request, options);
    } catch (const std::exception& failure) {
        // result stays empty on this path, which is how userNotice and report recognise a refusal.
        attempt.notice = renameFailureNotice(failure);
        return attempt;
    }
    // Must follow the assignment of result: with an empty result userNotice would only hand back
    // the still empty notice.
    attempt.notice = userNotice(attempt);
    return attempt;
}

QString userNotice(const FilingAttempt& attempt) {
    if (!attempt.result) {
        return attempt.notice;
    }
    return attempt.result->shownName + QStringLiteral(" として保存しました! / 保存先: ") +
           attempt.result->subPath + u'/';
}

void FilingFixture::report(const QString& fault, const FilingAttempt& attempt) {
    const QString outcome = attempt.result
                                ? (attempt.result->sourceKept ? QStringLiteral("filed, source kept")
                                                              : QStringLiteral("filed"))
                                : QStringLiteral("refused");
    ::testing::Test::RecordProperty("notice", attempt.notice.toStdString());
    std::cout << "[fault] " << fault.toStdString() << " | " << outcome.toStdString() << " | "
              << attempt.notice.toStdString() << std::endl;
}

} // namespace qm::testing
