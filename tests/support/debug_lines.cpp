/*
 * Swaps in a debug log sink that appends to a list, with a mutex between the writing threads and
 * the readers.
 */
#include "debug_lines.h"

namespace qm::testing {

DebugLines::DebugLines() {
    m_previous = setDebugLogSink([this](const QString& line) {
        QMutexLocker lock(&m_mutex);
        m_lines.append(line);
    });
}

DebugLines::~DebugLines() {
    setDebugLogSink(m_previous);
}

QStringList DebugLines::lines() const {
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QStringList DebugLines::startingWith(const QString& prefix) const {
    QStringList matching;
    // lines() returns a copy, so the mutex is not held while matching.
    for (const QString& line : lines()) {
        if (line.startsWith(prefix)) {
            matching.append(line);
        }
    }
    return matching;
}

} // namespace qm::testing
