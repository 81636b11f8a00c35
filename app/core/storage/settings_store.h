#pragma once

#include <QLockFile>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace qm {

namespace settings_keys {
inline constexpr char saveDirectory[] = "save_directory";
inline constexpr char saveDirectoryBookmark[] = "save_directory_bookmark";
inline constexpr char vendorHistory[] = "vendor_history";
inline constexpr char favoriteVendors[] = "vostrel_qm_favorite_vendors";
} // namespace settings_keys

// The platform key-value settings store (QSettings). Values are strings.
// Every write is flushed to disk before it returns; a write that did not reach
// the disk throws FileSystemError. Calls may come from several threads (loads
// run off the UI thread); they are serialised.
//
// Several processes share the store (the app, the command line, a second
// window). Every write, and every read-modify-write through exclusively() or
// updateString(), holds a lock file in the settings folder that all of them
// take, so a change computed from what was read cannot overwrite a change
// another process made in between.
//
// Only regular files are opened at the store's paths (the INI file, the lock
// files): anything else there (a symbolic link, a named pipe, a device, a
// folder) fails the call with FileSystemError instead of being followed,
// waited on or read without end.
class SettingsStore {
public:
    // The application's store at the standard location (an INI file under
    // XDG_CONFIG_HOME on Linux, the registry on Windows). Reads no file yet.
    SettingsStore();
    // A store in an INI file at the given path (tests, tools). Reads no file
    // yet: the file is checked and read on first use.
    explicit SettingsStore(const QString& iniFilePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Absent key: nullopt. Throws FileSystemError when the store cannot be read.
    std::optional<QString> readString(const QString& key) const;
    // Throws FileSystemError when the value could not be persisted (with the
    // file system's reason, e.g. a full disk), or the lock could not be taken.
    void writeString(const QString& key, const QString& value);

    // Runs `work` while holding the lock shared by all processes of this
    // application; reads inside it see every change written before, and no
    // other process writes until it returns. Re-entrant on one thread (a
    // nested call takes nothing and waits for nothing). Blocks while another
    // process holds the lock (a lock left by a process that died is taken
    // over); throws FileSystemError when it cannot be taken within waitMs.
    // Exceptions of `work` pass through.
    void exclusively(const std::function<void()>& work, int waitMs = lockWaitMs);

    // Read-modify-write of one key under that lock: `change` gets the current
    // value (nullopt: absent) and returns the value to write (nullopt: write
    // nothing). Returns what is stored afterwards.
    std::optional<QString> updateString(
        const QString& key,
        const std::function<std::optional<QString>(const std::optional<QString>&)>& change);

    // Every key of the store. Throws FileSystemError when the store cannot be
    // read.
    QStringList keys() const;

    // The lock file that exclusively() takes.
    QString lockFilePath() const;

    // How long exclusively() waits for the lock: a change waits its turn; a
    // caller that can go on without the store (the document reader) waits
    // only briefly, so that a lock kept by a hung process does not hold it up.
    static constexpr int lockWaitMs = 20000;
    static constexpr int shortLockWaitMs = 2000;
    static constexpr int staleLockMs = 15000;

    // Where the values live (file path, or registry path on Windows).
    QString location() const;

private:
    // With m_mutex held: the QSettings of the store, made on first use,
    // after the INI file's path was found to hold a regular file or nothing
    // (QSettings reads the file as soon as it is made, and at every sync).
    // Throws FileSystemError otherwise.
    QSettings& settings() const;
    void writeLocked(const QString& key, const QString& value);
    // With the lock just taken: makes the next read come from the file, not
    // from what QSettings cached before another process's last write.
    void forgetCachedText();

    mutable QMutex m_mutex;
    // Empty for the registry.
    QString m_iniPath;
    mutable std::unique_ptr<QSettings> m_settings;
    QString m_lockFilePath;
};

// Why the settings lock could not be taken, for FileSystemError: from
// QLockFile's error and the room left on the file system the lock file goes
// on (QStorageInfo's bytesAvailable and blockSize; -1 when unknown). QLockFile
// reports a full disk only as an unknown error; less room than the one block
// a new file takes tells that case apart. Kept apart from taking the lock so
// that the choice can be checked without filling a disk.
QString lockFailureReason(QLockFile::LockError error, qint64 bytesAvailable, int blockSize);

} // namespace qm
