#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

namespace qm {

// SHA-256 of file contents, remembered by path, size and modification time so
// that a save folder of thousands of documents is hashed once. The cache lives
// in its own file beside the settings (never inside the save folder); losing
// it only costs time. Thread-safe: one mutex around the table.
class ContentHashCache {
public:
    // An empty path keeps the cache in memory only.
    explicit ContentHashCache(QString filePath = {});

    // The cache file of the application: "content_hashes.json" in the folder
    // of the settings store on Linux ($XDG_CONFIG_HOME/quillmarsh), in the
    // local application data folder elsewhere.
    static QString defaultFilePath();

    // Reads the file; a missing or damaged file gives an empty cache (logged),
    // as does anything at the path that is not a plain file (a named pipe, a
    // link to a device) or is over 64 MB: it is not even opened.
    void load();
    // Writes the table if it changed since the last load or save; replaces the
    // file atomically. A link or anything but a plain file at the path is left
    // as it is (nothing is written through it). Failures are logged, not
    // thrown: the cache is optional.
    void save();

    // The raw 32-byte digest of the file at `path`, from the cache when size
    // and modification time (ms since the epoch) still match, otherwise read
    // and stored. Empty when the file cannot be read. Blocking.
    QByteArray hashOf(const QString& path, qint64 size, qint64 modifiedMs);

    // Forgets entries below `root` (a folder path ending without "/") whose
    // path is not in `present`.
    void forgetMissingBelow(const QString& root, const QSet<QString>& present);

    qsizetype size() const;

private:
    struct Entry {
        qint64 size = 0;
        qint64 modifiedMs = 0;
        QByteArray digest;
    };

    QString m_filePath;
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    bool m_dirty = false;
};

// SHA-256 of a whole file, read in chunks; empty when it cannot be read or
// is no plain file.
QByteArray sha256OfFile(const QString& path);

} // namespace qm
