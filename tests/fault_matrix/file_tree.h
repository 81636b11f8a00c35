#pragma once

#include <QByteArray>
#include <QString>
#include <map>

namespace qm::testing {

// Every regular file below a folder, by path relative to it, with its bytes.
// Comparing two of these proves that each receipt is exactly where it should
// be, complete, and nowhere else.
using FileTree = std::map<QString, QByteArray>;

FileTree snapshotFiles(const QString& root);

// Deterministic, incompressible content that stands for one receipt; the
// seed makes receipts of the same size distinguishable.
QByteArray receiptBytes(quint32 seed, qint64 size);

// A readable listing for failure messages: "path (N bytes)" per line.
QString describe(const FileTree& tree);

} // namespace qm::testing
