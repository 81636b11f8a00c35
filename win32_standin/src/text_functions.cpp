// Text conversion and the command line. Wide strings hold code points
// (UTF-32); surrogate values in them are invalid text.

#include "process_state.h"

#include <qm_win32/qt_bridge.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using qm::win32::detail::setLastErrorValue;

namespace {

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The caller must have ruled out surrogates and values above 0x10FFFF, as nothing is checked here.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at `pos`; nullopt for an invalid one (which
// then counts as one byte).
std::optional<char32_t> decodeUtf8(const unsigned char* s, size_t size, size_t& pos) {
    // The caller guarantees pos < size. On each path pos moves by at least one, which is what ends
    // the callers' loops.
    const unsigned char lead = s[pos];
    int length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The mask keeps the payload bits of the lead byte; minimum is the smallest code point
        // that needs this length, used below to reject longer spellings than necessary.
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // A sequence cut off by the end of the input fails before any byte past the end is read.
    if (pos + length > size) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        // Only the lead byte is skipped, so the bytes after it are looked at afresh: E2 82 41
        // gives two failures and then the letter A.
        if ((s[pos + i] & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (s[pos + i] & 0x3F);
    }
    // C0 80 decodes to 0, below the minimum of 0x80, and is rejected as overlong.
    if (c < minimum || c > 0x10FFFF || isSurrogate(c)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return c;
}

// Process arguments are bytes. Bytes that are not UTF-8 become lone
// surrogates (U+DC80..U+DCFF), which is what such an argument is on Windows:
// text that does not convert.
std::wstring widenArgument(const std::string& bytes) {
    std::wstring wide;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // decodeUtf8 moves pos even when it fails, so the position of the bad byte is kept here. A
        // byte FF then becomes U+DCFF.
        const size_t start = pos;
        if (auto c = decodeUtf8(s, bytes.size(), pos))
            wide.push_back(static_cast<wchar_t>(*c));
        else
            wide.push_back(static_cast<wchar_t>(0xDC00 | s[start]));
    }
    return wide;
}

// Quotes one argument so that CommandLineToArgvW gives it back unchanged.
std::wstring quoteArgument(const std::wstring& argument) {
    // Backslashes alone need no quoting, since they are literal unless a quote follows. An empty
    // argument does need quotes, or it would vanish between the blanks.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            // What a run of backslashes must become depends on the character after it, so the run
            // is only counted until that is known.
            ++backslashes;
            continue;
        }
        if (c == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // The closing quote follows directly, so trailing backslashes are doubled to keep it from
    // being read as a literal quote: one at the end of the argument becomes two.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// No value means that the line is built from the process arguments. An empty string that was set
// still counts as an override.
std::optional<std::wstring>& commandLineOverride() {
    static std::optional<std::wstring> commandLine;
    return commandLine;
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// Splits a command line with the rules of the Microsoft C runtime: the
// program name ends at the first blank outside quotes and takes backslashes
// literally; in the other arguments 2n backslashes before a quote give n
// backslashes and a quote toggle, 2n+1 give n backslashes and a literal
// quote, and "" inside quotes gives a literal quote.
std::vector<std::wstring> splitCommandLine(const std::wstring& line) {
    std::vector<std::wstring> arguments;
    size_t i = 0;
    std::wstring program;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const wchar_t c = line[i];
        if (c == L'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && isBlank(c))
            break;
        program.push_back(c);
    }
    // Added even when empty, so the result has at least one element and the first is the program
    // name, also for an empty line.
    arguments.push_back(program);
    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::wstring argument;
        bool inQuotes = false;
        // A quote that is never closed makes the argument run to the end of the line, blanks
        // included.
        while (i < line.size() && (inQuotes || !isBlank(line[i]))) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++backslashes;
                ++i;
            }
            if (i < line.size() && line[i] == L'"') {
                // Three backslashes and a quote give one backslash and a literal quote; four give
                // two backslashes and a toggle.
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    argument.push_back(L'"');
                } else if (inQuotes && i + 1 < line.size() && line[i + 1] == L'"') {
                    argument.push_back(L'"');
                    // Steps over the first quote of the pair; the increment below takes the
                    // second, and the argument stays inside quotes.
                    ++i;
                } else {
                    inQuotes = !inQuotes;
                }
                ++i;
            } else {
                argument.append(backslashes, L'\\');
                // The character after the backslashes may be a blank that ends the argument, so
                // the loop's condition is tested again before it is taken.
                if (i < line.size() && (inQuotes || !isBlank(line[i])))
                    argument.push_back(line[i++]);
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

} // namespace

namespace qm::win32 {

void setCommandLine(const std::wstring& commandLine) {
    commandLineOverride() = commandLine;
}

} // namespace qm::win32

extern "C" {

int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multi,
                               int multiSize, LPCSTR, LPBOOL usedDefaultChar) {
    if (codePage != CP_UTF8 || wide == nullptr || wideCount == 0 || multiSize < 0 ||
        (multiSize > 0 && multi == nullptr)) {
        setLastErrorValue(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative count means a terminated string, and the terminator is converted too: "Hi" gives
    // 3. With an explicit count exactly that many characters are converted and no terminator is
    // added.
    const size_t count = wideCount < 0 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideCount);
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        // As an unsigned value, a negative wchar_t becomes very large and fails the range test
        // below.
        const auto c = static_cast<char32_t>(wide[i]);
        if (isSurrogate(c) || c > 0x10FFFF) {
            if ((flags & WC_ERR_INVALID_CHARS) != 0) {
                setLastErrorValue(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            // The replacement character takes three bytes, EF BF BD, so invalid text can need more
            // room than its character count suggests.
            appendUtf8(out, 0xFFFD);
            continue;
        }
        appendUtf8(out, c);
    }
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = FALSE;
    // A size of zero is a query: the full conversion has been done, and its byte count tells the
    // caller how much to allocate.
    if (multiSize == 0)
        return static_cast<int>(out.size());
    // Tested before copying, so a buffer that is too small is left untouched. An exact fit is
    // accepted.
    if (out.size() > static_cast<size_t>(multiSize)) {
        setLastErrorValue(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multi, out.data(), out.size());
    return static_cast<int>(out.size());
}

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multi, int multiCount,
                               LPWSTR wide, int wideSize) {
    if (codePage != CP_UTF8 || multi == nullptr || multiCount == 0 || wideSize < 0) {
        setLastErrorValue(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // As in the other direction, a negative count includes the terminator and an explicit one adds
    // none.
    const size_t count = multiCount < 0 ? std::strlen(multi) + 1 : static_cast<size_t>(multiCount);
    const auto* s = reinterpret_cast<const unsigned char*>(multi);
    std::wstring out;
    size_t pos = 0;
    while (pos < count) {
        if (auto c = decodeUtf8(s, count, pos)) {
            out.push_back(static_cast<wchar_t>(*c));
        } else if ((flags & MB_ERR_INVALID_CHARS) != 0) {
            setLastErrorValue(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        } else {
            // Each invalid byte gets its own replacement: E2 82 41 becomes two of them followed by
            // A.
            out.push_back(L'\xFFFD');
        }
    }
    // Sizes on the wide side are counted in characters, not bytes.
    if (wideSize == 0)
        return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(wideSize)) {
        setLastErrorValue(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wmemcpy(wide, out.data(), out.size());
    return static_cast<int>(out.size());
}

LPWSTR WINAPI GetCommandLineW(void) {
    // The returned pointer refers to this string, which is rebuilt on each call, so a caller must
    // copy the text if it needs it after a later call.
    static std::wstring built;
    if (commandLineOverride()) {
        built = *commandLineOverride();
    } else {
        built.clear();
        for (const auto& argument : qm::win32::detail::processArguments()) {
            // Even an empty argument is quoted to two characters, so an empty string here reliably
            // means that no argument has been added yet.
            if (!built.empty())
                built.push_back(L' ');
            built += quoteArgument(widenArgument(argument));
        }
    }
    return built.data();
}

// One block, as on Windows: the pointer array followed by the strings, freed
// with a single LocalFree.
LPWSTR* WINAPI CommandLineToArgvW(LPCWSTR commandLine, int* argCount) {
    if (argCount == nullptr) {
        setLastErrorValue(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::wstring> arguments;
    // Without a command line the result is only the program's own name, widened but not split, so
    // blanks in it do no harm.
    if (commandLine == nullptr || *commandLine == L'\0')
        arguments.push_back(widenArgument(qm::win32::detail::processArguments().empty()
                                              ? std::string()
                                              : qm::win32::detail::processArguments().front()));
    else
        arguments = splitCommandLine(commandLine);
    size_t characters = 0;
    for (const auto& argument : arguments)
        characters += argument.size() + 1;
    // One extra pointer holds the closing null. For "a" and "bc" on a 64-bit system that is 24
    // bytes of pointers, followed by 5 characters with their terminators.
    const size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<char*>(std::malloc(pointerBytes + characters * sizeof(WCHAR)));
    if (block == nullptr)
        return nullptr;
    auto** pointers = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<WCHAR*>(block + pointerBytes);
    for (size_t i = 0; i < arguments.size(); ++i) {
        pointers[i] = text;
        // The extra character copies the terminator, so each string ends before the next begins.
        std::wmemcpy(text, arguments[i].c_str(), arguments[i].size() + 1);
        text += arguments[i].size() + 1;
    }
    pointers[arguments.size()] = nullptr;
    *argCount = static_cast<int>(arguments.size());
    return pointers;
}

HLOCAL WINAPI LocalFree(HLOCAL memory) {
    // Takes memory that came from malloc, such as the block from CommandLineToArgvW. Null is
    // allowed and does nothing.
    std::free(memory);
    return nullptr;
}

} // extern "C"
