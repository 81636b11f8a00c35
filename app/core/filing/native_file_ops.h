#pragma once

#include <QString>
#include <QtGlobal>

// Thin wrappers over the operating system's file calls where Qt's own either
// hide the error number or do more than asked (QFile::rename silently falls
// back to copying, and may replace an existing file on some platforms).
namespace qm::native {

// "OS Error: <text>, errno = <n>" for the calling thread's last error.
QString lastOsError();

enum class EntryKind { Missing, File, Other };

// Follows symbolic links, so a link to a file is a file. Throws
// FileSystemError("Cannot check existence of file", path) when the test itself
// fails (permission denied on a parent, name too long, ...).
EntryKind probeEntry(const QString& path);

// A regular file itself, not a folder and not a symbolic link to a file.
bool isPlainFile(const QString& path);

// True when anything occupies the name, a dangling symbolic link included.
bool nameIsTaken(const QString& path);

enum class RenameStatus { Done, TargetExists, Failed };
struct RenameResult {
    RenameStatus status = RenameStatus::Failed;
    QString error; // set when Failed
};

// Moves a file within one file system. Never replaces an existing entry: when
// the target name is taken the result is TargetExists and nothing changed.
RenameResult renameWithoutReplacing(const QString& from, const QString& to);

// Deletes a file; returns the error text, or an empty string on success.
QString removeFile(const QString& path);

// Flushes a folder's entries to disk (no-op where not supported).
void syncDirectory(const QString& path);

// What identifies one state of a file's content without reading it: a writer
// that appends, rewrites or replaces the file changes at least one of these.
struct FileState {
    qint64 size = -1;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    quint64 inode = 0;     // 0 where the platform gives none
    quint64 device = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// The state of an open file (its handle) or of the file at a path (links
// followed). Invalid (size -1) when it cannot be read.
FileState stateOfOpenFile(int handle, const QString& path);
FileState stateOfPath(const QString& path);

// True when some process (this one included) holds the open file open for
// writing. Linux only (a read lease is refused while a writer exists); false
// where that cannot be told (other platforms, network file systems, files of
// another owner).
bool isOpenForWriting(int handle);

// An unnamed file in `folder` (O_TMPFILE): it never shows in the folder and
// vanishes with the process unless it is linked under a name. Returns the
// handle (read and write), or -1 where the file system does not support it.
int createUnnamedFile(const QString& folder);

// Gives an unnamed file its name; never replaces an existing entry
// (TargetExists then).
RenameResult linkUnnamedFile(int handle, const QString& path);

} // namespace qm::native
