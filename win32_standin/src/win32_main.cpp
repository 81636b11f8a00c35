// The C runtime's part on Windows: start the program at wWinMain.

#include <qm_win32/qt_bridge.h>

int main(int argc, char** argv) {
    qm::win32::setProcessArguments(argc, argv);
    return wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
}
