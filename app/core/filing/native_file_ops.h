#pragma once

#include <QString>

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

} // namespace qm::native
