/*
 * Checks how the process's command line becomes the UTF-8 arguments handed to the app, and the
 * wide-to-UTF-8 conversion by itself. Each table case sets a command line through the bridge and
 * then reads the split result, so the text must be set before the call under test.
 */
#include <command_line.h>

#include <qm_win32/qt_bridge.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

struct CommandLineCase {
    const char* name;
    std::wstring commandLine;
    Arguments expected;
};

class CommandLineArgumentsTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineArgumentsTest, PassesTheArgumentsAfterTheProgramPathAsUtf8) {
    // Replaces the process-wide command line, which is why each case sets its own.
    qm::win32::setCommandLine(GetParam().commandLine);
    EXPECT_EQ(CommandLineArgumentsUtf8(), GetParam().expected);
}

// In the backslash case, two backslashes before a quote give one and the quote opens a quoted
// part; one backslash makes the quote literal; the one in f\g stays as it is. An unpaired
// surrogate empties its whole argument, x included, but the argument keeps its place, so "c"
// remains third.
INSTANTIATE_TEST_SUITE_P(
    Splitting, CommandLineArgumentsTest,
    testing::Values(CommandLineCase{"quoted_argument", L"quillmarsh.exe a \"b c\"", {"a", "b c"}},
                    CommandLineCase{"program_only", L"quillmarsh.exe", {}},
                    CommandLineCase{"program_path_with_spaces",
                                    L"\"C:\\Program Files\\quillmarsh\\quillmarsh.exe\" x",
                                    {"x"}},
                    CommandLineCase{"empty_quoted_argument_kept", L"q.exe \"\" b", {"", "b"}},
                    CommandLineCase{"backslashes_before_quotes",
                                    L"q.exe a\\\\\"b c\" d\\\"e f\\g",
                                    {"a\\b c", "d\"e", "f\\g"}},
                    CommandLineCase{"japanese_and_astral",
                                    L"q.exe \u9818\u53ce\u66f8 \U0001F4C4",
                                    {"\xE9\xA0\x98\xE5\x8F\x8E\xE6\x9B\xB8", "\xF0\x9F\x93\x84"}},
                    CommandLineCase{"unpaired_surrogate_becomes_empty",
                                    std::wstring(L"q.exe a ") + wchar_t(0xD800) + L"x c",
                                    {"a", "", "c"}}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

TEST(ToUtf8Test, NullAndEmptyGiveEmptyStrings) {
    EXPECT_EQ(ToUtf8(nullptr), "");
    EXPECT_EQ(ToUtf8(L""), "");
}

TEST(ToUtf8Test, ConvertsWholeTextWithoutTerminator) {
    const std::string converted = ToUtf8(L"\u00e9t\u00e9 2024");
    EXPECT_EQ(converted, "\xC3\xA9t\xC3\xA9 2024");
    // Each é takes two bytes: 2 + 1 + 2 + 5 = 10, so a counted terminator would give 11.
    EXPECT_EQ(converted.size(), 10u);
}

} // namespace
