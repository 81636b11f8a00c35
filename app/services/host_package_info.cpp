/*
 * Finds the version and name of the running program in a way that depends on the platform. On
 * Windows both come from the executable's version resource, read anew on each call; elsewhere the
 * version is an exported symbol looked up at run time and the name is a constant. A failed lookup
 * throws std::runtime_error, so an empty string never stands for a failure.
 */
#include "services/host_package_info.h"

#include "quillmarsh/app_abi.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <dlfcn.h>
#endif

namespace qm {
namespace {

#ifdef _WIN32
QString versionResourceString(const wchar_t* name) {
    wchar_t exePath[MAX_PATH] = {};
    if (GetModuleFileNameW(nullptr, exePath, MAX_PATH) == 0) {
        throw std::runtime_error("GetModuleFileNameW failed");
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(exePath, &handle);
    if (size == 0) {
        throw std::runtime_error("the executable has no version resource");
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(exePath, 0, size, block.data())) {
        throw std::runtime_error("GetFileVersionInfoW failed");
    }
    // Only the string block 040904e4 is consulted; a resource that keeps its strings under another
    // block ends in the throw below.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
        throw std::runtime_error("the version resource has no such value");
    }
    // value points into block, so the text is copied before block is destroyed on return.
    return QString::fromWCharArray(value);
}
#endif

} // namespace

QString HostPackageInfo::productVersion() const {
#ifdef _WIN32
    return versionResourceString(L"ProductVersion");
#else
    // The host exports the version as a character array; the symbol's
    // address is the string itself.
    const auto* version = static_cast<const char*>(dlsym(RTLD_DEFAULT, QM_HOST_VERSION_SYMBOL));
    if (version == nullptr) {
        throw std::runtime_error("the host exports no product version");
    }
    return QString::fromUtf8(version);
#endif
}

QString HostPackageInfo::appName() const {
#ifdef _WIN32
    return versionResourceString(L"ProductName");
#else
    return QStringLiteral("quillmarsh");
#endif
}

} // namespace qm
