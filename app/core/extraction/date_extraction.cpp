#include "core/regex/ecma_regex.h"
#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"

#include <QSet>
#include <array>
#include <functional>

namespace qm {
namespace {

QString padded(QStringView digits) {
    return digits.size() == 1 ? QLatin1Char('0') + digits.toString() : digits.toString();
}

QString monthNumber(QStringView name) {
    static const std::array<QStringView, 12> names = {
        u"January", u"February", u"March",     u"April",   u"May",      u"June",
        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
    return {};
}

QString eraDate(const EcmaRegex::Match& m, int firstYearOffset) {
    return QString::number(m.captured(1).toInt() + firstYearOffset) + padded(m.captured(2)) +
           padded(m.captured(3));
}

// One pattern and how a match becomes a candidate; an empty result skips the
// match.
struct DateRule {
    EcmaRegex pattern;
    std::function<QString(const EcmaRegex::Match&)> candidate;
};

QString yearFirst(const EcmaRegex::Match& m) {
    return m.captured(1).toString() + padded(m.captured(2)) + padded(m.captured(3));
}

// Slash form with the year last, read as month/day/year.
QString monthDayYear(const EcmaRegex::Match& m) {
    const QString month = padded(m.captured(1));
    const QString day = padded(m.captured(2));
    if (month.toInt() > 12 || day.toInt() > 31)
        return {};
    return m.captured(3).toString() + month + day;
}

const std::vector<DateRule>& dateRules() {
    static const std::vector<DateRule> rules = {
        {EcmaRegex(patterns::dates[0]), yearFirst},
        {EcmaRegex(patterns::dates[1]), yearFirst},
        {EcmaRegex(patterns::dates[2]), yearFirst},
        {EcmaRegex(patterns::dates[3]), monthDayYear},
        {EcmaRegex(patterns::dates[4]), [](const EcmaRegex::Match& m) { return eraDate(m, 2018); }},
        {EcmaRegex(patterns::dates[5]), [](const EcmaRegex::Match& m) { return eraDate(m, 1988); }},
        {EcmaRegex(patterns::dates[6]),
         [](const EcmaRegex::Match& m) {
             return m.captured(3).toString() + monthNumber(m.captured(1)) + padded(m.captured(2));
         }},
    };
    return rules;
}

} // namespace

QStringList extractDates(const QString& text) {
    QStringList dates;
    QSet<QString> seen;
    for (const DateRule& rule : dateRules()) {
        rule.pattern.forEachMatch(text, [&](const EcmaRegex::Match& match) {
            const QString date = rule.candidate(match);
            if (!date.isEmpty() && !seen.contains(date)) {
                seen.insert(date);
                dates.append(date);
            }
        });
    }
    return dates;
}

} // namespace qm
