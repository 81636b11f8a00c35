// The linear-time matcher must find exactly what a classic backtracking
// engine finds. Qt's PCRE2 (with \d and \s spelled out as ECMAScript defines
// them) is the reference here, on many generated texts made of the pieces the
// patterns care about, small enough for PCRE2's backtracking to finish.

#include "core/extraction/extraction_patterns.h"
#include "core/regex/ecma_regex.h"
#include "pcre_reference.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace qm {
namespace {

const QStringList pieces = {
    "0",          "1",
    "2",          "5",
    "9",          "12",
    "2024",       "007",
    ",",          ",",
    " ",          " ",
    "  ",         "\n",
    "\t",         "\r\n",
    "\u3000",     "\u00a0",
    "\ufeff",     "\u2028",
    "\u205f",     "\u0085",
    ".",          ".00",
    "%",          ":",
    "：",         "¥",
    "￥",         "\\",
    "$",          "円",
    "(",          ")",
    "（",         "）",
    "(円)",       "（円）",
    "(税込)",     "（税込）",
    "(税",        "を含む)",
    "（税",       "を含む）",
    "(税抜)",     "（税抜）",
    "合計",       "合計",
    "小計",       "税",
    "計",         "入",
    "|",          "JPY",
    "税金を含む", "消費税",
    "税額",       "税込合計金額",
    "合計金額",   "請求合計額",
    "ご請求金額", "ご請求額",
    "請求額",     "請求金額",
    "年",         "月",
    "日",         "/",
    "-",          "令和",
    "平成",       "May",
    "December",   "January",
    "〃",         "a",
    "x",          "*",
    "?",          "\"",
    "<",          ">",
    "１",         "5月",
    "10%",
};

QString randomText(std::mt19937& random, int maxPieces) {
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    QString text;
    for (int n = count(random); n > 0; --n)
        text += pieces[pick(random)];
    return text;
}

// Long runs of the characters that make backtracking engines work hardest.
QString randomRunText(std::mt19937& random) {
    static const QStringList runPieces = {"1",      "9", ",",      " ",    "\n",
                                          "\u3000", ".", "円",     "合計", "小計",
                                          "¥",      "$", "消費税", "JPY",  "ご請求額"};
    std::uniform_int_distribution<int> count(0, 160);
    std::uniform_int_distribution<int> pick(0, int(runPieces.size()) - 1);
    std::uniform_int_distribution<int> bias(0, 9);
    QString text;
    for (int n = count(random); n > 0; --n)
        text += bias(random) < 7 ? runPieces[bias(random) % 4] : runPieces[pick(random)];
    return text;
}

QString pickFrom(std::mt19937& random, const QStringList& list) {
    return list[std::uniform_int_distribution<int>(0, int(list.size()) - 1)(random)];
}

int between(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

QString digitRun(std::mt19937& random, int low, int high) {
    QString digits;
    for (int n = between(random, low, high); n > 0; --n)
        digits += QChar(u'0' + between(random, 0, 9));
    return digits;
}

// Mostly the lengths the date rows look for, sometimes one more or none.
QString fieldDigits(std::mt19937& random) {
    static const QList<int> lengths = {1, 1, 2, 2, 2, 4, 4, 4, 0, 3, 5};
    const int length = lengths[between(random, 0, int(lengths.size()) - 1)];
    return digitRun(random, length, length);
}

// Date-shaped texts: digit groups of 0 to 5 digits with mostly fitting
// separators, era names and month names, so that every date row matches often
// and nearly matches more often.
QString randomDateLikeText(std::mt19937& random) {
    static const QList<QStringList> styles = {
        {"年", "月", "日"}, {"年", "月", "日"}, {"-", "-", ""}, {"/", "/", ""}};
    static const QStringList prefixes = {"",      "",       "令和",       "平成", "令和", "平成",
                                         "令和 ", "平成\n", "令和\u3000", "x",    "1",    "元"};
    static const QStringList months = {"May", "December", "January", "may", "Sept"};
    static const QStringList stray = {"年", "月", "日", "/", "-", ",", " ", "\n", "."};
    static const QStringList joins = {"", " ", "\n", "/", "年", "〃"};
    QString text;
    for (int part = between(random, 1, 4); part > 0; --part) {
        if (between(random, 0, 4) == 0) {
            text += pickFrom(random, months) + pickFrom(random, {" ", "  ", "\n", ""}) +
                    digitRun(random, 0, 3) + pickFrom(random, {",", ", ", ",\n", " "}) +
                    digitRun(random, 3, 5);
        } else {
            const QStringList& style = pickFrom(random, {styles[0].join('|'), styles[1].join('|'),
                                                         styles[2].join('|'), styles[3].join('|')})
                                           .split('|');
            text += pickFrom(random, prefixes);
            for (int field = 0; field < 3; ++field)
                text += fieldDigits(random) +
                        (between(random, 0, 9) < 8 ? style[field] : pickFrom(random, stray));
        }
        text += pickFrom(random, joins);
    }
    return text;
}

// Amount-shaped texts: a label, an optional sign or note, digit groups with
// commas and spaces, optional decimals and what may follow an amount.
QString randomAmountLikeText(std::mt19937& random) {
    static const QStringList labels = {"",         "合計",   "小計",   "税込合計金額", "ご請求額",
                                       "請求額",   "消費税", "税額",   "JPY",          "$",
                                       "¥",        "税合計", "計合計", "入合計",       "|合計",
                                       "合計 JPY", "x",      "JPY ",   "JPY\n"};
    static const QStringList notes = {
        "",       "",     "",      "",  ":",  "(円)", "(税込)", "(税 10%を含む)",
        "(税抜)", " 10%", "8.5 %", "¥", "\\", "￥",   "\n"};
    static const QStringList gaps = {"", " ", "  ", "\n", "\u3000", ",", ", ", "〃"};
    static const QStringList tails = {"",
                                      "円",
                                      " 円",
                                      ".00",
                                      ".5",
                                      ".00 1.00",
                                      " 税金を含む",
                                      ".50税金を含む",
                                      "税金を含む",
                                      ".5\n税金を含む",
                                      "1",
                                      "x",
                                      "%",
                                      "〃0"};
    QString text;
    for (int part = between(random, 1, 3); part > 0; --part) {
        text += pickFrom(random, labels) + pickFrom(random, gaps) + pickFrom(random, notes) +
                pickFrom(random, gaps);
        for (int group = between(random, 0, 4); group > 0; --group)
            text += digitRun(random, 1, 4) + pickFrom(random, gaps);
        text += pickFrom(random, tails) + pickFrom(random, {" ", "", "\n"});
    }
    return text;
}

QString generatedText(std::mt19937& random, int i) {
    switch (i % 4) {
    case 0:
        return randomText(random, 30);
    case 1:
        return randomDateLikeText(random);
    case 2:
        return randomAmountLikeText(random);
    default:
        return randomRunText(random);
    }
}

// "start-end|group 1|...", the positions moved by offset; "-" for a group
// that took no part.
QString describedMatch(const EcmaRegex& regex, const EcmaRegex::Match& m, qsizetype offset = 0) {
    QString item = QStringLiteral("%1-%2").arg(offset + m.start()).arg(offset + m.end());
    for (int g = 1; g <= regex.captureCount(); ++g)
        item += m.hasCaptured(g) ? QStringLiteral("|%1").arg(m.captured(g)) : QStringLiteral("|-");
    return item;
}

QStringList ours(const EcmaRegex& regex, const QString& text) {
    QStringList found;
    regex.forEachMatch(text,
                       [&](const EcmaRegex::Match& m) { found.append(describedMatch(regex, m)); });
    return found;
}

QStringList theirs(const QRegularExpression& regex, const QString& text) {
    QStringList found;
    auto it = regex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_TRUE(m.isValid());
        QString item = QStringLiteral("%1-%2").arg(m.capturedStart()).arg(m.capturedEnd());
        for (int g = 1; g <= regex.captureCount(); ++g)
            item += m.capturedStart(g) >= 0 ? QStringLiteral("|%1").arg(m.captured(g))
                                            : QStringLiteral("|-");
        found.append(item);
    }
    return found;
}

QStringList allPatterns() {
    QStringList list;
    for (const char16_t* p : patterns::dates)
        list.append(QString::fromUtf16(p));
    for (const char16_t* p : patterns::amounts)
        list.append(QString::fromUtf16(p));
    list.append(QString::fromUtf16(patterns::dittoBetweenDigits));
    list.append(QString::fromUtf16(patterns::reservedFileNameCharacters));
    return list;
}

TEST(MatcherEquivalence, AgreesWithPcreOnGeneratedTexts) {
    std::mt19937 random(20240501);
    for (const QString& pattern : allPatterns()) {
        SCOPED_TRACE(pattern.toStdString());
        const EcmaRegex regex(pattern);
        const QRegularExpression reference = reference::pcreRegex(pattern);
        ASSERT_TRUE(reference.isValid()) << reference.errorString().toStdString();
        ASSERT_EQ(regex.captureCount(), reference.captureCount());
        int withMatches = 0;
        for (int i = 0; i < 12000; ++i) {
            const QString text = generatedText(random, i);
            const QStringList expected = theirs(reference, text);
            withMatches += expected.isEmpty() ? 0 : 1;
            ASSERT_EQ(ours(regex, text), expected) << "text: " << text.toStdString();
        }
        // The generator must actually reach the pattern, or agreeing proves nothing.
        EXPECT_GE(withMatches, 25);
    }
}

// Every pattern the extractors run, the extra forms and registration numbers
// included.
QStringList everyExtractionPattern() {
    QStringList list = allPatterns();
    for (const char16_t* p : patterns::extraDates)
        list.append(QString::fromUtf16(p));
    for (const char16_t* p : patterns::extraAmounts)
        list.append(QString::fromUtf16(p));
    for (const char16_t* p : patterns::registrationNumbers)
        list.append(QString::fromUtf16(p));
    return list;
}

// What the extra forms and registration numbers look for, mixed into the
// generated texts so that those patterns match too.
QString withExtraForms(std::mt19937& random, const QString& text) {
    static const QStringList extras = {
        "R6.4.30",
        "H31/4/30",
        "令和 6 年 4 月 30 日",
        "令和元年5月1日",
        "令和6年4月30日",
        "平成 31年4月30日",
        "Nov 15, 2024",
        "15-Nov-2024",
        "15 November, 2024",
        "SEPT. 5, 2024",
        "2024.05.01",
        "2024 / 5 / 1",
        "T1234567890123",
        "T-1-2345-6789-0123",
        "XT1234567890123",
        "Total: $12.50",
        "お支払金額 ¥1,650",
        "領収金額(税込) 3,300",
        "Amount Due USD $5",
        "JPY 1,234.50 税金を含む",
    };
    QString mixed = text;
    for (int n = between(random, 0, 3); n > 0; --n)
        mixed.insert(between(random, 0, int(mixed.size())), pickFrom(random, extras));
    return mixed;
}

// Skipping the text where no match can start is only a shortcut: with and
// without it every pattern finds the same matches with the same captures.
TEST(MatcherEquivalence, SkippingFindsWhatTryingEveryPositionFinds) {
    std::mt19937 random(20241216);
    for (const QString& pattern : everyExtractionPattern()) {
        SCOPED_TRACE(pattern.toStdString());
        const EcmaRegex skipping(pattern);
        EcmaRegex everyPosition(pattern);
        everyPosition.setSkipping(false);
        int withMatches = 0;
        for (int i = 0; i < 12000; ++i) {
            const QString text = withExtraForms(random, generatedText(random, i));
            const QStringList expected = ours(everyPosition, text);
            withMatches += expected.isEmpty() ? 0 : 1;
            ASSERT_EQ(ours(skipping, text), expected) << "text: " << text.toStdString();
        }
        EXPECT_GE(withMatches, 25);
    }
}

// ours() on a text that arrives a few units at a time, keeping only what the
// scan still needs, with the positions made whole-text positions again.
QStringList oursInPieces(const EcmaRegex& regex, const QString& text, std::mt19937& random) {
    QStringList found;
    QString piece;
    qsizetype pieceStart = 0;
    qsizetype resume = 0;
    qsizetype fed = 0;
    for (;;) {
        const qsizetype take = std::min<qsizetype>(between(random, 0, 9), text.size() - fed);
        piece += text.mid(fed, take);
        fed += take;
        const bool wholeTail = fed == text.size();
        resume =
            regex.scanPiece(piece, pieceStart, resume, wholeTail, [&](const EcmaRegex::Match& m) {
                found.append(describedMatch(regex, m, pieceStart));
            });
        if (wholeTail)
            return found;
        const qsizetype keepFrom = std::max(pieceStart, resume - regex.lookBehindReach());
        piece.remove(0, keepFrom - pieceStart);
        pieceStart = keepFrom;
    }
}

// A text read in pieces yields the matches of the whole, whatever the cuts:
// also where a match, a look-around or an anchor meets the end of a piece.
TEST(MatcherEquivalence, PiecesFindWhatTheWholeTextFinds) {
    std::mt19937 random(20261216);
    QStringList patterns = everyExtractionPattern();
    patterns << QStringLiteral("^\\d+") << QStringLiteral("\\d+$") << QStringLiteral("1*")
             << QStringLiteral("合計(?=\\s*\\d)") << QStringLiteral("(?<!\\d,)\\d{2}(?![\\d円])");
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        for (const bool skipping : {true, false}) {
            EcmaRegex regex(pattern);
            regex.setSkipping(skipping);
            int withMatches = 0;
            for (int i = 0; i < 3000; ++i) {
                const QString text = withExtraForms(random, generatedText(random, i));
                const QStringList expected = ours(regex, text);
                withMatches += expected.isEmpty() ? 0 : 1;
                ASSERT_EQ(oursInPieces(regex, text, random), expected)
                    << "text: " << text.toStdString();
            }
            EXPECT_GE(withMatches, 10);
        }
    }
}

