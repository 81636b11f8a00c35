#pragma once

#include <QMutex>
#include <QString>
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
    // Throws FileSystemError when the value could not be persisted.
    void writeString(const QString& key, const QString& value);

    // Where the values live (file path, or registry path on Windows).
    QString location() const;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace qm
