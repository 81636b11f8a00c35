#pragma once

#include <QString>

namespace qm::engine {

// With QM_ENGINE_TRACE=1 in the environment, the engine reports its start-up
// steps on standard error, each with the milliseconds since the process
// started. Off otherwise.
void trace(const QString& step);

} // namespace qm::engine
