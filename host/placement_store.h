#pragma once

#include "window_placement.h"

#include <optional>

// The placement of the host's window when it was last closed, kept per user.
// On Windows it is the value WindowPlacement under
// HKEY_CURRENT_USER\Software\quillmarsh\quillmarsh, beside the app's own
// settings; elsewhere the file quillmarsh/window.ini in the user's
// configuration folder ($XDG_CONFIG_HOME, or ~/.config), beside the app's
// settings file but apart from it and its lock. Both block only for a small
// local read or write and report nothing: a store that cannot be read is
// empty, and a placement that cannot be written is dropped.
std::optional<WindowPlacement> LoadWindowPlacement();
void SaveWindowPlacement(const WindowPlacement& placement);
