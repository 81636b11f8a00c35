// Filed names read back into date, memo, amount, vendor and suffix.

#include "core/extraction/file_name_suggestion.h"
#include "core/ledger/filed_name.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// These tests check how parseFiledName splits a name into date, optional memo, amount, vendor and
// optional suffix, all joined by underscores and followed by .pdf. Rows of this struct feed one
// parameterised test that compares the whole result field by field. The plain tests cover the
// limits of the suffix, refused names, amounts with cents, and the way back from
// suggestedFileName, so the writer and the parser of names are held to the same scheme.
struct NameCase {
    const char* label;
    const char* fileName;
    const char* date;
    // Empty for a name without a memo: the parser gives an empty string in that case.
    const char* memo;
    // The text as it stands in the name, so "00" keeps both zeros while its number is 0.
    const char* amount;
    const char* vendor;
    // 0 means that the name has no suffix, which cannot clash with a real one, as those run from 2
    // to 100.
    int suffix;
};

class ParsesFiledName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ParsesFiledName, IntoItsFields) {
    const NameCase& c = GetParam();
    const auto name = parseFiledName(QString::fromUtf8(c.fileName));
    // Stops the test here on a refused name, since the lines below dereference the optional.
    ASSERT_TRUE(name) << c.fileName;
    EXPECT_EQ(name->date, QString::fromUtf8(c.date));
    EXPECT_EQ(name->memo, QString::fromUtf8(c.memo));
    EXPECT_EQ(name->amountText, QString::fromUtf8(c.amount));
    // The expected number comes from the expected text. "119.99" would convert to 0 here while the
    // parsed amount is 119, so amounts with cents need the separate test below.
    EXPECT_EQ(name->amount, QString::fromUtf8(c.amount).toLongLong());
    EXPECT_EQ(name->vendor, QString::fromUtf8(c.vendor));
    EXPECT_EQ(name->suffix, c.suffix);
}

// With several digit fields, the last one that still has a vendor after it is the amount:
// 20240501_500_1100_Amazon gives 1100 and leaves 500 as the memo. A trailing suffix is set aside
// first, so a_b_1100_AB_C_3 gives suffix 3 and vendor AB_C. The labels become test names, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, ParsesFiledName,
    ::testing::Values(
        NameCase{"plain", "20240501_1100_Amazon.pdf", "20240501", "", "1100", "Amazon", 0},
        NameCase{"memo", "20240501_コピー用紙_1100_Amazon.pdf", "20240501", "コピー用紙", "1100",
                 "Amazon", 0},
        NameCase{"suffix", "20240501_1100_Amazon_2.pdf", "20240501", "", "1100", "Amazon", 2},
        NameCase{"memoAndSuffix100", "20240501_切手代_84_日本郵便_100.pdf", "20240501", "切手代",
                 "84", "日本郵便", 100},
        NameCase{"underscoresInVendor", "20240501_1100_AB_C_社.pdf", "20240501", "", "1100",
                 "AB_C_社", 0},
        NameCase{"underscoresEverywhere", "20240501_a_b_1100_AB_C_3.pdf", "20240501", "a_b", "1100",
                 "AB_C", 3},
        NameCase{"digitFieldInMemo", "20240501_A4_500_1100_Amazon.pdf", "20240501", "A4_500",
                 "1100", "Amazon", 0},
        NameCase{"allDigitMemo", "20240501_500_1100_Amazon.pdf", "20240501", "500", "1100",
                 "Amazon", 0},
        NameCase{"zeroAmount", "20240501_0_Amazon.pdf", "20240501", "", "0", "Amazon", 0},
        NameCase{"leadingZeros", "20240501_00_Amazon.pdf", "20240501", "", "00", "Amazon", 0},
        // Without the would-be suffix no vendor is left: the number is the vendor.
        NameCase{"vendorIsNumber", "20240501_1100_2.pdf", "20240501", "", "1100", "2", 0},
        NameCase{"upperCaseExtension", "20240501_1100_Amazon.PDF", "20240501", "", "1100", "Amazon",
                 0},
        NameCase{"spacesKept", "20240501_ a b _1100_A B .pdf", "20240501", " a b ", "1100", "A B ",
                 0}),
    [](const auto& info) { return std::string(info.param.label); });

