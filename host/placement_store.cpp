#include "placement_store.h"

#include <windows.h>

#include <optional>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#endif

namespace {

// Far more than the host ever writes; a longer store is no placement.
constexpr size_t kMaximumStoredSize = 4096;

#ifdef _WIN32

// The registry key the app's settings are kept under (QSettings with the
// organisation and application "quillmarsh"). A value is replaced whole,
// so a write cut short leaves the last placement rather than half of one.
constexpr wchar_t kSettingsKey[] = L"Software\\quillmarsh\\quillmarsh";
constexpr wchar_t kPlacementValue[] = L"WindowPlacement";

std::optional<std::string> ReadStoredText() {
    std::wstring stored(kMaximumStoredSize, L'\0');
    DWORD size = static_cast<DWORD>(stored.size() * sizeof(wchar_t));
    // A longer value fails with ERROR_MORE_DATA, and RRF_RT_REG_SZ ends what
    // it returns with a null.
    if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kPlacementValue, RRF_RT_REG_SZ, nullptr,
                     stored.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string text;
    for (const wchar_t* c = stored.c_str(); *c != L'\0'; ++c)
        text.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return text;
}

void WriteStoredText(const std::string& text) {
    const std::wstring wide(text.begin(), text.end());
    RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kPlacementValue, REG_SZ, wide.c_str(),
                    static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

#else

constexpr char kFileName[] = "window.ini";

// $XDG_CONFIG_HOME/quillmarsh, or ~/.config/quillmarsh, where the app keeps
// its settings. A relative XDG_CONFIG_HOME is ignored, as the XDG base
// directory rules say.
std::optional<std::filesystem::path> StoreFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return std::filesystem::path(configHome) / "quillmarsh";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".config" / "quillmarsh";
    return std::nullopt;
}

std::optional<std::string> ReadStoredText() {
    const std::optional<std::filesystem::path> folder = StoreFolder();
    if (!folder)
        return std::nullopt;
    // Opened without waiting, and read only when it is a plain file: a named
    // pipe in its place would hold up the start until someone wrote into it,
    // and a device could be read without end.
    const int file =
        open((*folder / kFileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat status {};
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
        text.emplace(kMaximumStoredSize, '\0');
        size_t filled = 0;
        while (filled < text->size()) {
            const ssize_t count = read(file, text->data() + filled, text->size() - filled);
            if (count > 0)
                filled += static_cast<size_t>(count);
            else if (count == 0 || errno != EINTR)
                break;
        }
        text->resize(filled);
    }
    close(file);
    return text;
}

bool WriteAll(int file, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(file, text.data() + written, text.size() - written);
        if (count > 0)
            written += static_cast<size_t>(count);
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

void WriteStoredText(const std::string& text) {
    const std::optional<std::filesystem::path> folder = StoreFolder();
    if (!folder)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(*folder, ignored);
    const std::string path = (*folder / kFileName).string();
    // Written beside the file and renamed over it, so that a write cut short
    // leaves the last placement rather than half of one. The rename replaces
    // whatever stood there; a link there is not written through.
    const std::string partial = path + ".new";
    unlink(partial.c_str());
    const int file =
        open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file < 0)
        return;
    const bool written = WriteAll(file, text);
    if (close(file) != 0 || !written || std::rename(partial.c_str(), path.c_str()) != 0)
        unlink(partial.c_str());
}

#endif

} // namespace

std::optional<WindowPlacement> LoadWindowPlacement() {
    const std::optional<std::string> text = ReadStoredText();
    return text ? ParsePlacement(*text) : std::nullopt;
}

void SaveWindowPlacement(const WindowPlacement& placement) {
    WriteStoredText(FormatPlacement(placement));
}
