/*
 * Pins down which misread characters the cleanup repairs in recognised text and what it leaves
 * alone. A table pairs inputs with the exact text expected, and a clean receipt must come back
 * unchanged.
 */
#include "core/ocr/recognized_text_cleanup.h"

#include <QList>
#include <gtest/gtest.h>

namespace qm {
namespace {

// One table row; why goes into the trace, so a failure names its rule.
struct CleanupCase {
    const char* why;
    QString recognized;
    QString cleaned;
};

TEST(CleanRecognizedText, RepairsTypicalMisreadingsOfDatesAndAmounts) {
    // What surrounds a number decides. Three digits after the period make ¥1.650 a thousands
    // group, while ¥1.50 keeps its two decimals and Ver 1.650 has no currency mark. ¥1OO is
    // repaired although letters outnumber digits, because it is marked; IOl2 is not. Gaps before 年
    // close when the digits then form a four-digit year: 201 9年 becomes 2019年, but 5 6年 stays.
    const QList<CleanupCase> cases = {
        {"backslash read for the yen sign", "合計 \\1,650", "合計 ¥1,650"},
        {"backslash and space before a number", "\\ 990", "¥ 990"},
        {"backslash elsewhere stays", "C:\\data a\\b", "C:\\data a\\b"},
        {"period for the thousands comma after a yen sign", "¥1.650", "¥1,650"},
        {"several groups", "¥ 12.345.678", "¥ 12,345,678"},
        {"period before 円", "1.650円", "1,650円"},
        {"decimal amount stays", "¥1.50", "¥1.50"},
        {"comma and period mixed with decimals stay", "¥1,650.00", "¥1,650.00"},
        {"unmarked period stays", "Ver 1.650", "Ver 1.650"},
        {"O for zero inside a number", "¥1,65O", "¥1,650"},
        {"two letters in a marked amount", "¥1OO", "¥100"},
        {"l and I for one", "2O2l/O5/I2", "2021/05/12"},
        {"S and B", "¥5,B2S", "¥5,825"},
        {"bar for one", "1|0円", "110円"},
        {"letters of words stay", "Apple Store No.1O Office", "Apple Store No.1O Office"},
        {"floor numbers stay", "B1F SOS", "B1F SOS"},
        {"more letters than digits unmarked stays", "IOl2", "IOl2"},
        {"letters without digits stay", "OIS", "OIS"},
        {"spaces inside Japanese words", "合 計 ¥1,650", "合計 ¥1,650"},
        {"spaces around date units", "2024 年 5 月 1 日", "2024年5月1日"},
        {"space before 円", "1,650 円", "1,650円"},
        {"year split by a gap", "201 9年4月12日", "2019年4月12日"},
        {"year split twice", "2 0 24 年", "2024年"},
        {"number before a year stays apart", "No.12 2024年", "No.12 2024年"},
        {"short year stays", "令和 5 6年", "令和 5 6年"},
        {"space after a line's Japanese and before Latin stays", "合計 ABC", "合計 ABC"},
        {"line feeds stay", "合計\n計", "合計\n計"},
        {"empty", "", ""},
    };
    for (const CleanupCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(cleanRecognizedText(c.recognized), c.cleaned);
    }
}

TEST(CleanRecognizedText, LeavesCleanReceiptTextAsItIs) {
    // Each line ends in a line feed, the last included, so trimming the end would fail too.
    const QString text = "Apple Store 銀座\n領収書\n2024/05/01(水) 12:34\nNo.70962\n"
                         "コーヒー ¥500\n小計 ¥1,500\n消費税(10%) ¥150\n合計 ¥1,650\n";
    EXPECT_EQ(cleanRecognizedText(text), text);
}

} // namespace
} // namespace qm
