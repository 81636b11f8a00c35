#include "engine_trace.h"

#include <QByteArray>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace qm::engine {
namespace {

// Milliseconds since the process started, from the kernel's start time (in
// clock ticks since boot) and the boot-time clock.
double millisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto afterName = content.rfind(')');
    if (afterName == std::string::npos)
        return -1;
    // Field 22 is the start time; the fields after the name start at 3.
    std::size_t pos = afterName + 2;
    for (int field = 3; field < 22 && pos != std::string::npos; ++field)
        pos = content.find(' ', pos) + 1;
    const double startTicks = std::stod(content.substr(pos, content.find(' ', pos) - pos));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool traceEnabled() {
    static const bool enabled = qgetenv("QM_ENGINE_TRACE") == "1";
    return enabled;
}

} // namespace

void trace(const QString& step) {
    if (!traceEnabled())
        return;
    std::fprintf(stderr, "qm-engine: %.1f ms: %s\n", millisecondsSinceProcessStart(),
                 step.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace qm::engine
