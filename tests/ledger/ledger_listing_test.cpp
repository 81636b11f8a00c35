// The save folder's YYYY/MM tree listed, filtered, totalled and exported.

#include "core/ledger/filed_name.h"
#include "core/ledger/ledger.h"
#include "core/ledger/ledger_export.h"
#include "core/ledger/ledger_filter.h"
#include "core/ledger/ledger_totals.h"
#include "support/files.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace qm;
using qm::testing::writeFile;

namespace {

// These tests call the ledger functions directly on a temporary tree of tiny files, since only
// names and places matter for a listing. listLedger sorts the tree into entries with parsed names
// and paths outside the scheme, and the tests pass the entries on to the filter, the totals and
// the CSV and JSON writers. Tests without a tree build entries by hand for cases such as sums near
// the 64-bit limit or cells that look like formulas. Expected counts and sums rest on the five
// conforming files, so adding one in SetUp changes several tests.
class LedgerTree : public ::testing::Test {
protected:
    void SetUp() override {
        // Five names fit the scheme, and two more PDFs in month folders do not. Several of the
        // ignored names would fit but lie in the wrong place: in the root, in a month folder with
        // one digit, or one level too deep.
        for (const char* path :
             {"2024/05/20240501_1100_Amazon.pdf", "2024/05/20240501_1100_Amazon_2.pdf",
              "2024/05/20240520_コピー用紙_3300_アスクル.pdf", "2024/06/20240603_500_AB_C社.pdf",
              "2023/12/20231231_切手代_84_日本郵便.pdf", "2024/06/scan 0001.pdf",
              "2024/06/20240699_x.PDF",
              // Not looked at: other files, hidden temporaries, other folders.
              "2024/06/notes.txt", "2024/06/.20240601_1_A.pdf.1a2b.part", "2024/06/.hidden.pdf",
              "misc/20240101_1_A.pdf", "20240101_1_A.pdf", "2024/6/20240601_1_A.pdf",
              "2024/06/deeper/20240601_1_A.pdf"}) {
            EXPECT_TRUE(writeFile(m_dir.filePath(QString::fromUtf8(path)), "x"));
        }
    }
    QString root() const { return m_dir.path(); }
    QTemporaryDir m_dir;
};

QStringList paths(const QList<LedgerEntry>& entries) {
    QStringList out;
    for (const LedgerEntry& entry : entries) {
        out.append(entry.relativePath);
    }
    return out;
}

TEST_F(LedgerTree, ListsConformingNamesByDateAndOthersApart) {
    const Ledger ledger = listLedger(root());
    // The order is by date across folders and not the order of creation: the file of 2023 is
    // written fifth and listed first. Of the two Amazon files of the same day, the one without a
    // suffix comes first.
    EXPECT_EQ(paths(ledger.entries),
              (QStringList{QStringLiteral("2023/12/20231231_切手代_84_日本郵便.pdf"),
                           QStringLiteral("2024/05/20240501_1100_Amazon.pdf"),
                           QStringLiteral("2024/05/20240501_1100_Amazon_2.pdf"),
                           QStringLiteral("2024/05/20240520_コピー用紙_3300_アスクル.pdf"),
                           QStringLiteral("2024/06/20240603_500_AB_C社.pdf")}));
    // Sorted by path, so the digit comes before the letter. The extension is matched without
    // regard to case, or the .PDF file would be missing here.
    EXPECT_EQ(ledger.nonConforming, (QStringList{QStringLiteral("2024/06/20240699_x.PDF"),
                                                 QStringLiteral("2024/06/scan 0001.pdf")}));
    EXPECT_EQ(ledger.entries[2].name.suffix, 2);
    EXPECT_EQ(ledger.entries[4].name.vendor, QStringLiteral("AB_C社"));
}

TEST(Ledger, MissingSaveFolderIsEmpty) {
    const Ledger ledger = listLedger(QStringLiteral("/nonexistent/quillmarsh/save"));
    EXPECT_TRUE(ledger.entries.isEmpty());
    EXPECT_TRUE(ledger.nonConforming.isEmpty());
}

struct FilterCase {
    const char* label;
    LedgerFilter filter;
    QStringList expectedDates; // with vendor, to tell same-day rows apart
};

// LedgerTree already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class FiltersCombine : public LedgerTree, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FiltersCombine, ShowOnlyRowsMatchingEveryKey) {
    QStringList shown;
    // The loop binds to a member of the temporary Ledger, which keeps the whole object alive until
    // the loop ends.
    for (const LedgerEntry& entry : listLedger(root()).entries) {
        if (GetParam().filter.matches(entry.name)) {
            shown.append(entry.name.date + u' ' + entry.name.vendor);
        }
    }
    EXPECT_EQ(shown, GetParam().expectedDates);
}

