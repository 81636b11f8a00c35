#include "support/pool_threads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace qm::testing {
namespace {

using namespace std::chrono_literals;

// Destroyed as its pool thread ends, keeping that thread alive well after
// the pool has joined it.
struct SlowToDestroy {
    ~SlowToDestroy() { QThread::msleep(200); }
};

TEST(PoolThreads, WaitingOutlastsAThreadThatIsSlowToEnd) {
    QSemaphore ran;
    QThreadPool::globalInstance()->start([&ran] {
        thread_local SlowToDestroy slow;
        (void)slow;
        ran.release();
    });
    ran.acquire();
    ASSERT_TRUE(poolThreadsExist());

    // Joins the threads, as the application does when it ends.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(waitForPoolThreadsToEnd(10s));
    EXPECT_FALSE(poolThreadsExist());
}

} // namespace
} // namespace qm::testing
