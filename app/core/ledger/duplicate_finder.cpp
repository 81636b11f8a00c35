/*
 * Finds PDFs with equal content in a folder tree, narrowing by size first so that few files have
 * to be read. listStoredPdfs() walks the tree and both searches start from its result: one
 * compares a single candidate with the tree, the other compares the stored files with each other.
 * Digests of stored files come through the caller's ContentHashCache, which is saved once the
 * hashing is done. Results are paths relative to the root, which holds only because the walk and
 * relativeTo() work from the same cleaned root.
 */
#include "core/ledger/duplicate_finder.h"

#include "core/ledger/content_hash_cache.h"
#include "core/ledger/folder_listing.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace qm {
namespace {

// Absolute and without a trailing "/" (except for "/" itself), the form relativeTo() counts on.
QString cleanRoot(const QString& saveRoot) {
    return QDir::cleanPath(QDir(saveRoot).absolutePath());
}

// Cuts by length alone, so `path` must lie below `root`: with "/save", "/save/2024/a.pdf" loses 6
// characters and gives "2024/a.pdf". The root "/" already ends in the separator, so only 1 is
// dropped.
QString relativeTo(const QString& root, const QString& path) {
    return path.mid(root.size() + (root.endsWith(u'/') ? 0 : 1));
}

// The canonical path is empty for a file that does not exist; without the check two missing files
// would count as the same one. Symbolic links are resolved, while hard links keep separate paths
// and count as different files.
bool samePhysicalFile(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

QList<StoredFile> listStoredPdfs(const QString& saveRoot, QStringList* unreadable) {
    QList<StoredFile> files;
    if (saveRoot.isEmpty()) {
        return files;
    }
    const QString root = cleanRoot(saveRoot);
    if (!QFileInfo(root).isDir()) {
        return files;
    }
    QStringList unlisted;
    // Walked by hand: QDirIterator passes over a folder it cannot open as if
    // it were empty.
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        if (!canListFolder(folder)) {
            unlisted.append(folder == root ? QStringLiteral(".") : relativeTo(root, folder));
            continue;
        }
        // Without QDir::Hidden neither hidden files nor hidden folders are listed.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : entries) {
            if (info.isDir()) {
                // A linked folder could lead out of the tree or back to a parent, and the walk
                // would then never end.
                if (!info.isSymLink()) {
                    pending.append(info.filePath());
                }
                continue;
            }
            if (!info.fileName().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
                info.fileName().startsWith(u'.')) {
                continue;
            }
            files.append(
                StoredFile{info.filePath(), info.size(), info.lastModified().toMSecsSinceEpoch()});
        }
    }
    if (unreadable) {
        // Only the entries of this walk are sorted; what the caller's list already held stays in
        // front.
        unlisted.sort();
        unreadable->append(unlisted);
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
    // With no stored file of this size the candidate is never read.
    if (sameSize.isEmpty()) {
        return std::nullopt;
    }
    // The dropped file is hashed directly: it is outside the tree as a rule,
    // and a stale cache entry for it would be worse than one read.
    const QByteArray digest = sha256OfFile(candidate);
    if (digest.isEmpty()) {
        return std::nullopt;
    }
    // With several equal copies the smallest path is reported, whatever order the walk found them
    // in.
    std::sort(sameSize.begin(), sameSize.end(),
              [](const StoredFile& a, const StoredFile& b) { return a.path < b.path; });
    const QString root = cleanRoot(saveRoot);
    std::optional<QString> found;
    for (const StoredFile& file : sameSize) {
        // A candidate inside the tree matches its own digest, so it is passed over here and the
        // loop goes on to a real copy.
        if (cache.hashOf(file.path, file.size, file.modifiedMs) == digest &&
            !samePhysicalFile(file.path, candidate)) {
            found = relativeTo(root, file.path);
            break;
        }
    }
    cache.save();
    return found;
}

QList<QStringList> findDuplicateGroups(const QString& saveRoot, ContentHashCache& cache,
                                       QStringList* unreadable) {
    const QString root = cleanRoot(saveRoot);
    QStringList unlisted;
    const QList<StoredFile> files = listStoredPdfs(root, &unlisted);
    // Holds pointers into `files`, which must stay unchanged while the groups are in use.
    QHash<qint64, QList<const StoredFile*>> bySize;
    QSet<QString> present;
    for (const StoredFile& file : files) {
        bySize[file.size].append(&file);
        // Includes files of a unique size, so that pruning keeps the entries findStoredDuplicate()
        // stored for them.
        present.insert(file.path);
    }
    QHash<QByteArray, QStringList> byDigest;
    QStringList unhashed;
    for (const auto& group : std::as_const(bySize)) {
        if (group.size() < 2) {
            continue;
        }
        for (const StoredFile* file : group) {
            const QByteArray digest = cache.hashOf(file->path, file->size, file->modifiedMs);
            if (digest.isEmpty()) {
                unhashed.append(relativeTo(root, file->path));
            } else {
                byDigest[digest].append(relativeTo(root, file->path));
            }
        }
    }
    // The files in a folder that could not be listed are still there: their
    // entries stay.
    if (unlisted.isEmpty()) {
        cache.forgetMissingBelow(root, present);
    }
    cache.save();
    if (unreadable) {
        QStringList missed = unlisted + unhashed;
        missed.sort();
        unreadable->append(missed);
    }

    QList<QStringList> groups;
    for (QStringList& paths : byDigest) {
        // Equal size does not mean equal content: three files of 100 bytes with digests A, A and B
        // give one group of two.
        if (paths.size() > 1) {
            paths.sort();
            groups.append(std::move(paths));
        }
    }
    // QHash iterates in no fixed order, so sorting keeps the result stable; first() is valid
    // because every group has at least two paths.
    std::sort(groups.begin(), groups.end(),
              [](const QStringList& a, const QStringList& b) { return a.first() < b.first(); });
    return groups;
}

} // namespace qm
