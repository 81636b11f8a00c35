#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files and folders for tests that work on real temporary folders.
namespace qm::testing {

// Writes bytes to a file, creating the parent folders and replacing the file;
// false when it cannot be written.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);

// The same for a file that must not exist yet: false when it does, so a test
// that lays out receipts cannot overwrite one by mistake.
[[nodiscard]] bool writeNewFile(const QString& path, const QByteArray& bytes);

// Copies a file, creating the target's parent folders; false when the target
// exists or the copy fails.
[[nodiscard]] bool copyFile(const QString& from, const QString& to);

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Something that looks like a small PDF, different every time so a wrong copy
// cannot pass for the right one.
QByteArray pdfBytes(int size = 4096);

// Every entry of a folder, hidden ones included (a left-over temporary copy
// would be hidden), by name.
QStringList folderEntries(const QString& path);

// True when both paths exist and are on the same file system (so a rename
// between them is possible in principle).
bool sameFileSystem(const QString& a, const QString& b);

// True when both paths exist and are on different file systems.
bool onDifferentFileSystems(const QString& a, const QString& b);

} // namespace qm::testing
