#include "core/filing/filing.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/base/text_checks.h"
#include "core/document/document_kind.h"
#include "core/filing/filing_journal.h"
#include "core/filing/native_file_ops.h"
#include "core/filing/save_folder.h"
#include "core/ocr/scan_recognition_module.h"
#include "core/pdf/poppler_document.h"

#include <poppler/cpp/poppler-document.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qm {
namespace {

// A typed date or amount becomes part of a folder or file name; it must not
// be able to step out of the save folder.
bool couldLeaveFolder(const QString& text) {
    return text.contains(u'/') || text.contains(u'\\') || text.contains(QStringLiteral(".."));
}

QString absoluteClean(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void refusePathEscape(const FilingRequest& request, const QString& monthFolder,
                      const QString& target) {
    const QString root = absoluteClean(request.saveDirectory);
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    if (couldLeaveFolder(request.values.date) || couldLeaveFolder(request.values.amount) ||
        request.fileName.contains(u'/') || request.fileName.contains(u'\\') ||
        !absoluteClean(monthFolder).startsWith(inside) ||
        !absoluteClean(target).startsWith(inside)) {
        throw AppException(QStringLiteral(
            "日付と金額に「/」「\\」「..」は使えません(保存先フォルダの外には保存できません)"));
    }
}

// The save folder itself may be a link (the user chose it); a year or month
// folder below it must not lead anywhere else, or a link placed there would
// carry receipts out of the save folder. Folders that do not exist yet pass:
// they are created as plain folders.
void refuseLinkedEscape(const QString& saveDirectory, const QStringList& folders) {
    const QString root = QFileInfo(saveDirectory).canonicalFilePath();
    if (root.isEmpty()) {
        return;
    }
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    for (const QString& folder : folders) {
        if (!native::nameIsTaken(folder)) {
            continue;
        }
        const QString resolved = QFileInfo(folder).canonicalFilePath();
        if (!resolved.startsWith(inside)) {
            throw AppException(QStringLiteral("年・月のフォルダが保存先フォルダの外を指しています"
                                              "(保存先フォルダの外には保存できません): ") +
                               folder);
        }
    }
}

bool startsWithYearAndMonth(const QString& date) {
    if (date.size() < 6) {
        return false;
    }
    for (int i = 0; i < 6; ++i) {
        if (date[i] < u'0' || date[i] > u'9') {
            return false;
        }
    }
    return true;
}

// The date names the year and month folders and starts the file name: eight
// ASCII digits of a real day, or 20241301 and 000000 would make folders
// 2024/13 and 0000/00 and a line break would end up in a name.
void refuseUnrealDate(const QString& date) {
    if (date.size() != 8 || !isAsciiDigits(date) ||
        !QDate(date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt()).isValid()) {
        throw AppException(QStringLiteral("日付は実在する日をYYYYMMDDの8桁で入力してください: ") +
                           date);
    }
}

// The amount goes into the name as it is: ASCII digits, with a point and two
// decimals for documents in dollars. A bidirectional override ("1\u202Efdp.exe"
// shows as "1exe.pdf"), a line break or a colon (refused on Windows) never
// reaches a name.
void refuseAmountText(const QString& amount) {
    if (!isAmountText(amount)) {
        throw AppException(
            QStringLiteral("金額は半角数字で入力してください(ドル建ては小数点以下2桁まで): ") +
            amount);
    }
}

std::filesystem::path toFsPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

void ensureFolder(const QString& folder) {
    if (native::probeEntry(folder) == native::EntryKind::Other) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(toFsPath(folder), error);
    if (error) {
        throw FileSystemError(
            QStringLiteral("Creation failed, path = '%1' (OS Error: %2, errno = %3)")
                .arg(folder, QString::fromLocal8Bit(error.message()),
                     QString::number(error.value())),
            folder);
    }
    debugLog(QStringLiteral("月別フォルダを作成: ") + folder);
}

// The image as a searchable PDF, refused unless the PDF opens again with all
// its pages.
QByteArray imageAsPdf(const QByteArray& imageBytes, const RecognizedWords& words) {
    QByteArray pdf;
    try {
        pdf = searchablePdfFromImageInModule(imageBytes, words);
        if (openPdfDocument(pdf)->pages() < 1)
            throw DocumentReadError(QStringLiteral("ページがありません"));
    } catch (const DocumentReadError& error) {
        throw AppException(QStringLiteral("画像をPDFにできません: ") + error.description());
    }
    return pdf;
}

// A photo or scan goes in as a PDF; a HEIC original, which the PDF holds only
// converted, goes beside it under the same name.
MoveOutcome fileImage(const FilingRequest& request, const QString& target,
                      const MoveOptions& options, QString* keptOriginal) {
    const bool heic = request.sourcePath.endsWith(QStringLiteral(".heic"), Qt::CaseInsensitive) ||
                      request.sourcePath.endsWith(QStringLiteral(".heif"), Qt::CaseInsensitive);
    ConvertOptions convert;
    const RecognizedWords& words = request.recognizedWords;
    convert.convert = [&words](const QByteArray& bytes) { return imageAsPdf(bytes, words); };
    convert.removeSource = !heic;
    MoveOutcome outcome = convertIntoPlace(request.sourcePath, target, convert, options);
    if (!heic || outcome.sourceChanged)
        return outcome;
    const QString pdf = outcome.targetPath;
    const QString suffix = request.sourcePath.mid(request.sourcePath.lastIndexOf(u'.'));
    const QString beside = pdf.left(pdf.size() - 4) + suffix.toLower();
    try {
        MoveOptions keep = options;
        keep.freeNameBase.clear();
        const MoveOutcome moved =
            safelyMoveFile(request.sourcePath, getUniqueFilePath(beside), keep);
        *keptOriginal = moved.targetPath;
        outcome.sourceKept = moved.sourceKept;
    } catch (const std::exception& failure) {
        // The PDF is filed; the original simply stays where it was.
        debugLog(QStringLiteral("警告: HEICの元画像を保存先に移せなかったため、元の場所に残す: ") +
                 describeFailure(failure));
        outcome.sourceKept = true;
    }
    return outcome;
}

// The journal's record of `event` for this request at `path`, now, with the
// size and SHA-256 of `digest` when there is one.
JournalRecord recordOf(const FilingRequest& request, JournalEvent event, const QString& path,
                       const std::optional<ContentDigest>& digest = std::nullopt) {
    JournalRecord record;
    record.event = event;
    record.time = QDateTime::currentDateTimeUtc();
    record.source = request.sourcePath;
    record.filed = path;
    if (digest) {
        record.size = digest->size;
        record.sha256 = digest->sha256;
    }
    record.values = request.values;
    record.proposed = request.proposed;
    return record;
}

// The filing as the journal keeps it, with the size and SHA-256 of the file
// as it now lies in the save tree. Returns the warning when it could not be
// recorded.
QString recordFiling(const FilingRequest& request, const QString& filedPath) {
    const std::optional<ContentDigest> digest = contentDigestOf(filedPath);
    if (!digest) {
        return journalWriteWarning(QStringLiteral("保存したファイルを読み取れません: ") +
                                   filedPath);
    }
    return appendJournalRecord(request.journalPath,
                               recordOf(request, JournalEvent::Filed, filedPath, digest));
}

// The filing about to start, with the bytes of its source; the warning when
// it could not be recorded (the filing goes ahead: the record only helps if
// it is interrupted).
QString recordStart(const FilingRequest& request, const QString& target) {
    return appendJournalRecord(request.journalPath, recordOf(request, JournalEvent::Started, target,
                                                             contentDigestOf(request.sourcePath)));
}

// A filing that failed left nothing in the save folder: closed in the
// journal so that it is not taken for an interrupted one.
void recordAbandoned(const FilingRequest& request, const QString& target) {
    if (const QString warning = appendJournalRecord(
            request.journalPath, recordOf(request, JournalEvent::Abandoned, target));
        !warning.isEmpty())
        debugLog(warning);
}

} // namespace

void logConfirmation(const RenameValues& values, const QString& fileName) {
    debugLog(QStringLiteral("=== 確定 ==="));
    debugLog(QStringLiteral("日付: ") + values.date);
    debugLog(QStringLiteral("金額: ") + values.amount);
    debugLog(QStringLiteral("取引先: ") + values.vendor);
    debugLog(QStringLiteral("ファイル名: ") + fileName);
}

FilingResult fileDocument(const FilingRequest& request, const MoveOptions& options) {
    const QString& date = request.values.date;
    // Six ASCII digits or the year and month folders could be hidden (".0")
    // or odd names.
    if (!startsWithYearAndMonth(date)) {
        throw AppException(QStringLiteral("日付から年と月を取り出せません: ") + date);
    }
    const QString subPath = date.left(4) + u'/' + date.mid(4, 2);
    const QString yearFolder = request.saveDirectory + u'/' + date.left(4);
    const QString monthFolder = request.saveDirectory + u'/' + subPath;
    const QString requestedTarget = monthFolder + u'/' + request.fileName;
    refusePathEscape(request, monthFolder, requestedTarget);
    refuseUnrealDate(date);
    refuseAmountText(request.values.amount);

    refuseLinkedEscape(request.saveDirectory, {yearFolder, monthFolder});
    ensureFolder(monthFolder);
    // Checked again: a link may have been put there in the meantime.
    refuseLinkedEscape(request.saveDirectory, {yearFolder, monthFolder});
    const QString target = getUniqueFilePath(requestedTarget);
    MoveOptions moveOptions = options;
    moveOptions.freeNameBase = requestedTarget;
    QString keptOriginal;
    const bool journaled = !request.journalPath.isEmpty();
    // Before anything is touched: if the process ends half-way, the next
    // start finds the filing in the journal and settles it.
    QString startWarning = journaled ? recordStart(request, target) : QString();
    MoveOutcome outcome;
    try {
        outcome = documentKindOf(request.sourcePath) == DocumentKind::Image
                      ? fileImage(request, target, moveOptions, &keptOriginal)
                      : safelyMoveFile(request.sourcePath, target, moveOptions);
    } catch (...) {
        if (journaled)
            recordAbandoned(request, target);
        throw;
    }
    debugLog(QStringLiteral("リネーム成功: ") + outcome.targetPath);

    FilingResult result;
    result.targetPath = outcome.targetPath;
    result.shownName = outcome.targetPath.mid(outcome.targetPath.lastIndexOf(u'/') + 1);
    result.subPath = subPath;
    result.sourceKept = outcome.sourceKept;
    result.sourceChanged = outcome.sourceChanged;
    result.keptOriginalPath = keptOriginal;
    // After the move and never able to throw: the document is filed whatever
    // becomes of its record.
    if (journaled) {
        result.journalWarning = recordFiling(request, result.targetPath);
        if (result.journalWarning.isEmpty())
            result.journalWarning = startWarning;
    }
    return result;
}

QString sourceKeptWarning(const FilingResult& result, const QString& sourcePath) {
    if (result.sourceChanged) {
        return QStringLiteral("元のファイルが保存中に変更されたため、削除せずに残しました。"
                              "保存したファイルと元のファイルの両方を確認してください: ") +
               sourcePath;
    }
    if (result.sourceKept) {
        return QStringLiteral("元のファイルを削除できなかったため、"
                              "同じ書類が2か所にあります: ") +
               sourcePath;
    }
    return {};
}

QString renameFailureNotice(const std::exception& failure) {
    return QStringLiteral("リネーム失敗: ") + describeFailure(failure);
}

ResolvedSaveFolder resolveForFiling(const SaveFolder& folder, FolderBookmarks* bookmarks) {
    if (folder.directory.isEmpty()) {
        return {std::nullopt, QStringLiteral("保存先フォルダが設定されていません")};
    }
    std::optional<QString> directory;
    try {
        directory = resolveSaveDirectory(folder, bookmarks);
    } catch (const std::exception& failure) {
        return {std::nullopt,
                QStringLiteral("保存先フォルダの解決に失敗: ") + describeFailure(failure)};
    }
    if (!directory) {
        return {std::nullopt, QStringLiteral("保存先フォルダが取得できません")};
    }
    return {directory, {}};
}

} // namespace qm
