#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

class ContentHashCache;

// A PDF below the save folder, with what the hash cache is keyed by.
struct StoredFile {
    QString path; // absolute, "/" separated
    qint64 size = 0;
    qint64 modifiedMs = 0;
};

// Every PDF (".pdf" in any letter case) anywhere below the save folder;
// hidden files and folders and symbolic links to folders are skipped. A
// folder that exists but cannot be listed is added to `unreadable` (when
// given) by its path relative to the save folder ("2024/06"; "." for the save
// folder itself), sorted, rather than left out silently. Blocking.
QList<StoredFile> listStoredPdfs(const QString& saveRoot, QStringList* unreadable = nullptr);

// A stored PDF whose content equals the file at `candidate`: sizes are
// compared first and only files of the same size are hashed (SHA-256, through
// the cache). The candidate itself, when it lies in the tree, does not count.
// Returns the stored file's path relative to the save folder
// ("2024/05/20240501_1100_Amazon.pdf"), or nullopt. Blocking; off the UI thread.
std::optional<QString> findStoredDuplicate(const QString& candidate, const QString& saveRoot,
                                           ContentHashCache& cache);

// Groups of two or more stored PDFs with identical content, each group's
// relative paths sorted, groups ordered by their first path. What the search
// could not look into goes to `unreadable` (when given), relative to the save
// folder and sorted: folders that cannot be listed, and PDFs of a size shared
// with another that cannot be read; a duplicate among them is missing from
// the groups. Prunes cache entries of files no longer in the tree, unless
// something could not be listed. Blocking.
QList<QStringList> findDuplicateGroups(const QString& saveRoot, ContentHashCache& cache,
                                       QStringList* unreadable = nullptr);

} // namespace qm
