#include "core/filing/undo_filing.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/filing/native_file_ops.h"

#include <QFile>
#include <QFileInfo>

namespace qm {
namespace {

constexpr qint64 compareChunkSize = 1 << 20;

bool sameContent(const QString& first, const QString& second) {
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) {
        return false;
    }
    while (true) {
        const QByteArray chunkA = a.read(compareChunkSize);
        const QByteArray chunkB = b.read(compareChunkSize);
        if (chunkA != chunkB || a.error() != QFileDevice::NoError ||
            b.error() != QFileDevice::NoError) {
            return false;
        }
        if (chunkA.isEmpty()) {
            return true;
        }
    }
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace

UndoOutcome undoFiling(const FiledDocument& filed, const MoveOptions& options) {
    if (native::probeEntry(filed.filedPath) != native::EntryKind::File) {
        throw AppException(QStringLiteral("保存したファイルが見つかりません: ") + filed.filedPath);
    }
    const QString folder = folderOf(filed.originalPath);
    if (!QFileInfo(folder).isDir()) {
        throw AppException(QStringLiteral("元のフォルダが見つかりません: ") + folder);
    }

    if (native::isPlainFile(filed.originalPath) &&
        sameContent(filed.originalPath, filed.filedPath)) {
        const QString error = native::removeFile(filed.filedPath);
        if (!error.isEmpty()) {
            throw FileSystemError(
                QStringLiteral("Cannot delete file, path = '%1' (%2)").arg(filed.filedPath, error),
                filed.filedPath);
        }
        debugLog(QStringLiteral("取り消し: 元のファイルが残っていたため保存したコピーを削除: ") +
                 filed.filedPath);
        return UndoOutcome{filed.originalPath, false, true, false};
    }

    MoveOptions moveOptions = options;
    moveOptions.freeNameBase = filed.originalPath;
    const MoveOutcome moved =
        safelyMoveFile(filed.filedPath, getUniqueFilePath(filed.originalPath), moveOptions);
    debugLog(QStringLiteral("取り消し: ") + filed.filedPath + QStringLiteral(" → ") +
             moved.targetPath);
    return UndoOutcome{moved.targetPath, moved.copied, false, moved.sourceKept};
}

} // namespace qm