TEST(MatcherEquivalence, PieceWithoutTheTextBeforeItsResumePointIsRefused) {
    const EcmaRegex regex(QStringLiteral("(?<!\\d)12"));
    ASSERT_EQ(regex.lookBehindReach(), 1);
    const auto none = [](const EcmaRegex::Match&) {};
    EXPECT_THROW(regex.scanPiece(u"12", 5, 5, true, none), std::logic_error);
    EXPECT_THROW(regex.scanPiece(u"12", 5, 4, true, none), std::logic_error);
    EXPECT_NO_THROW(regex.scanPiece(u"x12", 5, 6, true, none));
}

TEST(MatcherEquivalence, ReferenceSpellsOutEcmaScriptClasses) {
    // The reference itself is only useful if its \s and \d are ECMAScript's.
    const QRegularExpression space = reference::pcreRegex(QStringLiteral("^\\s+$"));
    EXPECT_TRUE(space.match(QStringLiteral("\u3000\ufeff\u2028\u00a0\t")).hasMatch());
    EXPECT_FALSE(space.match(QStringLiteral("\u0085")).hasMatch());
    const QRegularExpression digits = reference::pcreRegex(QStringLiteral("^[\\d,]+$"));
    EXPECT_TRUE(digits.match(QStringLiteral("1,2")).hasMatch());
    EXPECT_FALSE(digits.match(QStringLiteral("１")).hasMatch());
}

} // namespace
} // namespace qm