// Lets a row write {} for a key that is not set: an empty string or an empty optional, which then
// limits nothing.
LedgerFilter filter(QString from, QString to, std::optional<qint64> min, std::optional<qint64> max,
                    QString vendor) {
    return LedgerFilter{std::move(from), std::move(to), min, max, std::move(vendor)};
}

// Limits are inclusive: 500 to 1100 keeps both ends and drops 84 and 3300. In allThree the minimum
// of 1000 leaves two rows of 1100 and one of 3300, and ア then matches アスクル only. The vendor text
// is trimmed, as " amazon " shows. In nothingLeft each key matches some row, but the Amazon rows
// are all from May.
INSTANTIATE_TEST_SUITE_P(
    Keys, FiltersCombine,
    ::testing::Values(FilterCase{"none",
                                 filter({}, {}, {}, {}, {}),
                                 {"20231231 日本郵便", "20240501 Amazon", "20240501 Amazon",
                                  "20240520 アスクル", "20240603 AB_C社"}},
                      FilterCase{"dateRangeInclusive",
                                 filter("20240501", "20240520", {}, {}, {}),
                                 {"20240501 Amazon", "20240501 Amazon", "20240520 アスクル"}},
                      FilterCase{"amountRangeInclusive",
                                 filter({}, {}, 500, 1100, {}),
                                 {"20240501 Amazon", "20240501 Amazon", "20240603 AB_C社"}},
                      FilterCase{"vendorIgnoresCase",
                                 filter({}, {}, {}, {}, " amazon "),
                                 {"20240501 Amazon", "20240501 Amazon"}},
                      FilterCase{"dateAndAmount",
                                 filter("20240101", {}, {}, 1100, {}),
                                 {"20240501 Amazon", "20240501 Amazon", "20240603 AB_C社"}},
                      FilterCase{"allThree",
                                 filter("20240101", "20241231", 1000, {}, "ア"),
                                 {"20240520 アスクル"}},
                      FilterCase{"nothingLeft", filter("20240601", {}, {}, {}, "Amazon"), {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LedgerTree, TotalsOfRowsAndPerVendor) {
    const LedgerTotals totals = ledgerTotals(listLedger(root()).entries);
    EXPECT_EQ(totals.count, 5);
    EXPECT_EQ(totals.sum, 84 + 1100 + 1100 + 3300 + 500);
    ASSERT_EQ(totals.perVendor.size(), 4);
    // Vendors are ordered by sum, largest first: 3300, 2200, 500, 84. Amazon has the most rows and
    // still comes second.
    EXPECT_EQ(totals.perVendor[0].vendor, QStringLiteral("アスクル"));
    EXPECT_EQ(totals.perVendor[1].vendor, QStringLiteral("Amazon"));
    EXPECT_EQ(totals.perVendor[1].count, 2);
    EXPECT_EQ(totals.perVendor[1].sum, 2200);
    EXPECT_EQ(totals.perVendor[3].vendor, QStringLiteral("日本郵便"));
}

TEST(LedgerTotals, SaturateInsteadOfWrapping) {
    LedgerEntry big;
    big.name.vendor = QStringLiteral("A");
    // Two of these exceed the 64-bit range. Signed overflow is undefined in C++, so the limit has
    // to be tested before the addition and not read from its result.
    big.name.amount = std::numeric_limits<qint64>::max() - 1;
    EXPECT_EQ(ledgerTotals(QList<LedgerEntry>{big, big}).sum, std::numeric_limits<qint64>::max());
    // Commas are set in groups of three from the right, and 100 must not get one in front.
    EXPECT_EQ(formatAmount(1234567), QStringLiteral("1,234,567"));
    EXPECT_EQ(formatAmount(100), QStringLiteral("100"));
    EXPECT_EQ(formatAmount(0), QStringLiteral("0"));
}

TEST_F(LedgerTree, CsvIsUtf8WithBomAndTheFiveColumns) {
    const QByteArray csv = ledgerCsv(listLedger(root()).entries);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(csv.mid(3));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("日付,金額,取引先,品名・メモ,ファイル"));
    // Columns run date, amount, vendor, memo, path, so the memo follows the amount here although
    // it precedes it in the file name.
    EXPECT_EQ(lines[1], QStringLiteral(
                            "20231231,84,日本郵便,切手代,2023/12/20231231_切手代_84_日本郵便.pdf"));
    EXPECT_EQ(lines.size(), 1 + 5 + 1); // header, rows, empty after the last CRLF
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST(LedgerCsv, QuotesAndDefusesFormulas) {
    LedgerEntry entry;
    entry.name.date = QStringLiteral("20240501");
    // amountText stays empty, so the cell 1100 can only come from the number.
    entry.name.amount = 1100;
    entry.name.vendor = QStringLiteral("=HYPERLINK(\"x\")");
    entry.name.memo = QStringLiteral("a,b");
    entry.relativePath = QStringLiteral("2024/05/x.pdf");
    const QByteArray csv = ledgerCsv(QList<LedgerEntry>{entry});
    // The apostrophe stands inside the quotes, so it is added before quoting. The quotes in the
    // vendor are doubled, and the memo is quoted for its comma alone.
    EXPECT_TRUE(csv.endsWith(
        QStringLiteral("20240501,1100,\"'=HYPERLINK(\"\"x\"\")\",\"a,b\",2024/05/x.pdf\r\n")
            .toUtf8()));
}

// What a spreadsheet could run as a formula, in the vendor and the memo
// column alike; the date and the amount stay plain numbers.
TEST(LedgerCsv, DefusesEveryFormulaStartInTextCells) {
    struct CellCase {
        const char* label;
        const char16_t* text;
        const char16_t* cell; // as the vendor and memo cells must read
    };
    // The sign is looked for behind leading blanks, the ideographic space included, and the
    // apostrophe goes in front of those blanks. A leading tab is enough by itself, as "\tAmazon"
    // shows. A carriage return also makes the cell quoted. Signs inside the text and blanks
    // without a sign after them change nothing.
    const CellCase cases[] = {
        {"equals", u"=1+1", u"'=1+1"},
        {"plus", u"+81 3 1234", u"'+81 3 1234"},
        {"minus", u"-5", u"'-5"},
        {"at", u"@SUM(A1)", u"'@SUM(A1)"},
        {"fullWidthEquals", u"＝SUM(A1)", u"'＝SUM(A1)"},
        {"fullWidthPlus", u"＋1", u"'＋1"},
        {"fullWidthMinus", u"－1", u"'－1"},
        {"fullWidthAt", u"＠SUM(A1)", u"'＠SUM(A1)"},
        {"spaceBeforeEquals", u" =1+1", u"' =1+1"},
        {"spacesBeforeFullWidthEquals", u"  ＝1", u"'  ＝1"},
        {"ideographicSpaceBeforePlus", u"\u3000+1", u"'\u3000+1"},
        {"tab", u"\tAmazon", u"'\tAmazon"},
        {"carriageReturn", u"\r=1", u"\"'\r=1\""},
        {"plain", u"Amazon", u"Amazon"},
        {"signInside", u"A=B-C", u"A=B-C"},
        {"spacesOnly", u"  ", u"  "},
        {"spaceBeforeLetter", u" Amazon", u" Amazon"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.label);
        LedgerEntry entry;
        entry.name.date = QStringLiteral("20240501");
        entry.name.amountText = QStringLiteral("1100");
        entry.name.amount = 1100;
        entry.name.vendor = QString::fromUtf16(c.text);
        entry.name.memo = QString::fromUtf16(c.text);
        entry.relativePath = QStringLiteral("2024/05/x.pdf");
        const QString cell = QString::fromUtf16(c.cell);
        const QString row = QStringLiteral("20240501,1100,") + cell + u',' + cell +
                            QStringLiteral(",2024/05/x.pdf\r\n");
        const QByteArray csv = ledgerCsv(QList<LedgerEntry>{entry});
        EXPECT_TRUE(csv.endsWith(row.toUtf8())) << csv.toStdString();
    }
}

TEST(LedgerCsv, KeepsTheCentsOfAmountsInDollars) {
    LedgerEntry entry;
    // Taken from a parsed name, so that the amount, its cents and its text agree as they do in a
    // real listing.
    entry.name = *parseFiledName(QStringLiteral("20241120_44.30_AWS.pdf"));
    entry.relativePath = QStringLiteral("2024/11/20241120_44.30_AWS.pdf");
    EXPECT_TRUE(
        ledgerCsv(QList<LedgerEntry>{entry})
            .endsWith(
                QStringLiteral("20241120,44.30,AWS,,2024/11/20241120_44.30_AWS.pdf\r\n").toUtf8()));
    const auto json = nlohmann::json::parse(ledgerJson({entry}, {}));
    // In CSV the cell keeps its last zero as 44.30. In JSON the amount is a number, so it is
    // compared as a double with a small tolerance.
    EXPECT_DOUBLE_EQ(json["entries"][0]["amount"].get<double>(), 44.30);
}

TEST_F(LedgerTree, JsonListsEntriesOthersAndTotal) {
    const Ledger ledger = listLedger(root());
    const auto json = nlohmann::json::parse(ledgerJson(ledger.entries, ledger.nonConforming));
    EXPECT_EQ(json["entries"].size(), 5u);
    EXPECT_EQ(json["entries"][2]["suffix"], 2);
    EXPECT_EQ(json["entries"][0]["memo"], "切手代");
    EXPECT_EQ(json["nonConforming"].size(), 2u);
    // 84 + 1100 + 1100 + 3300 + 500. The two names outside the scheme are listed but add nothing.
    EXPECT_EQ(json["total"]["sum"], 6084);
}

TEST(LedgerFilterInput, DatesAndAmounts) {
    EXPECT_TRUE(isFilterDate(QStringLiteral("20240501")));
    EXPECT_FALSE(isFilterDate(QStringLiteral("2024051")));
    EXPECT_FALSE(isFilterDate(QStringLiteral("2024-05-01")));
    // Outer blanks and thousands commas are removed before the digits are read.
    EXPECT_EQ(parseFilterAmount(QStringLiteral(" 12,000 ")), 12000);
    // 0 is a valid limit and differs from no limit, so callers have to ask whether a value is
    // present and not whether it is zero.
    EXPECT_EQ(parseFilterAmount(QStringLiteral("0")), 0);
    EXPECT_FALSE(parseFilterAmount(QStringLiteral("")));
    EXPECT_FALSE(parseFilterAmount(QStringLiteral("-5")));
    EXPECT_FALSE(parseFilterAmount(QStringLiteral("12円")));
    // Twenty nines do not fit into 64 bits. The input is refused and not cut down to the largest
    // value, unlike the sums above.
    EXPECT_FALSE(parseFilterAmount(QStringLiteral("99999999999999999999")));
}

} // namespace
