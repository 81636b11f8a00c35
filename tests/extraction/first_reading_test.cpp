// What a first reading proposes on real receipts, before anything is learned:
// dates that are dates, the total the receipt proves, the shop or issuer the
// document names.

#include "core/document/document_text.h"
#include "core/extraction/amount_ranking.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/issuer_detection.h"
#include "core/extraction/receipt_lines.h"
#include "core/extraction/vendor_dictionary.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qm {
namespace {

std::string show(const QString& text) {
    return text.toStdString();
}

DocumentReadResult read(const QString& text, const LearnedVendors& learned = {}) {
    DocumentReadResult result;
    extractFields(text, learned, result);
    return result;
}

struct FirstCase {
    QString text;
    QString first;  // the first candidate ("" for none)
    QString source; // its source
};

TEST(FirstDate, IsARealDayOutsidePhoneNumbers) {
    const QList<FirstCase> cases = {
        // phone numbers shaped like dates have no such month, or a label
        {"TEL 0123-46-5254\n2024/05/01 12:30", "20240501", "spec"},
        {"0436-63-1165\n2024年5月1日", "20240501", "spec"},
        {"電話:2024-05-12\n2023/11/02", "20231102", "spec"},
        {"FAX (03) 2024-1-15 2024.03.04", "20240304", "extra"},
        // the 日 dropped by the printer or lost in recognition
        {"2024年06月25 (火) 14:02", "20240625", "extra"},
        {"令和6年5月1H", "20240501", "extra"},
        // a day that does not exist is no candidate at all
        {"2024/02/30 2024/02/28", "20240228", "spec"},
        {"1/2024/5", "", ""},
    };
    for (const FirstCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        const QList<Candidate> dates = dateCandidates(c.text);
        EXPECT_EQ(dates.isEmpty() ? QString() : dates.front().value, c.first);
        if (!dates.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(candidateSourceName(dates.front().source)), c.source);
        }
    }
}

TEST(FirstDate, TheTransactionDateComesBeforeHeaderDates) {
    const QList<FirstCase> cases = {
        {"送信日時: 2024年7月2日 9:15\nご注文ありがとうございます\n決済日: 2024年6月30日",
         "20240630", "spec"},
        {"印刷日 2024/07/10\n2024/07/01 レジ3", "20240701", "spec"},
        // the transaction label wins over the order of the rows
        {"2024/07/10 発送\nご利用日 2024年7月1日", "20240701", "spec"},
        {"Invoice date: Nov 3, 2024\nPeriod 2024-10-01 - 2024-10-31", "20241103", "extra"},
        // a date seen once without the header label is an ordinary date
        {"送信日 2024/07/02\n2024/07/02 2024/06/01", "20240702", "spec"},
    };
    for (const FirstCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        const QList<Candidate> dates = dateCandidates(c.text);
        ASSERT_FALSE(dates.isEmpty());
        EXPECT_EQ(dates.front().value, c.first);
        EXPECT_EQ(QString::fromLatin1(candidateSourceName(dates.front().source)), c.source);
    }
}

TEST(FirstAmount, IsTheAmountTheReceiptProves) {
    const QList<FirstCase> cases = {
        // subtotal + tax, while the total's label is garbled beyond reading
        {"おにぎり ¥150\nお茶 ¥130\n小計 ¥280\n消費税 ¥22\nGS ¥302\nお預り ¥1,000\nお釣り ¥698",
         "302", "checked-sum"},
        // paid - change
        {"パン 1,200\n牛乳 600\nGat 1,800\nお預り 2,000\nお釣 200", "1800", "paid-change"},
        // the total line's label as recognition garbles it: 台計, 合 計 spread out
        {"商品A ¥500\n商品B ¥820\n台計 ¥1,320\n(内消費税 ¥120)", "1320", "total-line"},
        {"コーヒー ¥480\n合 計 ¥ 1 , 3 2 0\nクレジット ¥1,320", "1320", "total-line"},
        // 商品合計 before a discount is not the total; the later 合計 is
        {"弁当 ¥482\n(商品合計¥482)\nクーポン値引 -22\n合計 ¥460", "460", "checked-sum"},
        // an item count is not the amount
        {"小計 3 ¥8,200", "8200", "subtotal-line"},
        {"合計 3点 ¥1,200\n現金 ¥1,200", "1200", "total-line"},
        // a stray period and cents
        {"合計 ¥5.,950", "5950", "total-line"},
        // a label set far apart from its amount, as invoices in dollars print it
        {"Pro plan $16.64\nTotal" + QString(60, QLatin1Char(' ')) + "$18.01", "18.01",
         "total-line"},
        {"Subtotal $10.50\nTax $1.01\nTotal $11.51", "11.51", "checked-sum"},
        // the day's digits joined to the amount by the 円 row
        {"2024/05/01 1,100円", "1100", "marked-amount"},
        // payment lines repeat the total when its line is lost
        {"ドリップ ¥390\nサンド ¥540\nPayPay ¥930\nお買上点数 2点", "930", "payment-line"},
    };
    for (const FirstCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        const DocumentReadResult result = read(c.text);
        ASSERT_FALSE(result.amounts.isEmpty());
        EXPECT_EQ(result.amounts.front(), c.first);
        EXPECT_EQ(result.amountSources.front(), c.source);
        // the rules' own candidates all stay in the list
        for (const QString& listed : extractAmounts(c.text))
            EXPECT_TRUE(result.amounts.contains(listed)) << listed.toStdString();
    }
}

