#pragma once

#include <QByteArray>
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

// What readPlainFile found at a path.
struct PlainFileContent {
    bool missing = false; // nothing at the path
    QString error;        // set when the entry is refused or cannot be read
    QByteArray bytes;
};

// The whole content of the regular file at `path`. A symbolic link at the
// path is not followed and nothing but a regular file is read: a named pipe
// would block the read for good, and a device could be read until the memory
// runs out. Blocking.
PlainFileContent readPlainFile(const QString& path);

// Appends `line` and a line break to the regular file at `path` (made,
// readable by its owner only, when missing) and has them on the disk before
// returning. A symbolic link at the path is not written through and nothing
// but a regular file is opened for good (a named pipe, a device and a folder
// are refused; on Windows the path is checked before and after opening).
// When the file does not end with a line break (a line torn by a crash), one
// goes first so the torn line stays a line of its own; a write that fails
// halfway is cut off again. Both assume that no one else appends meanwhile:
// callers serialise their appends to one file. Returns the error text, empty
// once the line is on the disk. Blocking.
QString appendLineToPlainFile(const QString& path, const QByteArray& line);

} // namespace qm::native
