#include "core/extraction/field_extraction.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qm {
namespace {

struct ListCase {
    QString text;
    QStringList expected;
};

std::string show(const QString& text) {
    return text.toStdString();
}

TEST(ExtractDates, GivesTheCandidatesOfTheDateTable) {
    const QList<ListCase> cases = {
        {"発行日 2024年5月1日 支払日 2024/05/01", {"20240501"}},
        {"令和6年4月30日 平成31年4月30日", {"20240430", "20190430"}},
        {"12/25/2024 25/12/2024", {"20241225"}},
        {"00/00/2024", {"20240000"}},
        {"2024年2月31日", {"20240231"}},
        {"2024-13-45", {"20241345"}},
        {"Date: May 5, 2024", {"20240505"}},
        {"May 5 2024", {}},
        {"may 5, 2024 MAY 5, 2024 Sept 5, 2024", {}},
        {"令和元年5月1日", {}},
        {"2024/5/1 05/01/2024", {"20240501"}},
        {"12024年5月1日", {"20240501"}},
        {"令和\n6年5月1日", {"20240501"}},
        {"令和\u30006年5月1日 平成\t\r\n 1年1月8日", {"20240501", "19890108"}},
        {"令和6\n年5月1日", {}},
        {"", {}},
        // rows in table order, each in text order, duplicates dropped
        {"2024/01/02 2023年12月31日 December 24, 2023 1/2/2024 2023-12-31",
         {"20231231", "20240102", "20231224"}},
        {"13/01/2024 01/32/2024 12/31/2024", {"20241231"}},
        {"令和0年1月1日 平成99年12月31日", {"20180101", "20871231"}},
        {"January 1,2025 February  29,\n2024", {"20250101", "20240229"}},
        {"2024年 5月1日 ２０２４年５月１日", {}}, // no space allowed; full-width digits are not \d
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(extractDates(c.text), c.expected);
    }
}

TEST(ExtractAmounts, GivesTheCandidatesOfTheAmountTable) {
    const QList<ListCase> cases = {
        {"小計 1,000円 消費税 100円 合計 1,100円", {"1100", "1000", "100"}},
        {"ご請求金額 ¥12,345 (税込)", {"12345"}},
        {"合計 ¥1,000 2,000", {"10002000"}},
        {"合計 JPY 1,234.00", {"1234"}},
        {"Total $1,234.56", {"1234"}},
        {"税込合計金額:(円) 5,500", {"5500"}},
        {"¥0 ¥007", {"7"}},
        {"消費税 10% 500円", {"500"}},
        {"領収金額 12345円", {"12345"}},
        {"123円", {}},
        {"¥92233720368547758070", {}},
        {"¥9223372036854775807 ¥9223372036854775808", {"9223372036854775807"}},
        {"¥00000000000000000000000000042", {"42"}},
        {"", {}},
        // labelled totals come first whatever their place in the text
        {"¥300 小計 200 請求額: 1,000", {"1000", "200", "300"}},
        {"ご請求額(税10%を含む) ¥ 8,800", {"8800"}},
        // 税合計, 計合計, 入合計 and |合計 are not totals of row 2
        {"税合計 1 計合計 2 入合計 3 |合計 4 総合計 5", {"5"}},
        {"JPY 3,300.50 税金を含む", {"3300"}},
        // row 2 reads the integer part; row 4 gives nothing: a decimal amount follows
        {"合計 1,000.00 2,000.00", {"1000"}},
        {"小計(税抜) ¥1,000", {"1000"}},
        {"税額 8% ¥80", {"80"}},
        // two characters at least; the look-ahead only refuses a digit, so a
        // comma ends the amount
        {"$ 12.5 $99 $5a $1,000,000.00", {"12", "99", "1000"}},
        {"12345円 1 2345円", {"12345"}},
        {"x12,345円", {"12345"}},
        // a digit before blocks a start, a space before lets four digits in
        {"1234円 x 1234円", {"1234"}},
        {"合計\n500", {"500"}},
        {"合計 1,000\n2,000", {"1000"}}, // the capture stops at the line break
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(extractAmounts(c.text), c.expected);
    }
}

struct VendorCase {
    QString text;
    QString expected;
};

TEST(DetectVendor, TakesTheFirstMatchingRowOfTheTable) {
    const QList<VendorCase> cases = {
        {"Rakuten Mobile, Inc.", "楽天モバイル"},
        {"楽天銀行 口座振替", "楽天"},
        {"Amazon gift card", ""},
        {"Amazon gift card from Canva", "Canva"},
        {"Apple Developer membership, Apple Inc", "Apple"},
        {"Google and Canva", "Google"},
        {"rakuten", ""},
        {"登録番号 7120001168421", "Xserver"},
        {"軽自動車税 納付書", "自動車税"},
        {"", ""},
        {"Amazon.co.jp 注文", "Amazon"},
        {"https://www.amazon.co.jp/gp/css", "Amazon"},
        {"アマゾンジャパン合同会社", "Amazon"},
        {"Amazon Services International LLC", "Amazon"},
        {"billing via amazon.com", "Amazon"},
        {"楽天ひかり 月額", "楽天ひかり"},
        {"Rakuten Hikari", "楽天ひかり"},
        {"Google Cloud Platform", "Google Cloud"},
        {"https://console.cloud.google.com/billing", "Google Cloud"},
        {"store.google.com order", "Google Store"},
        {"play.google.com receipt", "Google Play"},
        {"accounts.google.com", "Google"},
        {"developer.apple.com/account", "Apple Developer"},
        {"Apple Developer Program", "Apple Developer"},
        {"apps.apple.com", "App Store"},
        {"store.apple.com/jp", "Apple Store"},
        {"iTunes K.K. 請求書", "Apple"},
        {"account.microsoft.com", "Microsoft"},
        {"Adobe Systems", "Adobe"},
        {"ChatGPT Plus", "OpenAI"},
        {"www.xserver.ne.jp", "Xserver"},
        {"エックスサーバー株式会社", "Xserver"},
        {"納税通知書", "自動車税"},
        {"Amazon.co.jp と 楽天", "Amazon"},
    };
    for (const VendorCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(detectVendor(c.text), c.expected);
    }
}

} // namespace
} // namespace qm
