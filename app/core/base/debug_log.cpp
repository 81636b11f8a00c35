/*
 * Hands each line to one process-wide sink, or to Qt's debug output while none is set.
 */
#include "core/base/debug_log.h"

#include <QDebug>
#include <QMutex>

namespace qm {
namespace {
QMutex sinkMutex;
DebugLogSink currentSink;
} // namespace

void debugLog(const QString& line) {
    DebugLogSink sink;
    {
        // Copied under the lock but called after it, so a sink may itself log without deadlock.
        QMutexLocker lock(&sinkMutex);
        sink = currentSink;
    }
    if (sink) {
        sink(line);
    } else {
        qDebug().noquote() << line;
    }
}

DebugLogSink setDebugLogSink(DebugLogSink sink) {
    QMutexLocker lock(&sinkMutex);
    DebugLogSink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

} // namespace qm
