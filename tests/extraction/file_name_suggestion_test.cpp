#include "core/extraction/file_name_suggestion.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace qm {
namespace {

struct NameCase {
    RenameValues values;
    QString expected;
};

TEST(SuggestedFileName, BuildsDateMemoAmountVendor) {
    const QList<NameCase> cases = {
        {{"20240501", "1100", "Amazon", ""}, "20240501_1100_Amazon.pdf"},
        {{"20240501", "1100", "Amazon", "コピー用紙"}, "20240501_コピー用紙_1100_Amazon.pdf"},
        {{"20240501", "1100", "Amazon", " a/b "}, "20240501_ab_1100_Amazon.pdf"},
        {{"20240501", "1100", "Amazon", "?"}, "20240501_1100_Amazon.pdf"},
        {{"20240501", "1100", "A/B社", ""}, "20240501_1100_AB社.pdf"},
        {{"20240501", "0", "Amazon", ""}, "20240501_0_Amazon.pdf"},
        {{"2024", "1100", "Amazon", ""}, "2024_1100_Amazon.pdf"},
        {{"20240501", "", "Amazon", "anything"}, ""},
        {{"", "1100", "Amazon", ""}, ""},
        {{"20240501", "1100", "", ""}, ""},
        // values made of spaces count as present and are used as they are
        {{" ", " ", " ", ""}, " _ _ .pdf"},
        // all nine reserved characters go; inner white space stays
        {{"20240501", "1100", "a\\/:*?\"<>|b", "\u3000x : y\ufeff"}, "20240501_x  y_1100_ab.pdf"},
        {{"20240501", "1100", " V ", "\t\n"}, "20240501_1100_ V .pdf"},
        {{"20240501", "1100", "V", " <> "}, "20240501_1100_V.pdf"},
        // control characters and bidirectional controls go like reserved ones:
        // U+202E would show "Invoice\u202Efdp.exe" as "Invoiceexe.pdf"
        {{"20240501", "1100", "Invoice\u202Efdp.exe", ""}, "20240501_1100_Invoicefdp.exe.pdf"},
        {{"20240501", "1100", "\u202A\u202B\u202C\u202DV\u2066\u2067\u2068\u2069", ""},
         "20240501_1100_V.pdf"},
        {{"20240501", "1100", "A\u0001B\u007FC\u0085D\u009F", "x\ty\u0007z"},
         "20240501_xyz_1100_ABCD.pdf"},
        // other format characters (zero-width joiner in an emoji) stay
        {{"20240501", "1100", "\U0001F468\u200D\U0001F4BB", ""},
         "20240501_1100_\U0001F468\u200D\U0001F4BB.pdf"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(
            (c.values.date + "|" + c.values.amount + "|" + c.values.vendor + "|" + c.values.memo)
                .toStdString());
        EXPECT_EQ(suggestedFileName(c.values), c.expected);
    }
}

TEST(IsAmountZero, IsTrueOnlyForASingleZero) {
    EXPECT_TRUE(isAmountZero("0"));
    for (const QString& amount : QStringList{"00", "", " 0", "0 ", "1", "10"})
        EXPECT_FALSE(isAmountZero(amount)) << amount.toStdString();
}

} // namespace
} // namespace qm
