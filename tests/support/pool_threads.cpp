/*
 * Looks for Qt pool threads in the kernel's list of this process's threads, and waits for their
 * end by polling that list every millisecond.
 */
#include "support/pool_threads.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace qm::testing {

bool poolThreadsExist() {
#ifdef Q_OS_LINUX
    // Qt names every pool thread "Thread (pooled)".
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        QFile name(tasks.filePath(id + QStringLiteral("/comm")));
        // A thread may end between the listing and this open; the open then fails and the thread
        // counts as gone.
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            return true;
    }
#endif
    return false;
}

bool waitForPoolThreadsToEnd(std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (poolThreadsExist()) {
        // The limit is checked after a look at the threads, so even a limit of zero gets one.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace qm::testing
