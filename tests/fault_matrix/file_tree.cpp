/*
 * Captures what a folder holds so that tests can compare it with an expected tree, and generates
 * the receipt contents that go into such trees. Links and empty folders do not show up in a
 * snapshot.
 */
#include "file_tree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace qm::testing {

FileTree snapshotFiles(const QString& root) {
    FileTree tree;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // A non-fatal failure: the test is marked as failed, but the walk goes on and the
            // unreadable file is absent from the tree.
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        tree[base.relativeFilePath(path)] = file.readAll();
    }
    return tree;
}

QByteArray receiptBytes(quint32 seed, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 generator(seed);
    // Fills four bytes per step and cuts the last word short: a size of 10 is written as 4, 4 and
    // 2 bytes.
    for (qint64 i = 0; i < size; i += 4) {
        const quint32 word = generator();
        std::memcpy(bytes.data() + i, &word, static_cast<size_t>(std::min<qint64>(4, size - i)));
    }
    const QByteArray header = QByteArrayLiteral("%PDF-1.4\n% receipt ") + QByteArray::number(seed);
    // The header overwrites bytes instead of being inserted, so the length stays exactly `size`. A
    // size of 5 leaves just "%PDF-".
    bytes.replace(0, std::min<qint64>(header.size(), size), header.left(size));
    return bytes;
}

QString describe(const FileTree& tree) {
    QString listing;
    for (const auto& [path, bytes] : tree) {
        listing += QStringLiteral("  %1 (%2 bytes)\n").arg(path).arg(bytes.size());
    }
    return listing.isEmpty() ? QStringLiteral("  (no files)\n") : listing;
}

} // namespace qm::testing
