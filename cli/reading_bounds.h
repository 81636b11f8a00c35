#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qm::cli {

// Limits this process's address space (RLIMIT_AS) so that a document that
// makes the PDF engine allocate without end fails with "out of memory"
// instead of taking the machine's memory. Not applied in sanitizer builds.
void limitAddressSpace(qint64 bytes);

// The address space `extract` reads in, as the app's reader process.
// The PDF engine reserves about a gigabyte of address space up front; 1.5 GiB
// reads every ordinary document and stops a flate bomb at a few hundred MB.
inline constexpr qint64 readingAddressSpace = qint64(1536) * 1024 * 1024;

// The PDF engine ends the process (abort) when an allocation fails. Until
// the next call, such an end (SIGABRT, SIGSEGV, SIGBUS, SIGXCPU) writes
// `line` to standard output first, so the caller still learns which document
// failed; the exit status is then 1. An empty line removes the report.
void reportAbnormalEndAs(const QByteArray& line);

// Ends the process when one stage of reading a document (the text layer, or
// one recognised page) takes longer than its limit: `onExpiry` runs on the
// watchdog's thread (it reports which document), then the process exits
// with status 1. A document that spins in the PDF engine cannot be abandoned
// in-process any other way.
class ReadingWatchdog {
public:
    ReadingWatchdog(std::chrono::seconds limit, std::function<void(const QString& file)> onExpiry);
    ~ReadingWatchdog();
    ReadingWatchdog(const ReadingWatchdog&) = delete;
    ReadingWatchdog& operator=(const ReadingWatchdog&) = delete;

    // A new stage of `file` begins now (also for each recognised page).
    void restart(const QString& file);
    // No document is being read.
    void idle();

private:
    void watch();

    std::chrono::seconds m_limit;
    std::function<void(const QString&)> m_onExpiry;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;
    QString m_file;
    bool m_active = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace qm::cli
