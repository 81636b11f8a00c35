// Linked into every test executable.
//
// Qt 6.4 lets a pool thread drop its last hold on its thread data only in a
// thread-specific-data destructor, which runs after QThread::wait() has
// returned and the pool has deleted the thread. QtCore's own exit handler
// deletes that key; a thread still on its way out at that moment never drops
// the hold, and LeakSanitizer reports the thread data (152 bytes) as lost.
// Static objects of the executable are destroyed before QtCore's exit
// handlers run, so waiting here for the pool threads to be gone closes that
// window.

#include "support/pool_threads.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct PoolThreadsEndBeforeQtExits {
    ~PoolThreadsEndBeforeQtExits() {
        // Only the application's end stops the global pool: without one its
        // threads stay idle until the process ends, and nothing is lost.
        if (!QCoreApplication::closingDown())
            return;
        using namespace std::chrono_literals;
        if (!qm::testing::waitForPoolThreadsToEnd(10s))
            std::fputs("pool threads still running at exit\n", stderr);
    }
} poolThreadsEndBeforeQtExits;

} // namespace
