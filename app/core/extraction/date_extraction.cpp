#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/regex/ecma_regex.h"

#include <QDate>
#include <QSet>
#include <array>
#include <functional>

namespace qm {
namespace {

QString padded(QStringView digits) {
    return digits.size() == 1 ? QLatin1Char('0') + digits.toString() : digits.toString();
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// 1 to 12 for a full English month name as the base row accepts it.
int fullMonthNumber(QStringView name) {
    static const std::array<QStringView, 12> names = {
        u"January", u"February", u"March",     u"April",   u"May",      u"June",
        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int(i) + 1;
    return 0;
}

// 1 to 12 for a full or abbreviated month name in title or upper case; the
// patterns only let those through, so the first three letters decide.
int anyMonthNumber(QStringView name) {
    static const std::array<QStringView, 12> starts = {u"JAN", u"FEB", u"MAR", u"APR",
                                                       u"MAY", u"JUN", u"JUL", u"AUG",
                                                       u"SEP", u"OCT", u"NOV", u"DEC"};
    const QString start = name.left(3).toString().toUpper();
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] == start)
            return int(i) + 1;
    return 0;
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
    CandidateSource source;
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

// The extra forms only propose days that exist, in years a receipt can carry.
QString realDate(int year, int month, int day) {
    if (year < 1900 || year > 2099 || !QDate(year, month, day).isValid())
        return {};
    return QString::number(year) + twoDigits(month) + twoDigits(day);
}

QString realYearFirst(const EcmaRegex::Match& m) {
    return realDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// 令和 years count from 2019, 平成 years from 1989; the first year may be 元.
int gregorianYear(QStringView era, QStringView eraYear) {
    const int number = eraYear == u"元" ? 1 : eraYear.toInt();
    if (number < 1)
        return 0;
    const bool reiwa = era == u"令和" || era == u"R";
    return number + (reiwa ? 2018 : 1988);
}

QString realEraDate(const EcmaRegex::Match& m) {
    return realDate(gregorianYear(m.captured(1), m.captured(2)), m.captured(3).toInt(),
                    m.captured(4).toInt());
}

const std::vector<DateRule>& dateRules() {
    using M = const EcmaRegex::Match&;
    constexpr auto base = CandidateSource::Base;
    constexpr auto extra = CandidateSource::Extra;
    static const std::vector<DateRule> rules = {
        {EcmaRegex(patterns::dates[0]), yearFirst, base},
        {EcmaRegex(patterns::dates[1]), yearFirst, base},
        {EcmaRegex(patterns::dates[2]), yearFirst, base},
        {EcmaRegex(patterns::dates[3]), monthDayYear, base},
        {EcmaRegex(patterns::dates[4]), [](M m) { return eraDate(m, 2018); }, base},
        {EcmaRegex(patterns::dates[5]), [](M m) { return eraDate(m, 1988); }, base},
        {EcmaRegex(patterns::dates[6]),
         [](M m) {
             return m.captured(3).toString() + twoDigits(fullMonthNumber(m.captured(1))) +
                    padded(m.captured(2));
         },
         base},
        {EcmaRegex(patterns::extraDates[0]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[1]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[2]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[3]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[4]), realEraDate, extra},
        {EcmaRegex(patterns::extraDates[5]), realEraDate, extra},
        {EcmaRegex(patterns::extraDates[6]),
         [](M m) {
             return realDate(m.captured(3).toInt(), anyMonthNumber(m.captured(1)),
                             m.captured(2).toInt());
         },
         extra},
        {EcmaRegex(patterns::extraDates[7]),
         [](M m) {
             return realDate(m.captured(3).toInt(), anyMonthNumber(m.captured(2)),
                             m.captured(1).toInt());
         },
         extra},
    };
    return rules;
}

} // namespace

const char* candidateSourceName(CandidateSource source) {
    switch (source) {
    case CandidateSource::Base:
        return "spec";
    case CandidateSource::Extra:
        return "extra";
    case CandidateSource::LearnedNumber:
        return "learned-number";
    case CandidateSource::LearnedName:
        return "learned-name";
    }
    return "spec";
}

QStringList candidateValues(const QList<Candidate>& candidates) {
    QStringList values;
    values.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        values.append(candidate.value);
    return values;
}

QStringList candidateSourceNames(const QList<Candidate>& candidates) {
    QStringList names;
    names.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        names.append(QString::fromLatin1(candidateSourceName(candidate.source)));
    return names;
}

QList<Candidate> dateCandidates(const QString& text) {
    QList<Candidate> dates;
    QSet<QString> seen;
    for (const DateRule& rule : dateRules()) {
        rule.pattern.forEachMatch(text, [&](const EcmaRegex::Match& match) {
            const QString date = rule.candidate(match);
            if (!date.isEmpty() && !seen.contains(date)) {
                seen.insert(date);
                dates.append({date, rule.source});
            }
        });
    }
    return dates;
}

QStringList extractDates(const QString& text) {
    return candidateValues(dateCandidates(text));
}

} // namespace qm
