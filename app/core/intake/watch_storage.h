#pragma once

#include "core/intake/watched_folders.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm {

class SettingsStore;

namespace settings_keys {
// The watched folders and the kinds taken from them (watchSettingsToJson).
inline constexpr char watchedFolders[] = "watched_folders";
// The files already offered from them (offeredKeysToJson): a file found at a
// start is offered once, not at every start.
inline constexpr char watchOffered[] = "watch_offered";
} // namespace settings_keys

// What is stored; no folders when nothing is, or what is stored cannot be
// read (watching is a convenience: a damaged value must not stop the start).
// Blocking; any thread.
WatchSettings loadWatchSettings(const SettingsStore& store);
QSet<QString> loadOfferedKeys(const SettingsStore& store);

// Throw FileSystemError when the value could not be persisted. Blocking.
void storeWatchSettings(SettingsStore& store, const WatchSettings& settings);
void storeOfferedKeys(SettingsStore& store, const QStringList& keys);

} // namespace qm
