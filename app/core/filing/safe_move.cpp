#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/filing/copy_temporary.h"
#include "core/filing/filing.h"
#include "core/filing/free_file_name.h"
#include "core/filing/native_file_ops.h"

#include <QFile>
#include <QFileInfo>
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

AppException copyFailed() {
    return AppException(QStringLiteral("コピーに失敗しました"));
}

// A browser or scanner may still be writing the dropped file; a copy taken now
// would hold only its first part.
AppException sourceStillBeingWritten(const QString& source) {
    return AppException(
        QStringLiteral("元のファイルがまだ書き込み中か、コピー中に変更されました。"
                       "書き込みが終わってから、もう一度読み込んで確定してください: ") +
        source);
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

// Reads the source again from its path and the copy from its start.
bool sameContent(const QString& source, QFile& copy) {
    QFile a(source);
    if (!a.open(QIODevice::ReadOnly) || a.size() != copy.size() || !copy.seek(0)) {
        return false;
    }
    while (true) {
        const QByteArray chunkA = a.read(copyChunkSize);
        const QByteArray chunkB = copy.read(copyChunkSize);
        if (chunkA != chunkB || a.error() != QFileDevice::NoError ||
            copy.error() != QFileDevice::NoError) {
            return false;
        }
        if (chunkA.isEmpty()) {
            return true;
        }
    }
}

// The source as it was when its copy began. It counts as unchanged while no
// process holds it open for writing and its size, modification time and
// identity are those seen at the start.
class SourceWatch {
public:
    SourceWatch(const QString& path, QFile& opened)
        : m_path(path), m_opened(opened),
          m_atStart(native::stateOfOpenFile(int(opened.handle()), path)) {}

    bool unchanged() const {
        return m_atStart.size >= 0 && !native::isOpenForWriting(int(m_opened.handle())) &&
               native::stateOfOpenFile(int(m_opened.handle()), m_path) == m_atStart &&
               native::stateOfPath(m_path) == m_atStart;
    }

private:
    QString m_path;
    QFile& m_opened;
    native::FileState m_atStart;
};

struct CopyResult {
    QString path;
    qint64 size = 0;
};

// The copy fallback: write a temporary copy beside the target, check every
// byte against the source and that the source did not change meanwhile, then
// give the copy a free name without replacing anything.
CopyResult copyIntoPlace(const QString& source, const QString& target, const QString& base,
                         const MoveOptions& options, QFile& in, const SourceWatch& watch) {
    if (!watch.unchanged()) {
        throw sourceStillBeingWritten(source);
    }
    detail::CopyTemporary temporary(folderOf(target), source, target);
    QFile& out = temporary.file();
    const qint64 copiedBytes = copyContent(source, target, in, out);
    if (!flushToDisk(out)) {
        throw copyError(source, target, native::lastOsError());
    }
    out.setPermissions(in.permissions());
    if (options.stepReached) {
        options.stepReached(MoveStep::Copied);
    }
    if (!watch.unchanged()) {
        throw sourceStillBeingWritten(source);
    }
    if (!sameContent(source, out)) {
        throw copyFailed();
    }
    return CopyResult{temporary.publish(target, base), copiedBytes};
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

// The source opened for reading, after it is checked to be a file (a named
// pipe or a device is refused before it is opened).
void openSource(const QString& source, const QString& target, QFile& in) {
    if (native::probeEntry(source) == native::EntryKind::Other) {
        throw copyError(source, target, QStringLiteral("OS Error: not a file"));
    }
    if (!in.open(QIODevice::ReadOnly)) {
        throw copyError(source, target, in.errorString());
    }
}

// After the new file got its name at `published`: the source goes (when
// `removeSource`), unless it was written to meanwhile, when the new file
// holds what the source was and the source what it became; the user decides.
MoveOutcome settleSource(const QString& source, const QString& published, QFile& in,
                         const SourceWatch& watch, const MoveOptions& options, bool removeSource) {
    if (options.stepReached) {
        options.stepReached(MoveStep::Published);
    }
    if (!watch.unchanged()) {
        debugLog(QStringLiteral("警告: コピー後に元ファイルが変更されたため、元ファイルを残す: ") +
                 source);
        MoveOutcome outcome{published, true, true};
        outcome.sourceChanged = true;
        return outcome;
    }
    in.close();
    if (!removeSource) {
        return MoveOutcome{published, true, false};
    }
    const bool sourceDeleted = deleteSource(source, options);
    return MoveOutcome{published, true, !sourceDeleted};
}

MoveOutcome copyThenDelete(const QString& source, const QString& target, const QString& base,
                           const MoveOptions& options) {
    QFile in(source);
    openSource(source, target, in);
    const SourceWatch watch(source, in);
    const CopyResult copy = copyIntoPlace(source, target, base, options, in, watch);
    if (native::probeEntry(copy.path) != native::EntryKind::File ||
        QFileInfo(copy.path).size() != copy.size) {
        throw copyFailed();
    }
    return settleSource(source, copy.path, in, watch, options, true);
}

} // namespace

MoveOutcome safelyMoveFile(const QString& source, const QString& target,
                           const MoveOptions& options) {
    const QString base = options.freeNameBase.isEmpty() ? target : options.freeNameBase;
    detail::removeStaleTemporaries(folderOf(target));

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
    return copyThenDelete(source, target, base, options);
}

MoveOutcome convertIntoPlace(const QString& source, const QString& target,
                             const ConvertOptions& convert, const MoveOptions& options) {
    const QString base = options.freeNameBase.isEmpty() ? target : options.freeNameBase;
    detail::removeStaleTemporaries(folderOf(target));
    QFile in(source);
    openSource(source, target, in);
    const SourceWatch watch(source, in);
    if (!watch.unchanged()) {
        throw sourceStillBeingWritten(source);
    }
    const QByteArray original = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        throw copyError(source, target, in.errorString());
    }
    const QByteArray converted = convert.convert(original);

    detail::CopyTemporary temporary(folderOf(target), source, target);
    QFile& out = temporary.file();
    if (out.write(converted) != converted.size() || !flushToDisk(out)) {
        throw copyError(source, target, out.errorString());
    }
    if (options.stepReached) {
        options.stepReached(MoveStep::Copied);
    }
    // What reached the disk is read back before it gets a name.
    if (!out.seek(0) || out.readAll() != converted) {
        throw copyFailed();
    }
    if (!watch.unchanged()) {
        throw sourceStillBeingWritten(source);
    }
    const QString published = temporary.publish(target, base);
    return settleSource(source, published, in, watch, options, convert.removeSource);
}

} // namespace qm
