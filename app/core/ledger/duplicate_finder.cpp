#include "core/ledger/duplicate_finder.h"

#include "core/ledger/content_hash_cache.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace qm {
namespace {

QString cleanRoot(const QString& saveRoot) {
    return QDir::cleanPath(QDir(saveRoot).absolutePath());
}

QString relativeTo(const QString& root, const QString& path) {
    return path.mid(root.size() + (root.endsWith(u'/') ? 0 : 1));
}

bool samePhysicalFile(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

QList<StoredFile> listStoredPdfs(const QString& saveRoot) {
    QList<StoredFile> files;
    if (saveRoot.isEmpty()) {
        return files;
    }
    QDirIterator it(cleanRoot(saveRoot), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.fileName().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
            info.fileName().startsWith(u'.')) {
            continue;
        }
        files.append(
            StoredFile{info.filePath(), info.size(), info.lastModified().toMSecsSinceEpoch()});
    }
    return files;
}

std::optional<QString> findStoredDuplicate(const QString& candidate, const QString& saveRoot,
                                           ContentHashCache& cache) {
    const QFileInfo candidateInfo(candidate);
    if (!candidateInfo.isFile()) {
        return std::nullopt;
    }
    const qint64 size = candidateInfo.size();
    QList<StoredFile> sameSize;
    for (StoredFile& file : listStoredPdfs(saveRoot)) {
        if (file.size == size) {
            sameSize.append(std::move(file));
        }
    }
    if (sameSize.isEmpty()) {
        return std::nullopt;
    }
    // The dropped file is hashed directly: it is outside the tree as a rule,
    // and a stale cache entry for it would be worse than one read.
    const QByteArray digest = sha256OfFile(candidate);
    if (digest.isEmpty()) {
        return std::nullopt;
    }
    std::sort(sameSize.begin(), sameSize.end(),
              [](const StoredFile& a, const StoredFile& b) { return a.path < b.path; });
    const QString root = cleanRoot(saveRoot);
    std::optional<QString> found;
    for (const StoredFile& file : sameSize) {
        if (cache.hashOf(file.path, file.size, file.modifiedMs) == digest &&
            !samePhysicalFile(file.path, candidate)) {
            found = relativeTo(root, file.path);
            break;
        }
    }
    cache.save();
    return found;
}

QList<QStringList> findDuplicateGroups(const QString& saveRoot, ContentHashCache& cache) {
    const QString root = cleanRoot(saveRoot);
    const QList<StoredFile> files = listStoredPdfs(root);
    QHash<qint64, QList<const StoredFile*>> bySize;
    QSet<QString> present;
    for (const StoredFile& file : files) {
        bySize[file.size].append(&file);
        present.insert(file.path);
    }
    QHash<QByteArray, QStringList> byDigest;
    for (const auto& group : std::as_const(bySize)) {
        if (group.size() < 2) {
            continue;
        }
        for (const StoredFile* file : group) {
            const QByteArray digest = cache.hashOf(file->path, file->size, file->modifiedMs);
            if (!digest.isEmpty()) {
                byDigest[digest].append(relativeTo(root, file->path));
            }
        }
    }
    cache.forgetMissingBelow(root, present);
    cache.save();

    QList<QStringList> groups;
    for (QStringList& paths : byDigest) {
        if (paths.size() > 1) {
            paths.sort();
            groups.append(std::move(paths));
        }
    }
    std::sort(groups.begin(), groups.end(),
              [](const QStringList& a, const QStringList& b) { return a.first() < b.first(); });
    return groups;
}

} // namespace qm
