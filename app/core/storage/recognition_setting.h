#pragma once

namespace qm {

class SettingsStore;

namespace settings_keys {
// "true" or "false": whether documents without text are recognised from their
// page images. Absent means on.
inline constexpr char ocrEnabled[] = "ocr_enabled";
} // namespace settings_keys

// The stored choice; on when the key is absent, holds anything other than
// "false", or the store cannot be read (a damaged value reads as the default).
// Blocking (settings store); any thread.
bool isRecognitionEnabled(const SettingsStore& store);

// Stores the choice. Throws FileSystemError when it could not be persisted.
void setRecognitionEnabled(SettingsStore& store, bool enabled);

} // namespace qm
