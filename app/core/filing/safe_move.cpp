#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/filing/filing.h"
#include "core/filing/free_file_name.h"
#include "core/filing/native_file_ops.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace qm {
namespace {

constexpr int deleteAttempts = 5;
constexpr qint64 copyChunkSize = 1 << 20;

QString folderOf(const QString& path) {
    return path.left(path.lastIndexOf(u'/'));
}
QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

AppException copyFailed() {
    return AppException(QStringLiteral("コピーに失敗しました"));
}

FileSystemError copyError(const QString& source, const QString& target, const QString& reason) {
    return FileSystemError(
        QStringLiteral("Cannot copy file to '%1', path = '%2' (%3)").arg(target, source, reason),
        source);
}

// Renames without replacing. When the name is taken meanwhile, moves on to
// the next free variant of `base`. Returns the final path, or nullopt with
// `error` set when the file system refused the rename for another reason.
std::optional<QString> renameToFreeName(const QString& from, QString target, const QString& base,
                                        QString& error) {
    for (int attempt = 0; attempt <= detail::highestNameSuffix; ++attempt) {
        const native::RenameResult result = native::renameWithoutReplacing(from, target);
        switch (result.status) {
        case native::RenameStatus::Done:
            native::syncDirectory(folderOf(target));
            return target;
        case native::RenameStatus::TargetExists:
            target = detail::firstUnoccupiedPath(base);
            break;
        case native::RenameStatus::Failed:
            error = result.error;
            return std::nullopt;
        }
    }
    throw AppException(detail::allNamesTakenMessage());
}

// Creates an empty file of a fresh name beside the target; it is not visible
// under the final name until all bytes are in.
QString createTemporarySibling(const QString& source, const QString& target, QFile& file) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = folderOf(target) + QStringLiteral("/.") + fileNameOf(target) + u'.' +
                             QString::number(QRandomGenerator::global()->generate(), 16) +
                             QStringLiteral(".part");
        file.setFileName(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return path;
        }
        if (native::nameIsTaken(path)) {
            continue;
        }
        break;
    }
    throw copyError(source, target, file.errorString());
}

// False when the data could not be handed to the disk.
bool flushToDisk(QFile& file) {
    if (!file.flush()) {
        return false;
    }
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Copies source into `out`; returns the number of bytes copied.
qint64 copyContent(const QString& source, const QString& target, QFile& in, QFile& out) {
    qint64 total = 0;
    while (true) {
        const QByteArray chunk = in.read(copyChunkSize);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) {
                throw copyError(source, target, in.errorString());
            }
            return total;
        }
        // A short write is no error by itself; writing the rest reports why
        // (disk full, file too large).
        for (qint64 written = 0; written < chunk.size();) {
            const qint64 n = out.write(chunk.constData() + written, chunk.size() - written);
            if (n <= 0) {
                throw copyError(source, target, out.errorString());
            }
            written += n;
        }
        total += chunk.size();
    }
}

bool sameContent(const QString& first, const QString& second) {
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) {
        return false;
    }
    while (true) {
        const QByteArray chunkA = a.read(copyChunkSize);
        const QByteArray chunkB = b.read(copyChunkSize);
        if (chunkA != chunkB || a.error() != QFileDevice::NoError ||
            b.error() != QFileDevice::NoError) {
            return false;
        }
        if (chunkA.isEmpty()) {
            return true;
        }
    }
}

// Removes the temporary copy unless it has been published.
struct TemporaryCopy {
    QString path;
    bool published = false;
    ~TemporaryCopy() {
        if (!published && !path.isEmpty()) {
            QFile::remove(path);
        }
    }
};

// The copy fallback: write a temporary copy beside the target, check every
// byte against the source, then rename it to a free name without replacing.
// Returns the final path and the size of the copy.
std::pair<QString, qint64> copyIntoPlace(const QString& source, const QString& target,
                                         const QString& base) {
    QFile in(source);
    if (native::probeEntry(source) == native::EntryKind::Other) {
        throw copyError(source, target, QStringLiteral("OS Error: not a file"));
    }
    if (!in.open(QIODevice::ReadOnly)) {
        throw copyError(source, target, in.errorString());
    }
    QFile out;
    TemporaryCopy temporary{createTemporarySibling(source, target, out)};
    const qint64 copiedBytes = copyContent(source, target, in, out);
    const bool flushed = flushToDisk(out);
    const QString flushError = flushed ? QString() : native::lastOsError();
    out.close();
    if (out.error() != QFileDevice::NoError) {
        throw copyError(source, target, out.errorString());
    }
    if (!flushed) {
        throw copyError(source, target, flushError);
    }
    QFile::setPermissions(temporary.path, in.permissions());
    in.close();
    if (!sameContent(source, temporary.path)) {
        throw copyFailed();
    }
    QString error;
    const std::optional<QString> published = renameToFreeName(temporary.path, target, base, error);
    if (!published) {
        throw copyError(source, target, error);
    }
    temporary.published = true;
    return {*published, copiedBytes};
}

// Five attempts, 200 ms apart. Returns false when the source stays.
bool deleteSource(const QString& source, const MoveOptions& options) {
    for (int attempt = 1; attempt <= deleteAttempts; ++attempt) {
        const QString error = native::removeFile(source);
        if (error.isEmpty()) {
            return true;
        }
        debugLog(QStringLiteral("元ファイル削除リトライ ") + QString::number(attempt) +
                 QStringLiteral("/5: ") +
                 QStringLiteral("Cannot delete file, path = '%1' (%2)").arg(source, error));
        if (attempt < deleteAttempts) {
            std::this_thread::sleep_for(options.deleteRetryPause);
        }
    }
    debugLog(
        QStringLiteral("警告: コピーは完了したが元ファイルの削除に失敗したため、そのまま残す: ") +
        source);
    return false;
}

} // namespace

MoveOutcome safelyMoveFile(const QString& source, const QString& target,
                            const MoveOptions& options) {
    const QString base = options.freeNameBase.isEmpty() ? target : options.freeNameBase;

    QString renameFailure;
    if (native::isPlainFile(source) || !native::nameIsTaken(source)) {
        if (const auto moved = renameToFreeName(source, target, base, renameFailure)) {
            return MoveOutcome{*moved, false, false};
        }
    } else {
        // Folders and symbolic links are never renamed into the save folder;
        // the copy below files the content a link points to.
        renameFailure = QStringLiteral("OS Error: not a plain file");
    }
    debugLog(QStringLiteral("rename失敗、copy+deleteにフォールバック: ") +
             QStringLiteral("Cannot rename file to '%1', path = '%2' (%3)")
                 .arg(target, source, renameFailure));

    const auto [copiedTo, copiedBytes] = copyIntoPlace(source, target, base);
    if (native::probeEntry(copiedTo) != native::EntryKind::File ||
        QFileInfo(copiedTo).size() != copiedBytes) {
        throw copyFailed();
    }
    const bool sourceDeleted = deleteSource(source, options);
    return MoveOutcome{copiedTo, true, !sourceDeleted};
}

} // namespace qm
