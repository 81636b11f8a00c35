#pragma once

#include "core/base/debug_log.h"

#include <QMutex>
#include <QStringList>

namespace qm::testing {

// Collects the debug lines written while it lives, from any thread, and puts
// the sink it replaced back when it goes.
class DebugLines final {
public:
    DebugLines();
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    QStringList lines() const;
    QStringList startingWith(const QString& prefix) const;

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    DebugLogSink m_previous;
};

} // namespace qm::testing