TEST(FirstAmount, StaysFirstWhenNothingProvesAnother) {
    const QList<QString> texts = {
        "小計 1,000円 消費税 100円 合計 1,100円",
        "ご請求金額 ¥12,345 (税込)",
        "¥1,000 ¥2,000",
        "領収金額 12345円",
        "合計 ¥1,320\n小計 ¥1,200\n消費税 ¥120",
        "",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(show(text));
        const QList<Candidate> listed = amountCandidates(text);
        EXPECT_EQ(rankAmounts(listed, text), listed);
    }
}

TEST(ReceiptLines, ReadTheLabelsAsRecognitionLeavesThem) {
    const QList<std::pair<QString, AmountLabel>> cases = {
        {"合計", AmountLabel::Total},
        {"台計", AmountLabel::Total},
        {"含計", AmountLabel::Total},
        {"合言十", AmountLabel::Total},
        {"目計", AmountLabel::Total},
        {"合 計", AmountLabel::Total},
        {"合計(税込)", AmountLabel::Total},
        {"Total", AmountLabel::Total},
        {"小計", AmountLabel::Subtotal},
        {"(商品合計", AmountLabel::Subtotal},
        {"合計(税抜)", AmountLabel::Subtotal},
        {"消費税等", AmountLabel::AddedTax},
        {"(内消費税", AmountLabel::IncludedTax},
        {"10%対象", AmountLabel::TaxBase},
        {"お預り", AmountLabel::Tendered},
        {"お釣り", AmountLabel::Change},
        {"お支払金額", AmountLabel::Payment},
        {"電子マネー", AmountLabel::Payment},
        {"ポイント利用", AmountLabel::Discount},
        {"お買上点数", AmountLabel::Count},
        {"TEL", AmountLabel::Ignored},
        {"おにぎり", AmountLabel::None},
        // labels of several words, however recognition spaced them
        {"Amount paid", AmountLabel::Payment},
        {"Amountpaid", AmountLabel::Payment},
        {"Sub total", AmountLabel::Subtotal},
        {"Amount  due", AmountLabel::Total},
    };
    for (const auto& [label, expected] : cases) {
        SCOPED_TRACE(show(label));
        EXPECT_EQ(amountLabelOf(label), expected);
    }
}

TEST(ReceiptLines, SkipNumbersThatAreNoAmounts) {
    const QString text = "2024/05/01 14:32 No.0012\n"
                         "TEL 0436-63-1165\n"
                         "登録番号 T1234567890123\n"
                         "@150 x 2 ¥300\n"
                         "10%対象 ¥1,100\n"
                         "合計 ¥5.,950";
    QList<std::int64_t> cents;
    for (const LabelledAmount& amount : labelledAmounts(text))
        if (amount.label != AmountLabel::Ignored && amount.label != AmountLabel::Count)
            cents.append(amount.cents);
    EXPECT_EQ(cents, (QList<std::int64_t>{30000, 110000, 595000}));
}

// A small dictionary that shows each matching rule.
const QString testDictionary =
    QStringLiteral("# name\tcategory\tkeywords\n"
                   "ライフ\tsupermarket\tライフ\n"
                   "セブン-イレブン\tconvenience\tセブンイレブン\t7ELEVEN\n"
                   "ファミリーマート\tconvenience\tファミリーマート\tFamilyMart\tファミマ\n"
                   "au\ttelecom\tau\n"
                   "スターバックス\tcafe\tスターバックス\n"
                   "broken line without keywords\n"
                   "ローソンストア100\tconvenience\tローソンストア100\n"
                   "ローソン\tconvenience\tローソン\tLAWSON\n");

