// Host tests run the host's windows over the Win32 stand-in, off screen.

#include <qm_win32/qt_bridge.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
#ifdef QM_TEST_SCREENS
    // Windows are fitted to the screens they open on, so the tests lay the
    // screens out themselves rather than take the platform's default one.
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" QM_TEST_SCREENS, 1);
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    qm::win32::setProcessArguments(argc, argv);
    qm::win32::ensureApplication();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
