#pragma once

#include <chrono>

namespace qm::testing {

// Whether a thread of a Qt thread pool still exists in this process, however
// far through its exit it is. Always false where threads cannot be listed.
bool poolThreadsExist();

// Blocks until no pool thread is left in the process, or until the limit has
// passed; returns whether they are all gone. Only for pools that have been
// stopped (QThreadPool::waitForDone, or the application's end): it touches
// no pool, so it is safe while the program's statics are being destroyed.
bool waitForPoolThreadsToEnd(std::chrono::milliseconds limit);

} // namespace qm::testing
