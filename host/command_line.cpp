/*
 * Turns the process's UTF-16 command line into UTF-8 strings, passing each argument after the
 * program path through ToUtf8.
 */
#include "command_line.h"

#include <windows.h>

#ifdef _WIN32
#include <shellapi.h>
#endif

#include <cwchar>

std::vector<std::string> CommandLineArgumentsUtf8() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr)
        return {};
    std::vector<std::string> arguments;
    // The first is the program path, which the engine does not get.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(ToUtf8(argv[i]));
    // The array is one block, so a single LocalFree releases it once the strings are copied.
    LocalFree(argv);
    return arguments;
}

std::string ToUtf8(const wchar_t* utf16) {
    if (utf16 == nullptr)
        return {};
    const int sizeWithTerminator =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, nullptr, 0, nullptr, nullptr);
    // The -1 above makes the count include the terminating null: L"ab" gives 3, so the target
    // length is 2. An empty string gives 1 and a failed call, as for an unpaired surrogate, 0.
    const int targetLength = sizeWithTerminator - 1;
    if (sizeWithTerminator == 0 || targetLength == 0)
        return {};
    std::string utf8(static_cast<size_t>(targetLength), '\0');
    const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16,
                                              static_cast<int>(std::wcslen(utf16)), utf8.data(),
                                              targetLength, nullptr, nullptr);
    if (converted == 0)
        return {};
    return utf8;
}
