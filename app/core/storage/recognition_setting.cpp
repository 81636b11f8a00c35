/*
 * Reads and writes an on/off choice as text in the settings store, falling back to on when the
 * store cannot be read.
 */
#include "core/storage/recognition_setting.h"

#include "core/base/errors.h"
#include "core/storage/settings_store.h"

namespace qm {

bool isRecognitionEnabled(const SettingsStore& store) {
    try {
        const std::optional<QString> value =
            store.readString(QString::fromLatin1(settings_keys::ocrEnabled));
        // The comparison is case-sensitive, so "False" or "0" still counts as on.
        return !value || *value != QLatin1String("false");
    } catch (const FileSystemError&) {
        return true;
    }
}

void setRecognitionEnabled(SettingsStore& store, bool enabled) {
    store.writeString(QString::fromLatin1(settings_keys::ocrEnabled),
                      enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace qm
