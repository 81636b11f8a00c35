#pragma once

#include <QString>

namespace qm {

// Whether the folder's entries can be read. QDir lists a folder it cannot
// open as an empty one, so a listing that must not miss anything asks this
// first. Blocking (opens the folder).
bool canListFolder(const QString& folder);

} // namespace qm
