#include "core/document/document_text.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/field_scanner.h"
#include "core/extraction/learned_vendors.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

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
        // every row proposes real calendar days only: no month 0 or 13, no
        // 31 February (a mend of the rows, which accepted any digits)
        {"00/00/2024", {}},
        {"2024年2月31日", {}},
        {"2024-13-45", {}},
        {"Date: May 5, 2024", {"20240505"}},
        {"May 5 2024", {}},
        // the base rows refuse the upper-case and abbreviated names; the
        // extra forms add them, still not the lower-case one
        {"may 5, 2024 MAY 5, 2024 Sept 5, 2024", {"20240505", "20240905"}},
        {"令和元年5月1日", {"20190501"}}, // an extra form reads 元年
        {"2024/5/1 05/01/2024", {"20240501"}},
        {"12024年5月1日", {"20240501"}},
        {"令和\n6年5月1日", {"20240501"}},
        {"令和\u30006年5月1日 平成\t\r\n 1年1月8日", {"20240501", "19890108"}},
        {"令和6\n年5月1日", {"20240501"}}, // an extra form allows the line break
        {"", {}},
        // rows in table order, each in text order, duplicates dropped
        {"2024/01/02 2023年12月31日 December 24, 2023 1/2/2024 2023-12-31",
         {"20231231", "20240102", "20231224"}},
        {"13/01/2024 01/32/2024 12/31/2024", {"20241231"}},
        {"令和0年1月1日 平成99年12月31日", {"20180101", "20871231"}},
        {"January 1,2025 February  29,\n2024", {"20250101", "20240229"}},
        // the space comes from an extra form; full-width digits are not \d
        {"2024年 5月1日 ２０２４年５月１日", {"20240501"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(extractDates(c.text), c.expected);
    }
}

QStringList baseValues(const QList<Candidate>& candidates) {
    QStringList values;
    for (const Candidate& candidate : candidates)
        if (candidate.source == CandidateSource::Base)
            values.append(candidate.value);
    return values;
}