// 1 and 101 lie just outside the range. 02 has a value inside it and is turned down for its
// leading zero.
TEST(ParsesFiledName, NumbersOutsideTwoToHundredAreNoSuffix) {
    // _1, _101 and _02 are never written by the free-name search: they stay
    // part of the vendor.
    for (const char* vendor : {"Amazon_1", "Amazon_101", "Amazon_02"}) {
        const auto name = parseFiledName(QStringLiteral("20240501_1100_") +
                                         QString::fromUtf8(vendor) + QStringLiteral(".pdf"));
        ASSERT_TRUE(name) << vendor;
        EXPECT_EQ(name->amountText, QStringLiteral("1100"));
        EXPECT_EQ(name->vendor, QString::fromUtf8(vendor));
        EXPECT_EQ(name->suffix, 0);
    }
}

// The refused names include ones with no amount, no vendor, a date of seven digits or a letter in
// the date. Twenty nines do not fit into 64 bits. The last two names use full-width digits, which
// QChar::isDigit accepts, so the parser has to compare with the ASCII digits.
TEST(ParsesFiledName, RefusesNamesOutsideTheScheme) {
    for (const char* fileName :
         {"scan.pdf", "20240501.pdf", "20240501_1100.pdf", "20240501_Amazon.pdf",
          "2024051_1100_Amazon.pdf", "2024050a_1100_Amazon.pdf", "20240501_1100_.pdf",
          "20240501_1100_Amazon.txt", "20240501_1100_Amazon.pdf.part",
          "20240501_99999999999999999999_Amazon.pdf", "２０２４０５０１_1100_Amazon.pdf",
          "20240501_１１００_Amazon.pdf"}) {
        EXPECT_FALSE(parseFiledName(QString::fromUtf8(fileName))) << fileName;
    }
}

// Documents in dollars are filed with their cents.
TEST(ParsesFiledName, ReadsAmountsWithCents) {
    struct Case {
        const char* fileName;
        const char* amountText;
        // Whole units and cents are kept as two integers: 1234.05 becomes 1234 and 5, and
        // displayAmount has to pad the 5 back to 05.
        qint64 amount;
        int cents;
        const char* shown;
        const char* vendor;
    };
    // In the third name 1.50 has the form of an amount but no vendor follows it, so 12000 is the
    // amount and 1.50 stays in the vendor.
    for (const Case& c :
         {Case{"20241120_119.99_Canva.pdf", "119.99", 119, 99, "119.99", "Canva"},
          Case{"20241120_会費_1234.05_Zoom_2.pdf", "1234.05", 1234, 5, "1,234.05", "Zoom"},
          Case{"20241120_12000_A_1.50.pdf", "12000", 12000, 0, "12,000", "A_1.50"}}) {
        const auto name = parseFiledName(QString::fromUtf8(c.fileName));
        ASSERT_TRUE(name) << c.fileName;
        EXPECT_EQ(name->amountText, QString::fromUtf8(c.amountText));
        EXPECT_EQ(name->amount, c.amount);
        EXPECT_EQ(name->cents, c.cents);
        EXPECT_EQ(displayAmount(*name), QString::fromUtf8(c.shown));
        EXPECT_EQ(name->vendor, QString::fromUtf8(c.vendor));
    }
    // one decimal, three decimals or a second point are no amounts
    for (const char* fileName : {"20241120_11.5_X.pdf", "20241120_1.234_X.pdf",
                                 "20241120_1.2.34_X.pdf", "20241120_.50_X.pdf"}) {
        // The fourth name has no digit before the point, which is refused too.
        EXPECT_FALSE(parseFiledName(QString::fromUtf8(fileName))) << fileName;
    }
}

TEST(ParsesFiledName, RoundTripsEverySuggestedName) {
    // The values stand in the order date, amount, vendor, memo, while in the file name the memo
    // comes before the amount.
    const RenameValues values[] = {
        {QStringLiteral("20240501"), QStringLiteral("1100"), QStringLiteral("Amazon"), {}},
        {QStringLiteral("20241231"), QStringLiteral("0"), QStringLiteral("楽天_市場"),
         QStringLiteral("コピー用紙 A4")},
        {QStringLiteral("20240101"), QStringLiteral("123456789"), QStringLiteral("A/B社"),
         QStringLiteral("a_b")},
    };
    for (const RenameValues& v : values) {
        const auto name = parseFiledName(suggestedFileName(v));
        ASSERT_TRUE(name) << suggestedFileName(v).toStdString();
        EXPECT_EQ(name->date, v.date);
        EXPECT_EQ(name->amountText, v.amount);
        // A slash cannot be part of a file name, so it is dropped on the way out: A/B社 is read
        // back as AB社.
        EXPECT_EQ(name->vendor, QString(v.vendor).remove(u'/'));
        EXPECT_EQ(name->memo, v.memo.trimmed());
    }
}

} // namespace
