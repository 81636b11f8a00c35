#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The largest document that is read at all. Receipts and invoices are far
// smaller; anything beyond this is refused before a byte is read.
inline constexpr qint64 largestDocumentBytes = qint64(512) * 1024 * 1024;

// Reads the whole file at `path`, which must be a regular file (links to one
// are followed) of at most largestDocumentBytes. A named pipe, device,
// socket or folder is refused before it is opened for reading, so that a
// pipe cannot block and /dev/zero cannot fill the memory. Throws
// DocumentReadError with the Japanese description shown after "エラー: ".
// Blocking; any thread.
QByteArray readDocumentFile(const QString& path);

} // namespace qm
