#pragma once

#include "core/extraction/file_name_suggestion.h"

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

struct MoveOptions {
    // Pause between attempts to delete the source after a copy.
    std::chrono::milliseconds deleteRetryPause{200};
    // The unsuffixed name whose _2 ... _100 variants may be used when the
    // target name gets taken between the free-name test and the move. Empty:
    // the target itself.
    QString freeNameBase;
};

struct MoveOutcome {
    QString targetPath;      // where the file ended up (may differ from the
                             // requested target if that name got taken meanwhile)
    bool copied = false;     // the rename was refused and the copy fallback ran
    bool sourceKept = false; // copy done but the source could not be deleted
};

// Moves source to target without ever replacing an existing file. Blocking
// (sleeps between delete attempts): run it off the UI thread. Throws
// FileSystemError / AppException with the texts the notices show.
MoveOutcome safelyMoveFile(const QString& source, const QString& target,
                            const MoveOptions& options = {});

// Everything the confirm button needs, captured on the UI thread.
struct FilingRequest {
    QString sourcePath;
    QString saveDirectory; // resolved save folder
    RenameValues values;
    QString fileName; // the suggested name, taken when confirming
};

struct FilingResult {
    QString targetPath; // final path
    QString shownName;  // the part after the last "/"
    QString subPath;    // "YYYY/MM"
    bool sourceKept = false;
};

// The debug lines written when the user confirms: "=== 確定 ===", then date,
// amount, vendor and the file name.
void logConfirmation(const RenameValues& values, const QString& fileName);

// Month folder, free name, move and the "リネーム成功: " line (the steps after
// the save folder is resolved). A date or amount containing "/", "\\" or ".."
// is refused before anything is created.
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
