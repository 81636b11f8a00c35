// What the user reads when a favorites exchange file cannot be imported: a
// damaged file is written to a temporary folder and read with the import's
// own reader, and the message must say in Japanese what is wrong and where
// (line and character as an editor counts them, not the parser's bytes).

#include "core/storage/settings_store.h"
#include "core/vendors/favorite_vendors_storage.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace qm;
using qm::testing::writeFile;

namespace {

// The exception a row expects: Format stands for ImportFormatError, Type for ImportTypeError.
enum class Failure { Format, Type };

// One row of the table: the file's content and the exact notice it must lead to. label becomes
// part of the test name, so it has to be unique and may hold only letters, digits and underscores.
struct DamagedFile {
    const char* label;
    // Turned into a QByteArray up to the first zero byte, so a row cannot contain one.
    const char* content;
    Failure kind;
    const char* message;
};

// gtest builds a new fixture for each row, so every row has its own folder and settings file and
// none sees what another wrote.
class DamagedExchangeFile : public ::testing::TestWithParam<DamagedFile> {
protected:
    QTemporaryDir m_dir;
    // Must stay below m_dir: members are initialised in order of declaration, and this path is
    // taken from the folder. On destruction the store goes first, then the folder.
    SettingsStore m_store{m_dir.filePath(QStringLiteral("settings.ini"))};
};

// Writes the row's bytes to a file, reads it with readFromFile and compares both the type of the
// exception and its whole text. An exception of another type is caught by neither branch and fails
// the test through gtest.
TEST_P(DamagedExchangeFile, IsRefusedWithItsJapaneseReason) {
    const DamagedFile& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("favorites.json"));
    ASSERT_TRUE(writeFile(path, QByteArray(c.content)));
    const FavoriteVendorsStorage favorites(m_store);
    try {
        const QStringList names = favorites.readFromFile(path);
        // Reached only if the reader threw nothing. Without it, a damaged file that was accepted
        // would pass, since the other checks sit in the catch blocks.
        FAIL() << "accepted " << names.size() << " names";
    } catch (const ImportFormatError& failure) {
        EXPECT_EQ(c.kind, Failure::Format) << "a format error: " << failure.what();
        // The reason comes from message() here, while what() only explains a mismatch of kind. For
        // a type failure what() itself is the text compared.
        EXPECT_EQ(failure.message().toStdString(), std::string(c.message));
    } catch (const ImportTypeError& failure) {
        EXPECT_EQ(c.kind, Failure::Type) << "a type failure: " << failure.what();
        EXPECT_EQ(std::string(failure.what()), std::string(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedExchangeFile,
    ::testing::Values(
        DamagedFile{"empty", "", Failure::Format, "JSONとして読み込めません: ファイルが空です"},
        DamagedFile{"onlyWhiteSpace", " \r\n\t\n", Failure::Format,
                    "JSONとして読み込めません: ファイルが空です"},
        DamagedFile{"notJson", "favorites: A", Failure::Format,
                    "JSONとして読み込めません(1行目 3文字目): 値が正しくありません"},
        DamagedFile{"endsInsideTheList", R"({"favorites":["A")", Failure::Format,
                    "JSONとして読み込めません(1行目 18文字目): 途中で終わっています"},
        DamagedFile{"endsInsideAString", R"({"favorites":["A)", Failure::Format,
                    "JSONとして読み込めません(1行目 17文字目): 文字列の終わりの \" がありません"},
        // Two-byte line ends count as one line each, and the end of the
        // text is where it would have gone on.
        DamagedFile{"endsAfterWindowsLineEnds", "{\r\n  \"favorites\": [\r\n    \"A\"\r\n",
                    Failure::Format,
                    "JSONとして読み込めません(4行目 1文字目): 途中で終わっています"},
        // 楽 and 天 take three bytes each: the column counts them as one.
        DamagedFile{"missingCommaAfterKanji", R"({"favorites": ["楽天" "Amazon"]})",
                    Failure::Format,
                    "JSONとして読み込めません(1行目 21文字目): 「,」か「]」がありません"},
        DamagedFile{"trailingCommaInTheList",
                    "{\n  \"app\": \"quillmarsh\",\n  \"favorites\": [\n    \"楽天\",\n"
                    "    \"Amazon\",\n  ]\n}",
                    Failure::Format, "JSONとして読み込めません(6行目 3文字目): 値がありません"},
        DamagedFile{"trailingCommaInTheObject", R"({"favorites": ["A"],})", Failure::Format,
                    "JSONとして読み込めません(1行目 21文字目): キーの文字列がありません"},
        DamagedFile{"missingColon", R"({"favorites" ["A"]})", Failure::Format,
                    "JSONとして読み込めません(1行目 14文字目): 「:」がありません"},
        DamagedFile{"missingCommaBetweenKeys", R"({"app": "quillmarsh" "favorites": []})",
                    Failure::Format,
                    "JSONとして読み込めません(1行目 22文字目): 「,」か「}」がありません"},
        DamagedFile{"secondValueAfterTheObject", R"({"favorites": ["A"]} {})", Failure::Format,
                    "JSONとして読み込めません(1行目 22文字目): データの後ろに余分な文字があります"},
        DamagedFile{"lineFeedInsideAName", "{\"favorites\": [\"楽\n天\"]}", Failure::Format,
                    "JSONとして読み込めません(1行目 18文字目): "
                    "文字列に改行などの制御文字がそのまま入っています"},
        DamagedFile{
            "unknownEscape", R"({"favorites": ["a\x"]})", Failure::Format,
            "JSONとして読み込めません(1行目 19文字目): 文字列の \\ の使い方が正しくありません"},
        DamagedFile{"signWithoutDigits", R"({"favorites": [-]})", Failure::Format,
                    "JSONとして読み込めません(1行目 17文字目): 数値が正しくありません"},
        DamagedFile{"numberTooLarge", R"({"favorites": [1e400]})", Failure::Format,
                    "JSONとして読み込めません(1行目 16文字目): 数値が大きすぎます"},
        DamagedFile{"topLevelArray", R"(["A", "B"])", Failure::Type,
                    "ファイルの一番外側が { } ではなく配列です"},
        DamagedFile{"topLevelString", R"("A")", Failure::Type,
                    "ファイルの一番外側が { } ではなく文字列です"},
        DamagedFile{"topLevelNull", "null", Failure::Type,
                    "ファイルの一番外側が { } ではなくnullです"},
        DamagedFile{"numberAmongTheNames", R"({"favorites": ["A", 1]})", Failure::Type,
                    "お気に入りの2番目が文字列ではなく数値です"},
        DamagedFile{"nullName", R"({"favorites": [null]})", Failure::Type,
                    "お気に入りの1番目が文字列ではなくnullです"},
        DamagedFile{"listInTheList", R"({"favorites": ["A", "B", ["C"]]})", Failure::Type,
                    "お気に入りの3番目が文字列ではなく配列です"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace

int main(int argc, char** argv) {
    // Lives until main returns, so the application object exists while the tests use Qt. It keeps
    // a reference to argc, which InitGoogleTest may lower when it removes its own flags.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Non-zero when a test failed, which makes the exit status tell the caller.
    return RUN_ALL_TESTS();
}
