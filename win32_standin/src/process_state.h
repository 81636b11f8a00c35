#pragma once

#include <windows.h>

#include <string>
#include <vector>

class QWidget;

namespace qm::win32::detail {

// The arguments the program was started with, as raw bytes.
const std::vector<std::string>& processArguments();
// The thread's last-error value.
void setLastErrorValue(DWORD error);
// Makes a widget's handle invalid before the widget itself goes.
void forgetHandle(QWidget* widget);

} // namespace qm::win32::detail