TEST(VendorDictionary, FindsTheFirstVendorTheTextNames) {
    const VendorDictionary dictionary(testDictionary);
    const QList<std::pair<QString, QString>> cases = {
        // folded: case, spaces, ・ and hyphens left out
        {"セブン-イレブン 千代田区役所前店", "セブン-イレブン"},
        // one error away: 7ELEVEN in sEVENELEVEN
        {"SEVEN-ELEVEN", "セブン-イレブン"},
        {"7-Eleven Japan", "セブン-イレブン"},
        {"Family Mart 渋谷店", "ファミリーマート"},
        {"ファミリー・マート", "ファミリーマート"},
        // short keywords stand alone
        {"ライフスタイル雑貨 ABC", ""},
        {"ライフ 中野店", "ライフ"},
        {"Paul Bocuse\nau", "au"},
        {"Pau1", ""},
        // one recognition error in five characters or more
        {"LAWS0N", "ローソン"},
        {"ファミリーマ一ト", "ファミリーマート"},
        {"スターバックコーヒー", "スターバックス"},
        {"スタバックス", "スターバックス"},
        {"スタ", ""},
        // kanji read for the katakana they look like
        {"口一ソン 大崎店", "ローソン"},
        // the earliest keyword wins; at one place the longer one
        {"FamilyMart\nLAWSON", "ファミリーマート"},
        {"ローソンストア100 船橋店", "ローソンストア100"},
        // not the customer
        {"ローソン 御中\n請求書\nファミマ", "ファミリーマート"},
        {"請求先\nライフ\nau", "au"},
        {"", ""},
    };
    for (const auto& [text, vendor] : cases) {
        SCOPED_TRACE(show(text));
        EXPECT_EQ(dictionary.firstVendorIn(text), vendor);
    }
    EXPECT_EQ(dictionary.vendors().size(), 7);
}

TEST(VendorDictionary, TheBuiltInOneKnowsTheChainsReceiptsPrint) {
    const VendorDictionary& dictionary = VendorDictionary::builtIn();
    EXPECT_GE(dictionary.vendors().size(), 300);
    const QList<std::pair<QString, QString>> cases = {
        {"FamilyMart\n東京都港区", "ファミリーマート"},
        {"STARBUCKS COFFEE 渋谷店", "スターバックス"},
        {"セブン-イレブン 千代田区役所前店", "セブン-イレブン"},
        {"LAWS0N 大崎店", "ローソン"},
        {"東日本旅客鉄道株式会社", "JR東日本"},
        {"ライフスタイル雑貨 ABC\nおにぎり ¥150\n合計 ¥150", ""},
    };
    for (const auto& [text, vendor] : cases) {
        SCOPED_TRACE(show(text));
        EXPECT_EQ(dictionary.firstVendorIn(text), vendor);
    }
}

TEST(IssuerName, ComesFromTheDocumentsOwnLayout) {
    const QList<std::pair<QString, QString>> cases = {
        // beside or above the registration number
        {"領収書\n有限会社マックプランニング 登録番号 T1234567890123\n合計 ¥3,300",
         "有限会社マックプランニング"},
        {"請求書\n株式会社サンプル商事 御中\n\n株式会社青葉設計\n〒100-0001 東京都千代田区1-1\n"
         "TEL 03-1234-5678\n登録番号: T9876543210987",
         "株式会社青葉設計"},
        // a company form, not the addressee
        {"御請求書\n山田商事株式会社 御中\n下記の通りご請求申し上げます。\n発行元: 合同会社みどり",
         "合同会社みどり"},
        {"INVOICE\nBill to: Example Corp.\nFrom: Sample Works LLC", "Sample Works LLC"},
        // the shop line at the top of a receipt, its branch set apart
        {"居酒屋 はなび 新橋店\n東京都港区新橋1-2-3\nTEL 03-0000-0000\n2024/05/01",
         "居酒屋 はなび"},
        {"領収書\n手打ちそば 松月庵\n2024年5月1日", "手打ちそば 松月庵"},
        // nothing that reads as a name
        {"2024/05/01\n合計 ¥1,000\nありがとうございました", ""},
        {"山田太郎 様\n¥5,000", ""},
        {"", ""},
        // a top line that recognition garbled reads as no name, not as one
        {"Pa wate,\nらーめん\n2024/05/01", "らーめん"},
        {"fl ik\n2024/05/01 ¥800", ""},
        {"\"Ba! me\n2024/05/01 ¥800", ""},
    };
    for (const auto& [text, name] : cases) {
        SCOPED_TRACE(show(text));
        EXPECT_EQ(issuerName(text), name);
    }
}

TEST(FirstVendor, LearnedThenTableThenDictionaryThenIssuer) {
    LearnedVendors learned;
    learned.vendorByNumber.insert("T1234567890123", "マック");
    learned.names = {{"東京駅構内店", 2}};
    const QList<FirstCase> cases = {
        {"FamilyMart\n登録番号 T1234567890123", "マック", "learned-number"},
        {"Google\n東京駅構内店\nJR東日本", "東京駅構内店", "learned-name"},
        {"Google Play\nFamilyMart", "Google Play", "spec"},
        {"FamilyMart\n株式会社ファミリーマート\n登録番号 T7777777777777", "ファミリーマート",
         "dictionary"},
        {"カフェ・ド・ソレイユ\n2024/05/01\n合計 ¥800", "カフェ・ド・ソレイユ", "issuer"},
        {"2024/05/01 ¥800", "", ""},
    };
    for (const FirstCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        const DocumentReadResult result = read(c.text, learned);
        EXPECT_EQ(result.vendor, c.first);
        EXPECT_EQ(result.vendorSource, c.source);
    }
}

} // namespace
} // namespace qm
