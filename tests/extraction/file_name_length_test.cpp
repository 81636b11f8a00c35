// Suggested names against the file system's limit of 255 bytes per name, and
// vendors that leave nothing once the characters names cannot hold are out;
// checked on real files and with the shipped command line.
#include "core/extraction/file_name_suggestion.h"
#include "core/ledger/filed_name.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace qm {
namespace {

qsizetype utf8Bytes(const QString& text) {
    return text.toUtf8().size();
}

// The longest name a suggestion may have: what the file system takes, less
// the room for the free-name suffix and a HEIC original's extension.
constexpr qsizetype longestSuggestion = maxFileNameBytes - reservedFileNameBytes;

struct LengthCase {
    const char* label;
    QString vendor;
    QString memo;
    bool vendorWhole;    // the vendor fits in its share and stays as it is
    bool memoWhole;      // the same for the memo
    qsizetype character; // the longest character in the case, in bytes
};

QString repeated(const QString& unit, int times) {
    return unit.repeated(times);
}

// Long vendors and memos in Japanese (3 bytes a character), emoji (4 bytes,
// a surrogate pair each) and ASCII, at the limit and one byte past it.
TEST(SuggestedNameLength, FitsTheFileSystemWithRoomForTheSuffix) {
    // 18 bytes are fixed here: "20240501_" "1100_" ".pdf"
    const QList<LengthCase> cases = {
        {"asciiAtTheLimit", QString(longestSuggestion - 18, u'A'), {}, true, true, 1},
        {"asciiOneBytePast", QString(longestSuggestion - 17, u'A'), {}, false, true, 1},
        {"japaneseVendor", repeated(QStringLiteral("株式会社"), 30), {}, false, true, 3},
        {"emojiVendor", repeated(QStringLiteral("😀"), 80), {}, false, true, 4},
        {"japaneseVendorAndMemo", repeated(QStringLiteral("あ"), 100),
         repeated(QStringLiteral("い"), 100), false, false, 3},
        {"emojiMemoShortVendor", QStringLiteral("Amazon"), repeated(QStringLiteral("😀"), 100), true,
         false, 4},
        {"shortMemoEmojiVendor", repeated(QStringLiteral("😀"), 100), QStringLiteral("コピー用紙"),
         false, true, 4},
        {"mixedWidths", repeated(QStringLiteral("a😀あé"), 40), repeated(QStringLiteral("b"), 90),
         false, true, 4},
    };
    QTemporaryDir dir;
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.label);
        const RenameValues values{QStringLiteral("20240501"), QStringLiteral("1100"), c.vendor,
                                  c.memo};
        const QString unshortened = QStringLiteral("20240501_") +
                                    (c.memo.isEmpty() ? QString() : c.memo + u'_') +
                                    QStringLiteral("1100_") + c.vendor + QStringLiteral(".pdf");
        const FileNameSuggestion suggestion = fileNameSuggestion(values);
        const QString& name = suggestion.fileName;
        EXPECT_EQ(suggestion.shortened, utf8Bytes(unshortened) > longestSuggestion);
        EXPECT_EQ(suggestedFileName(values), name);
        EXPECT_LE(utf8Bytes(name), longestSuggestion) << name.toStdString();
        // Shortened no further than the cuts need: less than a character each.
        EXPECT_GT(utf8Bytes(name),
                  std::min(utf8Bytes(unshortened), longestSuggestion) - 2 * c.character);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "half a character left";

        // Date and amount as they were; vendor and memo cut at their ends.
        const auto filed = parseFiledName(name);
        ASSERT_TRUE(filed) << name.toStdString();
        EXPECT_EQ(filed->date, values.date);
        EXPECT_EQ(filed->amountText, values.amount);
        EXPECT_FALSE(filed->vendor.isEmpty());
        EXPECT_TRUE(c.vendor.startsWith(filed->vendor)) << filed->vendor.toStdString();
        EXPECT_TRUE(c.memo.startsWith(filed->memo)) << filed->memo.toStdString();
        if (c.vendorWhole)
            EXPECT_EQ(filed->vendor, c.vendor);
        else
            EXPECT_LT(filed->vendor.size(), c.vendor.size());
        if (c.memoWhole)
            EXPECT_EQ(filed->memo, c.memo);
        else
            EXPECT_LT(filed->memo.size(), c.memo.size());

        // The file system takes the name with the last free-name suffix,
        // and the HEIC original beside it.
        const QString stem = name.chopped(4);
        for (const QString& variant :
             {name, stem + QStringLiteral("_100.pdf"), stem + QStringLiteral("_100.heic")}) {
            const QString path = dir.filePath(variant);
            EXPECT_TRUE(testing::writeNewFile(path, "x")) << variant.toStdString();
            QFile::remove(path);
        }
    }
}

// A vendor made only of characters that names cannot hold leaves no vendor:
// no name is suggested, as for an empty vendor, rather than "…_1100_.pdf",
// which the ledger cannot read back.
TEST(SuggestedNameVendor, NothingLeftOfTheVendorFormsNoName) {
    for (const char16_t* vendor :
         {u"///", u"<>:", u"\\/:*?\"<>|", u"\u202E", u"\u0001\u007F", u"/\u2066\u2069"}) {
        const RenameValues values{QStringLiteral("20240501"), QStringLiteral("1100"),
                                  QString::fromUtf16(vendor), QStringLiteral("コピー用紙")};
        SCOPED_TRACE(values.vendor.toStdString());
        EXPECT_EQ(suggestedFileName(values), QString());
        EXPECT_FALSE(fileNameSuggestion(values).shortened);
    }
    // Whatever else remains is the vendor.
    EXPECT_EQ(suggestedFileName(
                  {QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("/A/"), {}}),
              QStringLiteral("20240501_1100_A.pdf"));
}

// The shipped program refuses to file under such a vendor: the document stays
// where it is and nothing is made in the save folder.
TEST(SuggestedNameVendor, FilingRefusesAVendorOfReservedCharactersOnly) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("receipt.pdf"));
    const QString save = dir.filePath(QStringLiteral("save"));
    ASSERT_TRUE(testing::writeAsciiPdf(source, {QStringLiteral("Total 1,100")}));
    ASSERT_TRUE(QDir().mkpath(save));
    QProcess cli;
    cli.start(QStringLiteral(QM_CLI_PATH),
              {QStringLiteral("file"), source, QStringLiteral("--date"), QStringLiteral("20240501"),
               QStringLiteral("--amount"), QStringLiteral("1100"), QStringLiteral("--vendor"),
               QStringLiteral("///"), QStringLiteral("--save-dir"), save});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 2) << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_EQ(QDir(save).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
} // namespace qm
