#pragma once

#include "core/filing/filing.h"

#include <QString>

namespace qm {

// Where a filing took a document from and where it put it.
struct FiledDocument {
    QString originalPath; // where the document was dropped or picked
    QString filedPath;    // where the filing put it
    // A HEIC photo's original, kept beside the filed PDF; empty otherwise.
    QString keptOriginalPath;
    // The journal the filing was recorded in (FilingRequest::journalPath);
    // the undo is recorded there too. Empty: not recorded. Defaulted so that
    // callers that brace-initialise the paths above need not name it.
    QString journalPath{};
};

struct UndoOutcome {
    QString restoredPath;          // the original path, or its first free _N variant
    bool copied = false;           // the rename was refused (another file system): copied back
    bool removedDuplicate = false; // the original was still there (the filing could not
                                   // delete it); the identical filed copy was removed
    bool filedCopyKept = false;    // copied back, but the filed file could not be deleted
    // The document is back but the undo could not be added to the journal:
    // what to tell the user after "警告: ". Empty when recorded or when no
    // journal was asked for.
    QString journalWarning{};
};

// Takes a filing back: the filed document goes back into its original folder
// under the same never-overwrite rules as filing. When the original name has
// been taken meanwhile, the first free name_2 ... name_100 is used; across
// file systems the verified copy-and-delete of safelyMoveFile runs. When the
// original is still in place with the same content (the filing copied it and
// could not delete it), the filed copy is removed instead. A photo filed as a
// PDF comes back as its kept HEIC original, or else as the PDF under the
// photo's name with ".pdf" (the photo itself is in it).
// Throws AppException with the Japanese reason when the document cannot go
// back (it then stays filed): the filed file is gone, the original folder no
// longer exists, or (with a journal) the file is no longer the one filed. File-system failures come
// as FileSystemError. Once the document is back, the undo is appended to filed.journalPath (when
// set) with the size and SHA-256 the filed file had and the values of its filing in the journal; a
// record that cannot be written comes back as outcome.journalWarning and changes nothing else.
// Blocking; run it off the UI thread.
UndoOutcome undoFiling(const FiledDocument& filed, const MoveOptions& options = {});

} // namespace qm
