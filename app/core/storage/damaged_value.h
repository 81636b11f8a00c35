#pragma once

#include <QString>

namespace qm {

class SettingsStore;

// A stored value that could not be read in full, and where its original text
// was kept.
struct StoreDamage {
    QString key;       // the damaged key, e.g. "vendor_history"
    QString backupKey; // where the damaged text now is as well
    QString location;  // the settings file (or registry path)
    // False when an identical copy had been kept before: the user has been
    // told already.
    bool newlyKept = true;
};

// Keeps the damaged text of `key` under "<key>_damaged" (or "_damaged_2" ...
// when an earlier, different damaged text is kept there) unless an identical
// copy is already kept. Call it with the store's lock held
// (SettingsStore::exclusively) and before anything writes `key`. Throws
// FileSystemError when the copy cannot be written.
StoreDamage keepDamagedValue(SettingsStore& store, const QString& key, const QString& text);

// The notice shown once: what was damaged, that what could be read was
// loaded, and where the original is. `what` names the list ("お気に入り").
QString damagedStoreNotice(const StoreDamage& damage, const QString& what);

} // namespace qm
