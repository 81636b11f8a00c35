/*
 * Keeps the reading of a document bounded in memory and time, and has a last line ready for when
 * the process dies anyway. The address space limit makes runaway allocation fail, the signal
 * handler writes the prepared line when that failure ends the process, and the watchdog thread
 * ends a stage that overruns its deadline.
 */
#include "cli/reading_bounds.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace qm::cli {
namespace {

// Written by reportAbnormalEndAs on the main thread, read by the handler.
char abnormalEndLine[8192];
// Zero means there is nothing to report.
std::atomic<size_t> abnormalEndLength{0};

#ifdef Q_OS_UNIX
// Uses only write and _exit, which may be called inside a signal handler.
void onAbnormalEnd(int) {
    const size_t length = abnormalEndLength.load();
    if (length > 0 && ::write(STDOUT_FILENO, abnormalEndLine, length) < 0) {
        // nothing more can be done here
    }
    ::_exit(1);
}
#endif

} // namespace

void reportAbnormalEndAs(const QByteArray& line) {
    // The length is zeroed before the copy and set after it, so a signal in between writes nothing
    // instead of a mixed line.
    abnormalEndLength.store(0);
    // Longer lines are cut at 8192 bytes.
    const size_t length = std::min(size_t(line.size()), sizeof abnormalEndLine);
    std::memcpy(abnormalEndLine, line.constData(), length);
    abnormalEndLength.store(length);
#ifdef Q_OS_UNIX
    // The static initialiser installs the handlers once, on the first call.
    static const bool installed = [] {
        for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGXCPU})
            std::signal(signal, onAbnormalEnd);
        return true;
    }();
    (void)installed;
#endif
}

void limitAddressSpace(qint64 bytes) {
#if defined(Q_OS_UNIX) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) ||                         \
    __has_feature(thread_sanitizer)
    return;
#endif
#endif
    rlimit current{};
    // Only the soft limit is set. A hard limit at or below the request already bounds the process.
    if (::getrlimit(RLIMIT_AS, &current) == 0 &&
        (current.rlim_max == RLIM_INFINITY || current.rlim_max > rlim_t(bytes))) {
        const rlimit limit{rlim_t(bytes), current.rlim_max};
        ::setrlimit(RLIMIT_AS, &limit);
    }
#else
    (void)bytes;
#endif
}

ReadingWatchdog::ReadingWatchdog(std::chrono::seconds limit,
                                 std::function<void(const QString&)> onExpiry)
    : m_limit(limit), m_onExpiry(std::move(onExpiry)), m_thread([this] { watch(); }) {}

ReadingWatchdog::~ReadingWatchdog() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReadingWatchdog::restart(const QString& file) {
    {
        const std::lock_guard lock(m_mutex);
        m_file = file;
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_active = true;
    }
    m_changed.notify_all();
}

void ReadingWatchdog::idle() {
    {
        const std::lock_guard lock(m_mutex);
        m_active = false;
    }
    m_changed.notify_all();
}

void ReadingWatchdog::watch() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_active) {
            m_changed.wait(lock);
            continue;
        }
        // A restart during the wait moves m_deadline, so comparing it with this copy tells a real
        // expiry from an outdated one.
        const auto deadline = m_deadline;
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_active &&
            m_deadline == deadline && !m_stopping) {
            // Runs with m_mutex held, so the callback must not call restart or idle.
            m_onExpiry(m_file);
            std::_Exit(1);
        }
    }
}

} // namespace qm::cli