// The original seven rows on their own still give exactly the original table,
// including the forms that only the extra rules accept.
TEST(ExtractDates, BaseRowsAloneStillRefuseWhatTheyRefused) {
    const QList<ListCase> cases = {
        {"May 5 2024", {}},
        {"may 5, 2024 MAY 5, 2024 Sept 5, 2024", {}},
        {"令和元年5月1日", {}},
        {"令和6\n年5月1日", {}},
        {"2024年 5月1日", {}},
        {"00/00/2024 2024年2月31日 2024-13-45 2024年2月29日", {"20240229"}},
        {"令和0年1月1日 平成99年12月31日", {"20180101", "20871231"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(baseValues(dateCandidates(c.text)), c.expected);
    }
}

struct SourcedCase {
    QString text;
    QStringList values;
    QStringList sources;
};

TEST(ExtractDates, ExtraFormsFollowTheBaseRows) {
    const QList<SourcedCase> cases = {
        // POS receipts align a one-digit month or day with a space
        {"2024年 9月12日", {"20240912"}, {"extra"}},
        {"2024年\n9月\n12日", {"20240912"}, {"extra"}},
        {"2024 年 9 月 2 日", {"20240902"}, {"extra"}},
        {"2024 / 9 / 12 2024 - 10 - 1", {"20241001", "20240912"}, {"extra", "extra"}},
        {"2024.09.12 2024. 9. 2", {"20240912", "20240902"}, {"extra", "extra"}},
        // era letters and era names with dots or slashes
        {"R6.4.30", {"20240430"}, {"extra"}},
        {"R06/04/30", {"20240430"}, {"extra"}},
        {"令和6.4.30 H31.4.30", {"20240430", "20190430"}, {"extra", "extra"}},
        {"平成 31/04/30", {"20190430"}, {"extra"}},
        {"令和元年5月1日 平成元年1月8日", {"20190501", "19890108"}, {"extra", "extra"}},
        {"令和 6 年 4 月 30 日", {"20240430"}, {"extra"}},
        // Western month names, abbreviated or upper case
        {"Nov 15, 2024", {"20241115"}, {"extra"}},
        {"15 Nov 2024", {"20241115"}, {"extra"}},
        {"NOVEMBER 15, 2024", {"20241115"}, {"extra"}},
        {"Sept. 5, 2024 5 SEP 2024 05-Sep-2024", {"20240905"}, {"extra"}},
        {"Issued 1 December, 2024", {"20241201"}, {"extra"}},
        {"November 15, 2024 Nov 15, 2024", {"20241115"}, {"spec"}},
        // base rows keep the front of the list
        {"Nov 1, 2024 2024/10/31", {"20241031", "20241101"}, {"spec", "extra"}},
        {"2024年 5月1日 2024/05/02", {"20240502", "20240501"}, {"spec", "extra"}},
    };
    for (const SourcedCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        const QList<Candidate> found = dateCandidates(c.text);
        EXPECT_EQ(candidateValues(found), c.values);
        EXPECT_EQ(candidateSourceNames(found), c.sources);
    }
}

TEST(ExtractDates, ExtraFormsOnlyProposeRealDays) {
    const QList<ListCase> cases = {
        // plain two-digit years are ambiguous
        {"24/10/05 24.10.05 24-10-05", {}},
        {"2024年 2月30日 2024. 13. 1 2023.02.29", {}},
        {"2024.02.29", {"20240229"}},
        {"R6.2.30 H0.1.1 R0.5.1 令和0.5.1", {}},
        {"Feb 30, 2024 31 APR 2024", {}},
        // not part of a longer number or word
        {"2024.05.011 12024.5.1", {}},
        {"Summary 5, 2024 Mayor 5, 2024 XR6.4.30", {}},
        {"1899.12.31 2100.01.01 0120 - 12 - 03", {}},
        // lower-case names stay out, as do month names without a year
        {"nov 15, 2024 Nov 15", {}},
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

// A colon after 合計 (and after 小計) no longer hides the labelled total
// behind the first yen amount of the item lines.
TEST(ExtractAmounts, TakesTheTotalAfterAColon) {
    const QList<ListCase> cases = {
        {"商品A ¥1,000 消費税 ¥100 合計: ¥1,100", {"1100", "1000", "100"}},
        {"合計:1,100円", {"1100"}},
        {"合計 : 500", {"500"}},
        {"小計: ¥1,000 ¥300", {"1000", "300"}},
        {"小計:(税抜) 2,000", {"2000"}},
        // the look-behind is unchanged: these are still no totals of row 2
        {"税合計: 1 計合計: 2 入合計: 3 |合計: 4", {}},
        {"合計:: 5", {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(extractAmounts(c.text), c.expected);
    }
}

TEST(ExtractAmounts, ExtraLabelsFollowTheBaseRows) {
    const QList<SourcedCase> cases = {
        {"お支払金額\n1,100", {"1100"}, {"extra"}},
        {"お支払金額 1,100円", {"1100"}, {"spec"}}, // the 円 row finds it first
        {"お支払い金額:(税込) 880", {"880"}, {"extra"}},
        {"お買上計 ¥ 550", {"550"}, {"spec"}}, // the yen row finds it first
        {"お買上計 550", {"550"}, {"extra"}},
        {"お買上げ合計 3,300", {"3300"}, {"spec"}}, // 合計 of row 2
        {"ご利用金額: 9,800", {"9800"}, {"extra"}},
        // amounts under five characters, which the 円 row skips
        {"領収金額 500円", {"500"}, {"extra"}},
        {"領収金額 12345円", {"12345"}, {"spec"}},
        // 総合計 is already a total of row 2
        {"総合計 2,000", {"2000"}, {"spec"}},
        // dollars, cents not part of the amount
        {"Total USD 20.00", {"20"}, {"extra"}},
        {"Amount paid: USD 1,250.00", {"1250"}, {"extra"}},
        {"Amount paid: USD $1,250.00", {"1250"}, {"spec"}}, // the dollar row
        {"Amount due $35.00 Subtotal $30.00", {"35", "30"}, {"spec", "spec"}},
        {"GRAND TOTAL USD 99.99", {"99"}, {"extra"}},
        {"SUBTOTAL USD 10 Totals USD 11", {}, {}},
        // base rows keep the front of the list
        {"¥300 お支払金額 1,100", {"300", "1100"}, {"spec", "extra"}},
    };
    for (const SourcedCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        const QList<Candidate> found = amountCandidates(c.text);
        EXPECT_EQ(candidateValues(found), c.values);
        EXPECT_EQ(candidateSourceNames(found), c.sources);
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
        // the earlier row wins even where its keyword comes later in the text
        {"Canva の請求 (Google 経由)", "Google"},
        {"楽天 で購入 Rakuten Mobile", "楽天モバイル"},
    };
    for (const VendorCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(detectVendor(c.text), c.expected);
    }
}

// A long document is scanned in pieces, each rule resuming where it stopped;
// what the rules find is merged in rule order, so a long text gives what its
// short core gives. Which amount goes first is read from the beginning and
// the end of a long document (where receipts and invoices print totals): a
// core at the end is ranked as on its own, one in the middle keeps the rules'
// candidates in the rules' order.
TEST(ExtractFields, GiveTheSameCandidatesOnLongTexts) {
    const QStringList texts = {
        "小計 1,000円 消費税 100円 合計 1,100円",
        "ご請求金額 ¥12,345 (税込) 2024/05/01 令和6年5月1日",
        "合計 ¥1,000 2,000 Total $1,234.56 12/25/2024 25/12/2024",
        "領収金額 12345円 ¥0 ¥007 お支払金額 ¥1,650 Nov 15, 2024 R6.4.30",
        "消費税 10% 500円 合計 JPY 1,234.00 税込合計金額:(円) 5,500 2024年2月31日 Amazon.co.jp",
    };
    const QString filler = QString(70000, QLatin1Char('x')) + QLatin1Char('\n');
    for (const QString& text : texts) {
        SCOPED_TRACE(show(text));
        const QString atTheEnd = filler + filler + text + QLatin1Char('\n');
        const QString inTheMiddle = filler + text + QLatin1Char('\n') + filler;
        EXPECT_EQ(amountCandidates(inTheMiddle), amountCandidates(text));
        EXPECT_EQ(dateCandidates(inTheMiddle), dateCandidates(text));
        DocumentReadResult shortResult, endResult, middleResult;
        extractFields(text, {}, shortResult);
        extractFields(atTheEnd, {}, endResult);
        extractFields(inTheMiddle, {}, middleResult);
        EXPECT_EQ(endResult.dates, shortResult.dates);
        EXPECT_EQ(endResult.dateSources, shortResult.dateSources);
        EXPECT_EQ(endResult.amounts, shortResult.amounts);
        EXPECT_EQ(endResult.amountSources, shortResult.amountSources);
        EXPECT_EQ(endResult.vendor, shortResult.vendor);
        EXPECT_EQ(middleResult.dates, shortResult.dates);
        EXPECT_EQ(middleResult.amounts, candidateValues(amountCandidates(text)));
        EXPECT_EQ(middleResult.vendor, shortResult.vendor);
        EXPECT_FALSE(shortResult.amounts.isEmpty());
    }
}

// Receipt-like texts from fragments the rules care about: dates, labelled
// and bare amounts, registration numbers, vendor keywords and known names,
// with the white space and line breaks that let matches run on.
QString generatedReceiptText(std::mt19937& random) {
    static const QStringList fragments = {"2024年5月1日",
                                          "2024/05/01",
                                          "12/25/2024",
                                          "令和6年4月30日",
                                          "R6.4.30",
                                          "Nov 15, 2024",
                                          "15-Nov-2024",
                                          "2024 年 9月12日",
                                          "合計",
                                          "小計",
                                          "ご請求金額",
                                          "消費税",
                                          "¥",
                                          "￥",
                                          "1,650",
                                          "12,345",
                                          "500",
                                          "円",
                                          "$",
                                          "1,234.56",
                                          "Total:",
                                          "お支払金額",
                                          "(税込)",
                                          "T7120001168421",
                                          "T-1-2345-6789-0123",
                                          "T1234567890123",
                                          "Amazon.co.jp",
                                          "Google",
                                          "Google Cloud",
                                          "楽天",
                                          "山田商店",
                                          "山田商店本店",
                                          "カフェ",
                                          " ",
                                          "  ",
                                          "\n",
                                          "\n\n",
                                          "\u3000",
                                          ":",
                                          "-",
                                          "1",
                                          "2024",
                                          "x"};
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<int> pick(0, int(fragments.size()) - 1);
    QString text;
    for (int n = count(random); n > 0; --n)
        text += fragments[pick(random)];
    return text;
}

// The scanner sees a document a piece at a time and must find what the
// extractors find on the whole text, wherever the pieces are cut and however
// often it scans.
TEST(FieldScanner, FindsInPiecesWhatTheWholeTextGives) {
    LearnedVendors learned;
    learned.vendorByNumber.insert("T1234567890123", "学んだ店");
    learned.names = {{"山田商店", 3}, {"山田商店本店", 1}, {"カフェ", 9}, {"x", 1}};
    const LearnedVendors nothingLearned;
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> cut(0, 12);
    std::uniform_int_distribution<int> interval(1, 40);
    int withAll = 0;
    for (int i = 0; i < 4000; ++i) {
        const QString text = generatedReceiptText(random);
        const LearnedVendors& usedLearning = i % 2 ? learned : nothingLearned;
        DocumentReadResult whole;
        extractFields(text, usedLearning, whole);
        FieldScanner scanner(usedLearning, interval(random));
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = std::min<qsizetype>(cut(random), text.size() - at);
            scanner.append(QStringView(text).mid(at, length));
            at += length;
        }
        const ExtractedFields pieces = scanner.finish();
        SCOPED_TRACE(show(text));
        ASSERT_EQ(candidateValues(pieces.dates), whole.dates);
        ASSERT_EQ(candidateSourceNames(pieces.dates), whole.dateSources);
        ASSERT_EQ(candidateValues(pieces.amounts), whole.amounts);
        ASSERT_EQ(candidateSourceNames(pieces.amounts), whole.amountSources);
        ASSERT_EQ(pieces.vendor.value, whole.vendor);
        withAll += !whole.dates.isEmpty() && !whole.amounts.isEmpty() && !whole.vendor.isEmpty();
    }
    EXPECT_GE(withAll, 400); // the generator reaches every extractor
}

TEST(RegistrationNumbers, FindsEachDistinctNumberInTextOrder) {
    const QList<ListCase> cases = {
        {"登録番号 T7120001168421", {"T7120001168421"}},
        {"登録番号:T-7120001168421 / T 1234567890123", {"T7120001168421", "T1234567890123"}},
        {"T1-2345-6789-0123 T1234567890123", {"T1234567890123"}},
        {"T7120001168421 T7120001168421", {"T7120001168421"}},
        // twelve or fourteen digits, or glued to a word or number, are no number
        {"T712000116842 T71200011684210 AT7120001168421 5T7120001168421", {}},
        {"7120001168421", {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        EXPECT_EQ(registrationNumbers(c.text), c.expected);
    }
}

struct LearnedCase {
    QString text;
    QString vendor;
    QString source; // "" when nothing is proposed
};

LearnedVendors teachings() {
    LearnedVendors learned;
    learned.vendorByNumber.insert("T1234567890123", "さくら商店");
    learned.vendorByNumber.insert("T7120001168421", "エックスサーバー株式会社");
    learned.vendorByNumber.insert("T2222222222222", "");
    learned.names = {{"スーパー中野", 2}, {"中野", 9},     {"Café", 1},
                     {"カフェ山田", 3},   {"喫茶山田", 7}, {"X", 50},
                     {"ABCストア", 0},    {"山田本舗", 1}, {"山田商店", 7}};
    return learned;
}

TEST(DetectVendorWithLearning, ProposesWhatTheUserFiledBefore) {
    const QList<LearnedCase> cases = {
        // a learned number comes before the built-in table
        {"登録番号 T7120001168421 Xserver", "エックスサーバー株式会社", "learned-number"},
        {"T1234567890123 Amazon.co.jp", "さくら商店", "learned-number"},
        {"T1-2345-6789-0123", "さくら商店", "learned-number"},
        // the first learned number in the text decides
        {"T9999999999999 T7120001168421 T1234567890123", "エックスサーバー株式会社",
         "learned-number"},
        // an unknown or empty-named number falls through to the table
        {"T9999999999999 Amazon.co.jp", "Amazon", "spec"},
        {"T2222222222222 Canva", "Canva", "spec"},
        // names the user filed under before the table
        {"スーパー中野 Google", "スーパー中野", "learned-name"},
        // names: the longest, then the most used, then the first listed
        {"スーパー中野 中野店", "スーパー中野", "learned-name"},
        {"中野区", "中野", "learned-name"},
        {"カフェ山田 喫茶山田", "カフェ山田", "learned-name"},
        {"ABCストア カフェ山田", "ABCストア", "learned-name"},
        {"山田本舗 喫茶山田", "喫茶山田", "learned-name"},
        {"山田商店 喫茶山田", "喫茶山田", "learned-name"},
        // exact and case-sensitive, one-character names never searched
        {"café X", "", ""},
        {"Café", "Café", "learned-name"},
        {"", "", ""},
    };
    const LearnedVendors learned = teachings();
    for (const LearnedCase& c : cases) {
        SCOPED_TRACE(show(c.text));
        const Candidate found = detectVendor(c.text, learned);
        EXPECT_EQ(found.value, c.vendor);
        if (!c.source.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(candidateSourceName(found.source)), c.source);
        }
    }
}

TEST(DetectVendorWithLearning, WithoutLearnedDataIsTheBuiltInTable) {
    for (const QString text : {"Rakuten Mobile", "楽天銀行", "T7120001168421", "rakuten", ""}) {
        SCOPED_TRACE(show(text));
        const Candidate found = detectVendor(text, LearnedVendors{});
        EXPECT_EQ(found.value, detectVendor(text));
        EXPECT_EQ(found.source, CandidateSource::Base);
    }
}

} // namespace
} // namespace qm
