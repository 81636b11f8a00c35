// Host tests run the host's windows over the Win32 stand-in, off screen.

#include <qm_win32/qt_bridge.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qm::win32::setProcessArguments(argc, argv);
    qm::win32::ensureApplication();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
