#include "process_state.h"

#include <qm_win32/qt_bridge.h>

#include <QApplication>

#include <fstream>
#include <iterator>

namespace qm::win32::detail {
namespace {

std::vector<std::string>& storedArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

// Without an explicit call (tests, programs with their own main), the
// arguments come from the kernel's record of the command line.
std::vector<std::string> argumentsFromProc() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::string current;
    for (char c : all) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    return arguments;
}

} // namespace

const std::vector<std::string>& processArguments() {
    auto& arguments = storedArguments();
    if (arguments.empty())
        arguments = argumentsFromProc();
    return arguments;
}

} // namespace qm::win32::detail

namespace qm::win32 {

void setProcessArguments(int argc, char** argv) {
    auto& arguments = detail::storedArguments();
    arguments.assign(argv, argv + argc);
}

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, and
    // it lives until the process ends.
    static int argc = 0;
    static std::vector<std::string> copies;
    static std::vector<char*> argv;
    copies = detail::processArguments();
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    argc = static_cast<int>(copies.size());
    auto* app = new QApplication(argc, argv.data());
    // The host decides when the program ends: when its window is destroyed.
    app->setQuitOnLastWindowClosed(false);
}

} // namespace qm::win32
