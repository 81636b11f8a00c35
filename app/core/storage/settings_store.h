#pragma once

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
class SettingsStore {
public:
    // The application's store at the standard location (XDG_CONFIG_HOME on
    // Linux, the registry on Windows).
    SettingsStore();
    // A store in an INI file at the given path (tests, tools).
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
    // other process writes until it returns. Re-entrant on one thread. Blocks
    // while another process holds the lock (a lock left by a process that
    // died is taken over); throws FileSystemError when it cannot be taken
    // within lockWaitMs. Exceptions of `work` pass through.
    void exclusively(const std::function<void()>& work);

    // Read-modify-write of one key under that lock: `change` gets the current
    // value (nullopt: absent) and returns the value to write (nullopt: write
    // nothing). Returns what is stored afterwards.
    std::optional<QString> updateString(
        const QString& key,
        const std::function<std::optional<QString>(const std::optional<QString>&)>& change);

    // Every key of the store.
    QStringList keys() const;

    // The lock file that exclusively() takes.
    QString lockFilePath() const;

    static constexpr int lockWaitMs = 20000;
    static constexpr int staleLockMs = 15000;

    // Where the values live (file path, or registry path on Windows).
    QString location() const;

private:
    void writeLocked(const QString& key, const QString& value);
    // With the lock just taken: makes the next read come from the file, not
    // from what QSettings cached before another process's last write.
    void forgetCachedText();

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QString m_lockFilePath;
};

} // namespace qm
