/*
 * Keeps the watch settings and the offered keys as two JSON texts in the settings store; loading
 * turns a failed read into defaults, while storing lets exceptions reach the caller.
 */
#include "core/intake/watch_storage.h"

#include "core/base/debug_log.h"
#include "core/base/errors.h"
#include "core/storage/settings_store.h"

#include <optional>

namespace qm {
namespace {

// Nullopt means the read threw, so each loader can choose its own fallback.
std::optional<QString> stored(const SettingsStore& store, const char* key) {
    try {
        return store.readString(QString::fromLatin1(key));
    } catch (const std::exception& failure) {
        debugLog(QStringLiteral("監視フォルダの設定を読み込めません: ") + describeFailure(failure));
        return std::nullopt;
    }
}

} // namespace

WatchSettings loadWatchSettings(const SettingsStore& store) {
    const std::optional<QString> text = stored(store, settings_keys::watchedFolders);
    return text ? watchSettingsFromJson(*text) : WatchSettings{{}, true, true};
}

QSet<QString> loadOfferedKeys(const SettingsStore& store) {
    const std::optional<QString> text = stored(store, settings_keys::watchOffered);
    // With an empty set no file counts as offered, so files already offered before can be offered
    // again.
    return text ? offeredKeysFromJson(*text) : QSet<QString>();
}

void storeWatchSettings(SettingsStore& store, const WatchSettings& settings) {
    store.writeString(QString::fromLatin1(settings_keys::watchedFolders),
                      watchSettingsToJson(settings));
}

void storeOfferedKeys(SettingsStore& store, const QStringList& keys) {
    // Writes the whole list under one key, so `keys` must be complete, not just the new ones.
    store.writeString(QString::fromLatin1(settings_keys::watchOffered), offeredKeysToJson(keys));
}

} // namespace qm
