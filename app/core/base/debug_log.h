#pragma once

#include <QString>
#include <functional>

namespace qm {

// Diagnostic lines (Japanese, no levels). They go to Qt's debug output; tests
// install a sink to read them.
void debugLog(const QString& line);

using DebugLogSink = std::function<void(const QString&)>;
// Replaces the sink; returns the previous one. An empty sink restores the default.
DebugLogSink setDebugLogSink(DebugLogSink sink);

} // namespace qm
