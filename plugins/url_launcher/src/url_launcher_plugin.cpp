/*
 * Hands a URL to the system's default handler, provided that a registrar was given earlier and the
 * URL starts with one of a few schemes. The text is checked as raw bytes first and converted for
 * the platform's call afterwards.
 */
#include <url_launcher/url_launcher_plugin.h>

#ifdef _WIN32
#include <shellapi.h>

#include <string>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

#include <cctype>
#include <cstring>

namespace {

bool registered = false;

// Only web and mail addresses: a URL must not name a program or a file for
// the system to open.
bool isLaunchable(const char* url) {
    for (const char* scheme : {"https:", "http:", "mailto:"}) {
        const std::size_t length = std::strlen(scheme);
        // The URL must be longer than the scheme, so a bare "https:" is refused; this also keeps
        // the loop inside the string. Case is ignored, so "HTTPS:" matches.
        bool matches = std::strlen(url) > length;
        // The cast is needed because tolower is undefined for negative char values, which UTF-8
        // bytes can be.
        for (std::size_t i = 0; matches && i < length; ++i)
            matches = std::tolower(static_cast<unsigned char>(url[i])) == scheme[i];
        if (matches)
            return true;
    }
    return false;
}

} // namespace

void UrlLauncherPluginRegisterWithRegistrar(QmPluginRegistrarRef registrar) {
    registered = registrar != nullptr;
}

bool UrlLauncherPluginOpenUrl(const char* url) {
    if (!registered || url == nullptr || !isLaunchable(url))
        return false;
#ifdef _WIN32
    // A length of -1 includes the terminator in the count; invalid UTF-8 gives 0.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url, -1, nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, url, -1, wide.data(), length);
    // ShellExecuteW reports success with a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
#else
    const QUrl parsed(QString::fromUtf8(url), QUrl::StrictMode);
    return parsed.isValid() && QDesktopServices::openUrl(parsed);
#endif
}
