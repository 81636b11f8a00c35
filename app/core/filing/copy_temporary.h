#pragma once

#include <QFile>
#include <QString>

namespace qm::detail {

// The file a cross-drive copy is written into before it gets its final name.
// Where the file system allows, it has no name at all (O_TMPFILE): a process
// killed mid-copy leaves nothing behind, and no temporary name can push a
// long document name over the file system's limit. Elsewhere it is a short
// hidden name, ".quillmarsh-<8 hex digits>.tmp", removed again on every
// failure and, when a kill left it, by removeStaleTemporaries later.
class CopyTemporary {
public:
    // Creates it in `folder`. Throws FileSystemError (naming `source` and
    // `target`) when no file can be created there.
    CopyTemporary(const QString& folder, const QString& source, const QString& target);
    ~CopyTemporary(); // removes the file unless it was published
    CopyTemporary(const CopyTemporary&) = delete;
    CopyTemporary& operator=(const CopyTemporary&) = delete;

    // Open for reading and writing.
    QFile& file() { return m_file; }

    // Gives the file the name `target` without ever replacing an entry; when
    // the name is taken, the first free variant of `base` (base_2 ...). Returns
    // the final path. Throws AppException when all names are taken, and
    // FileSystemError (with `source` as path) for other refusals.
    QString publish(const QString& target, const QString& base);

private:
    QString m_source;
    QString m_path; // empty for an unnamed file
    QFile m_file;
    bool m_published = false;
};

// Removes what earlier runs of this application left in `folder` when they
// were killed in the middle of a copy: regular files named like this
// application's temporaries (".quillmarsh-<8 hex>.tmp", and the earlier
// ".<name>.pdf.<hex>.part") whose last change is over an hour old. Nothing
// else is touched; failures are ignored. Blocking.
void removeStaleTemporaries(const QString& folder);

} // namespace qm::detail
