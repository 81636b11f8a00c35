#include "core/regex/ecma_regex.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace qm {
namespace {

// "start-end" followed by ":group" for each capture ("-" when it did not take part).
QStringList describeMatches(const QString& pattern, const QString& text) {
    const EcmaRegex regex(pattern);
    QStringList described;
    regex.forEachMatch(text, [&](const EcmaRegex::Match& m) {
        QString item = QStringLiteral("%1-%2").arg(m.start()).arg(m.end());
        for (int g = 1; g <= regex.captureCount(); ++g)
            item += QLatin1Char(':') +
                    (m.hasCaptured(g) ? m.captured(g).toString() : QStringLiteral("-"));
        described.append(item);
    });
    return described;
}

struct MatchCase {
    const char16_t* pattern;
    const char16_t* text;
    QStringList expected;
};

TEST(EcmaRegex, FindsTheMatchesOfABacktrackingEngine) {
    const QList<MatchCase> cases = {
        // greedy takes the longest, lazy the shortest that lets the rest match
        {u"(a+)(a*)", u"aaa", {"0-3:aaa:"}},
        {u"(a+?)(a*)", u"aaa", {"0-3:a:aa"}},
        {u"(\\d{2,3}?)(\\d*)x", u"12345x", {"0-6:12:345"}},
        // alternation in priority order, not longest
        {u"(a|ab)(c|bcd)", u"abcd", {"0-4:a:bcd"}},
        // non-overlapping, resuming at the end of each match
        {u"\\d\\d", u"12345", {"0-2", "2-4"}},
        {u"(\\d)x(\\d)", u"1x2x3", {"0-3:1:2"}},
        // optional group that does not take part
        {u"a(?:(b)|c)", u"ac ab", {"0-2:-", "3-5:b"}},
        // look-ahead and look-behind
        {u"\\d+(?!\\d|%)", u"12% 34", {"4-6"}},
        {u"(?<=\\$)\\d+", u"a1 $23", {"4-6"}},
        {u"(?<![\\d])\\d{3}", u"1234 567", {"0-3", "5-8"}},
        {u"(?<=ab)c", u"abc bc", {"2-3"}},
        // classes, ranges, negation, escapes
        {u"[^\\d ]+", u"ab 12 c", {"0-2", "6-7"}},
        {u"[a-c\\-]+", u"-abz", {"0-3"}},
        {u"\\x41\\u3042", u"Aあ", {"0-2"}},
        {u"[\\\\/]+", u"a\\/b", {"1-3"}},
        // anchors are not multi-line
        {u"^a", u"a\na", {"0-1"}},
        {u"a$", u"a\na", {"2-3"}},
        // empty matches advance by one
        {u"x*", u"ax", {"0-0", "1-2", "2-2"}},
        // Annex B literals
        {u"a{,2}", u"a{,2}", {"0-5"}},
        {u"]", u"]", {"0-1"}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.pattern).toStdString() + " on " +
                     QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(describeMatches(QString::fromUtf16(c.pattern), QString::fromUtf16(c.text)),
                  c.expected);
    }
}

TEST(EcmaRegex, UsesEcmaScriptCharacterClasses) {
    const EcmaRegex space(u"^\\s$");
    const QList<char16_t> whiteSpace = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,
                                        0xA0,   0x1680, 0x2000, 0x2005, 0x200A, 0x2028,
                                        0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
    for (char16_t unit : whiteSpace)
        EXPECT_EQ(space.matchAll(QStringView(&unit, 1)).size(), 1u) << int(unit);
    for (char16_t unit : {char16_t(0x85), char16_t(0x180E), char16_t(0x200B), char16_t('x')})
        EXPECT_TRUE(space.matchAll(QStringView(&unit, 1)).empty()) << int(unit);

    const EcmaRegex digit(u"\\d");
    EXPECT_EQ(digit.matchAll(u"0123456789").size(), 10u);
    EXPECT_TRUE(digit.matchAll(u"０１２٣").empty()); // full-width and Arabic-Indic digits

    const EcmaRegex any(u".");
    EXPECT_EQ(any.matchAll(u"a\nb\rc\u2028d\u2029e\u0085").size(), 6u);
}

TEST(EcmaRegex, IsCaseSensitive) {
    EXPECT_TRUE(EcmaRegex(u"May").matchAll(u"MAY may").empty());
}

TEST(EcmaRegex, RefusesSyntaxItCannotRunExactly) {
    for (const char16_t* pattern :
         {u"(a)\\1", u"\\bword", u"(?<name>a)", u"(a*)*", u"(?:a|)+", u"(a)+", u"(?<=a+)b",
          u"(?=(a))", u"*a", u"(a", u"a)", u"[b-a]", u"\\"}) {
        EXPECT_THROW(EcmaRegex{pattern}, std::invalid_argument)
            << QString::fromUtf16(pattern).toStdString();
    }
}

TEST(EcmaRegex, ReplacesEveryMatch) {
    const EcmaRegex regex(u"(\\d)x");
    EXPECT_EQ(regex.replaceAll(u"1x2y3x",
                               [](const EcmaRegex::Match& m) {
                                   return QStringLiteral("<%1>").arg(m.captured(1));
                               }),
              QStringLiteral("<1>2y<3>"));
}

// Texts on which a backtracking engine takes quadratic or worse time still
// give every match: no limit of the engine may cut the scan short.
TEST(EcmaRegex, FindsMatchesAfterLongAdversarialRuns) {
    QString digits;
    for (int i = 0; i < 200000; ++i)
        digits += QStringLiteral("1 ");
    const EcmaRegex amountBeforeYen(u"(?<![\\d])([\\d, ]{4,}?\\d)円");
    const QString longRun = digits + QStringLiteral("x 99999円");
    const auto yen = amountBeforeYen.matchAll(longRun);
    ASSERT_EQ(yen.size(), 1u);
    EXPECT_EQ(yen.front().captured(1), QStringLiteral(" 99999"));

    const QString newlines(300000, QLatin1Char('\n'));
    const EcmaRegex label(u"合計\\s*[:]?\\s*(?:\\(円\\))?\\s*[¥]?\\s*([\\d, ]+)");
    const QString blankLines = QStringLiteral("合計") + newlines + QStringLiteral("x 合計 5");
    const auto labelled = label.matchAll(blankLines);
    ASSERT_EQ(labelled.size(), 1u);
    EXPECT_EQ(labelled.front().captured(1), QStringLiteral("5"));
}

} // namespace
} // namespace qm
