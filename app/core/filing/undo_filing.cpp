#include "core/filing/undo_filing.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/document/document_kind.h"
#include "core/filing/filing_journal.h"
#include "core/filing/native_file_ops.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <optional>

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

// Removes the filed file, which the original makes needless.
void removeFiled(const QString& path) {
    const QString error = native::removeFile(path);
    if (!error.isEmpty()) {
        throw FileSystemError(
            QStringLiteral("Cannot delete file, path = '%1' (%2)").arg(path, error), path);
    }
    debugLog(QStringLiteral("取り消し: 元のファイルが残っていたため保存したコピーを削除: ") + path);
}

// Moves `from` back to `to` (or its first free variant); when `to` still
// holds the same content, `from` is removed instead.
UndoOutcome putBack(const QString& from, const QString& to, const MoveOptions& options) {
    if (native::isPlainFile(to) && sameContent(to, from)) {
        removeFiled(from);
        return UndoOutcome{to, false, true, false};
    }
    MoveOptions moveOptions = options;
    moveOptions.freeNameBase = to;
    const MoveOutcome moved = safelyMoveFile(from, getUniqueFilePath(to), moveOptions);
    debugLog(QStringLiteral("取り消し: ") + from + QStringLiteral(" → ") + moved.targetPath);
    return UndoOutcome{moved.targetPath, moved.copied, false, moved.sourceKept};
}

// Whether the filed PDF carries the photo's own bytes (a JPEG goes in as it is).
bool pdfHoldsImage(const QString& pdfPath, const QString& imagePath) {
    QFile pdf(pdfPath);
    QFile image(imagePath);
    if (!pdf.open(QIODevice::ReadOnly) || !image.open(QIODevice::ReadOnly) ||
        image.size() > pdf.size())
        return false;
    const QByteArray imageBytes = image.readAll();
    return !imageBytes.isEmpty() && pdf.readAll().contains(imageBytes);
}

// A photo filed as a PDF. A HEIC original kept beside the PDF goes back and
// the PDF, made from it, goes. Otherwise the photo is gone (the PDF holds it)
// and the PDF goes back in its place under the photo's name with ".pdf"; if
// the photo is still there and the PDF holds its very bytes, the PDF goes.
UndoOutcome undoImageFiling(const FiledDocument& filed, const MoveOptions& options) {
    if (!filed.keptOriginalPath.isEmpty() && native::isPlainFile(filed.keptOriginalPath)) {
        const UndoOutcome outcome = putBack(filed.keptOriginalPath, filed.originalPath, options);
        removeFiled(filed.filedPath);
        return outcome;
    }
    if (native::isPlainFile(filed.originalPath) &&
        pdfHoldsImage(filed.filedPath, filed.originalPath)) {
        removeFiled(filed.filedPath);
        return UndoOutcome{filed.originalPath, false, true, false};
    }
    const qsizetype dot = filed.originalPath.lastIndexOf(u'.');
    return putBack(filed.filedPath, filed.originalPath.left(dot) + QStringLiteral(".pdf"), options);
}

// The undo as the journal keeps it: with the filed file's size and SHA-256
// from before it went, and the values its filing was recorded with.
QString recordUndo(const FiledDocument& filed, const UndoOutcome& outcome,
                   const std::optional<ContentDigest>& digest) {
    JournalRecord record;
    record.event = JournalEvent::Undone;
    record.time = QDateTime::currentDateTimeUtc();
    record.source = outcome.restoredPath;
    record.filed = filed.filedPath;
    if (digest) {
        record.size = digest->size;
        record.sha256 = digest->sha256;
    }
    try {
        if (const std::optional<JournalRecord> filing =
                lastFilingOf(readJournal(filed.journalPath), filed.filedPath)) {
            record.values = filing->values;
            record.proposed = filing->proposed;
        }
    } catch (const std::exception& failure) {
        // Recorded without the values then; the append below tells whether
        // the journal can be written at all.
        debugLog(QStringLiteral("取り消し: 記録(ジャーナル)を読み取れません: ") +
                 describeFailure(failure));
    }
    return appendJournalRecord(filed.journalPath, record);
}

// The file at the filed path must be the one that was filed: something
// written there since (another program, a document saved under that name)
// is not taken out of the save folder by an undo. Checked against the
// journal's record of the filing; without one there is nothing to compare.
void refuseChangedSinceFiling(const FiledDocument& filed,
                              const std::optional<ContentDigest>& digest) {
    if (filed.journalPath.isEmpty() || !digest)
        return;
    std::optional<JournalRecord> filing;
    try {
        filing = lastFilingOf(readJournal(filed.journalPath), filed.filedPath);
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("取り消し: 記録を読み取れないため照合できません: ") +
                 describeFailure(failure));
        return;
    }
    if (filing && !filing->sha256.isEmpty() &&
        (filing->size != digest->size || filing->sha256 != digest->sha256)) {
        throw AppException(
            QStringLiteral("保存した後にファイルが変更されているため、元に戻せません: ") +
            filed.filedPath);
    }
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
    const bool journaled = !filed.journalPath.isEmpty();
    // Read before the undo: afterwards the filed file is gone, or is a photo
    // again.
    const std::optional<ContentDigest> digest =
        journaled ? contentDigestOf(filed.filedPath) : std::optional<ContentDigest>();
    refuseChangedSinceFiling(filed, digest);
    UndoOutcome outcome = documentKindOf(filed.originalPath) == DocumentKind::Image &&
                                  documentKindOf(filed.filedPath) == DocumentKind::Pdf
                              ? undoImageFiling(filed, options)
                              : putBack(filed.filedPath, filed.originalPath, options);
    if (journaled) {
        outcome.journalWarning = recordUndo(filed, outcome, digest);
    }
    return outcome;
}

} // namespace qm
