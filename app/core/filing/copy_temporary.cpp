/*
 * Gives a copy a temporary file in the given folder, lets the caller fill it, and names it only on
 * publishing; a named temporary that was never published is deleted on destruction. An empty
 * m_path marks the nameless form, which is linked through its open handle, so the file must stay
 * open until then. A separate sweep deletes old leftovers by name pattern and age.
 */
#include "core/filing/copy_temporary.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/filing/free_file_name.h"
#include "core/filing/native_file_ops.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace qm::detail {
namespace {

// In seconds. Writing keeps a file's modification time recent, so this age keeps the sweep off
// copies still running in another process.
constexpr int staleAfterSeconds = 60 * 60;

QString shortTemporaryName() {
    // Zero-padded to eight lowercase digits, 0x1f giving "0000001f", because the sweep's pattern
    // accepts exactly that form.
    return QStringLiteral(".quillmarsh-%1.tmp")
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

FileSystemError creationError(const QString& source, const QString& target, const QString& reason) {
    return FileSystemError(
        QStringLiteral("Cannot copy file to '%1', path = '%2' (%3)").arg(target, source, reason),
        source);
}

} // namespace

CopyTemporary::CopyTemporary(const QString& folder, const QString& source, const QString& target)
    : m_source(source) {
    const int unnamed = native::createUnnamedFile(folder);
    if (unnamed >= 0) {
        // AutoCloseHandle passes the descriptor to m_file, whose close() then releases it.
        if (m_file.open(unnamed, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            return;
        }
#ifndef Q_OS_WIN
        ::close(unnamed);
#endif
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = folder + u'/' + shortTemporaryName();
        m_file.setFileName(path);
        if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            m_path = path;
            return;
        }
        // Another name helps only when this one was taken; a missing folder or denied access would
        // refuse each further attempt too.
        if (!native::nameIsTaken(path)) {
            break;
        }
    }
    throw creationError(source, target, m_file.errorString());
}

CopyTemporary::~CopyTemporary() {
    // Closed before removal because Windows can refuse to delete an open file.
    m_file.close();
    if (!m_published && !m_path.isEmpty()) {
        QFile::remove(m_path);
    }
}

QString CopyTemporary::publish(const QString& target, const QString& base) {
    QString candidate = target;
    for (int attempt = 0; attempt <= highestNameSuffix; ++attempt) {
        const native::RenameResult result =
            m_path.isEmpty() ? native::linkUnnamedFile(int(m_file.handle()), candidate)
                             : native::renameWithoutReplacing(m_path, candidate);
        switch (result.status) {
        case native::RenameStatus::Done:
            m_published = true;
            native::syncDirectory(candidate.left(candidate.lastIndexOf(u'/')));
            return candidate;
        case native::RenameStatus::TargetExists:
            // Looked up anew each round, since another process can take the name before it is
            // used: after "a.pdf" comes "a_2.pdf", then "a_3.pdf".
            candidate = firstUnoccupiedPath(base);
            break;
        case native::RenameStatus::Failed:
            throw creationError(m_source, target, result.error);
        }
    }
    throw AppException(allNamesTakenMessage());
}

void removeStaleTemporaries(const QString& folder) {
    static const QRegularExpression current(QStringLiteral(R"(^\.quillmarsh-[0-9a-f]{8}\.tmp$)"));
    static const QRegularExpression earlier(QStringLiteral(R"(^\..+\.pdf\.[0-9a-f]{1,8}\.part$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QDateTime cutOff = QDateTime::currentDateTimeUtc().addSecs(-staleAfterSeconds);
    // Hidden is needed because names starting with a dot are otherwise left out on Unix.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!current.match(name).hasMatch() && !earlier.match(name).hasMatch()) {
            continue;
        }
        const QString path = folder + u'/' + name;
        if (!native::isPlainFile(path) || QFileInfo(path).lastModified().toUTC() >= cutOff) {
            continue;
        }
        // An empty result means the file was removed; a failure is passed over and the loop goes
        // on.
        if (native::removeFile(path).isEmpty()) {
            debugLog(QStringLiteral("中断されたコピーの一時ファイルを削除: ") + path);
        }
    }
}

} // namespace qm::detail
