#pragma once

#include "core/extraction/file_name_suggestion.h"
#include "core/ocr/recognized_word.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace qm {

class FolderBookmarks;
struct SaveFolder;

// First path, the given one or stem_2 ... stem_100 + extension, at which no
// file exists. Throws AppException("100個以上の同名ファイルが既に存在します"),
// or FileSystemError("Cannot check existence of file", path).
QString getUniqueFilePath(const QString& path);

// Points of the copy fallback, for tests that change the source there.
enum class MoveStep {
    Copied,    // the copy is written and flushed, not yet checked or named
    Published, // the copy has its final name; the source is not deleted yet
};

struct MoveOptions {
    // Pause between attempts to delete the source after a copy.
    std::chrono::milliseconds deleteRetryPause{200};
    // The unsuffixed name whose _2 ... _100 variants may be used when the
    // target name gets taken between the free-name test and the move. Empty:
    // the target itself.
    QString freeNameBase;
    // Called on the moving thread at each step of the copy fallback.
    std::function<void(MoveStep)> stepReached;
};

struct MoveOutcome {
    QString targetPath;      // where the file ended up (may differ from the
                             // requested target if that name got taken meanwhile)
    bool copied = false;     // the rename was refused and the copy fallback ran
    bool sourceKept = false; // copy done but the source is still there too
    // The source changed after it had been copied and checked (it was written
    // to again): it is kept as it is, and the copy holds its earlier content.
    // sourceKept is set as well.
    bool sourceChanged = false;
};

// Moves source to target without ever replacing an existing file. Across file
// systems the source is copied, checked byte for byte, and deleted only when
// no process has it open for writing and its size and modification time are
// those it had when the copy began; a source still being written is refused
// (AppException) before anything gets its final name. Removes this
// application's stale temporaries from the target folder first. Blocking
// (sleeps between delete attempts): run it off the UI thread. Throws
// FileSystemError / AppException with the texts the notices show.
MoveOutcome safelyMoveFile(const QString& source, const QString& target,
                           const MoveOptions& options = {});

// How convertIntoPlace turns the source into what is filed.
struct ConvertOptions {
    // The filed bytes from the source's bytes; throws to refuse.
    std::function<QByteArray(const QByteArray&)> convert;
    // Delete the source once the converted file has its name (the caller
    // keeps it otherwise, and moves it where it belongs).
    bool removeSource = true;
};

// safelyMoveFile for a document that is filed in another form (a photo as a
// PDF): the source is read, converted, written to a temporary file beside
// the target, flushed to the disk and read back, and only then given the
// target's name (never replacing a file, the free-name rules of
// safelyMoveFile). The source is deleted last, and kept when it changed
// meanwhile (sourceChanged) or cannot be deleted (sourceKept). Nothing is
// left behind when anything fails before the name is given. Blocking.
MoveOutcome convertIntoPlace(const QString& source, const QString& target,
                             const ConvertOptions& convert, const MoveOptions& options = {});

// What reading first proposed for a document: its first date and amount
// candidates and the vendor it found. The journal keeps them beside what was
// filed, so how often the proposal had to be corrected can be seen later.
struct ProposedValues {
    QString date;
    QString amount;
    QString vendor;
};

// Everything the confirm button needs, captured on the UI thread.
struct FilingRequest {
    QString sourcePath;
    QString saveDirectory; // resolved save folder
    RenameValues values;
    QString fileName; // the suggested name, taken when confirming
    // For a photo or scan, the words its reading recognised: they become the
    // filed PDF's searchable text.
    RecognizedWords recognizedWords;
    // The members below have default initialisers so that callers that
    // brace-initialise the ones above need not name them.
    // Empty when the document was not read or reading proposed nothing.
    ProposedValues proposed{};
    // The journal the filing is recorded in (journalPathFor in
    // core/filing/filing_journal.h); empty: the filing is not recorded.
    QString journalPath{};
};

struct FilingResult {
    QString targetPath;         // final path
    QString shownName;          // the part after the last "/"
    QString subPath;            // "YYYY/MM"
    bool sourceKept = false;    // the document now exists twice (see MoveOutcome)
    bool sourceChanged = false; // ... because the source changed after the copy
    // A HEIC photo, which the PDF holds only as a JPEG: the original, kept
    // beside the PDF under the same name; empty otherwise.
    QString keptOriginalPath;
    // The document is filed but its record could not be added to the
    // journal: what to tell the user after "警告: ". Empty when recorded or
    // when no journal was asked for.
    QString journalWarning{};
};

// What to tell the user when a filed document still exists at its source as
// well; empty when the source is gone.
QString sourceKeptWarning(const FilingResult& result, const QString& sourcePath);

// The debug lines written when the user confirms: "=== 確定 ===", then date,
// amount, vendor and the file name.
void logConfirmation(const RenameValues& values, const QString& fileName);

// Month folder, free name, move and the "リネーム成功: " line (the steps after
// the save folder is resolved). An image document (a photo or a scan) is filed
// as a PDF with its recognised words as searchable text (convertIntoPlace); a
// HEIC photo's original goes beside it under the PDF's name. A date or amount containing "/", "\\"
// or ".." is refused before anything is created, as are a date that is not a real day written
// YYYYMMDD and an amount that is not ASCII digits (with two decimals for documents in dollars).
// Once the document is in place, the filing is appended to request.journalPath (when set) with
// the filed file's size and SHA-256; a record that cannot be written leaves the filing as it is
// and comes back as result.journalWarning.
// Blocking; throws on failure. The caller shows
// renameFailureNotice(failure) for anything thrown.
FilingResult fileDocument(const FilingRequest& request, const MoveOptions& options = {});

// "リネーム失敗: " + describeFailure(failure)
QString renameFailureNotice(const std::exception& failure);

// The guards before any file work, in the confirm order: no save folder set,
// resolving failed, nothing resolved. Returns the resolved folder, or the
// error notice text in `notice`.
struct ResolvedSaveFolder {
    std::optional<QString> directory;
    QString notice; // set when directory is empty
};
ResolvedSaveFolder resolveForFiling(const SaveFolder& folder, FolderBookmarks* bookmarks);

} // namespace qm
