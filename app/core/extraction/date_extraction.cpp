#include "core/extraction/candidate_scans.h"
#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/regex/ecma_regex.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <optional>

namespace qm {
namespace {

// A candidate date as its eight digits YYYYMMDD, built without allocating:
// most matches of a long document repeat a date already collected.
class DateDigits final {
public:
    // Four digits of a year from 0 to 9999.
    void setYear(int year) {
        for (int i = 3; i >= 0; --i, year /= 10)
            m_units[size_t(i)] = char16_t(u'0' + year % 10);
    }
    // Four digits exactly as matched.
    void setYear(QStringView digits) {
        for (size_t i = 0; i < 4; ++i)
            m_units[i] = digits[qsizetype(i)].unicode();
    }
    // One or two digits as matched, a 0 put in front of a single digit.
    void setMonth(QStringView digits) { setPadded(4, digits); }
    void setDay(QStringView digits) { setPadded(6, digits); }
    void setMonth(int month) { setTwoDigits(4, month); }
    void setDay(int day) { setTwoDigits(6, day); }

    // The digits as one number: a key for the dates already seen.
    quint32 key() const {
        quint32 value = 0;
        for (char16_t unit : m_units)
            value = value * 10 + quint32(unit - u'0');
        return value;
    }
    // The eight digits of a key.
    static QString text(quint32 key) {
        return QStringLiteral("%1").arg(key, 8, 10, QLatin1Char('0'));
    }

private:
    void setPadded(size_t at, QStringView digits) {
        m_units[at] = digits.size() == 1 ? u'0' : digits[0].unicode();
        m_units[at + 1] = digits.back().unicode();
    }
    void setTwoDigits(size_t at, int number) {
        m_units[at] = char16_t(u'0' + number / 10 % 10);
        m_units[at + 1] = char16_t(u'0' + number % 10);
    }

    std::array<char16_t, 8> m_units{};
};

using DateResult = std::optional<DateDigits>;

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
    const QStringView start = name.left(3);
    for (size_t i = 0; i < starts.size(); ++i)
        if (start.compare(starts[i], Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

DateResult eraDate(const EcmaRegex::Match& m, int firstYearOffset) {
    DateDigits date;
    date.setYear(m.captured(1).toInt() + firstYearOffset);
    date.setMonth(m.captured(2));
    date.setDay(m.captured(3));
    return date;
}

// One pattern and how a match becomes a candidate; no result skips the match.
struct DateRule {
    EcmaRegex pattern;
    DateResult (*candidate)(const EcmaRegex::Match&);
    CandidateSource source;
};

DateResult yearFirst(const EcmaRegex::Match& m) {
    DateDigits date;
    date.setYear(m.captured(1));
    date.setMonth(m.captured(2));
    date.setDay(m.captured(3));
    return date;
}

// Slash form with the year last, read as month/day/year.
DateResult monthDayYear(const EcmaRegex::Match& m) {
    if (m.captured(1).toInt() > 12 || m.captured(2).toInt() > 31)
        return std::nullopt;
    DateDigits date;
    date.setYear(m.captured(3));
    date.setMonth(m.captured(1));
    date.setDay(m.captured(2));
    return date;
}

DateResult reiwaDate(const EcmaRegex::Match& m) {
    return eraDate(m, 2018);
}

DateResult heiseiDate(const EcmaRegex::Match& m) {
    return eraDate(m, 1988);
}

DateResult englishDate(const EcmaRegex::Match& m) {
    DateDigits date;
    date.setYear(m.captured(3));
    date.setMonth(fullMonthNumber(m.captured(1)));
    date.setDay(m.captured(2));
    return date;
}

// The extra forms only propose days that exist, in years a receipt can carry.
DateResult realDate(int year, int month, int day) {
    if (year < 1900 || year > 2099 || !QDate(year, month, day).isValid())
        return std::nullopt;
    DateDigits date;
    date.setYear(year);
    date.setMonth(month);
    date.setDay(day);
    return date;
}

DateResult realYearFirst(const EcmaRegex::Match& m) {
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

DateResult realEraDate(const EcmaRegex::Match& m) {
    return realDate(gregorianYear(m.captured(1), m.captured(2)), m.captured(3).toInt(),
                    m.captured(4).toInt());
}

DateResult realMonthNameFirst(const EcmaRegex::Match& m) {
    return realDate(m.captured(3).toInt(), anyMonthNumber(m.captured(1)), m.captured(2).toInt());
}

DateResult realDayFirst(const EcmaRegex::Match& m) {
    return realDate(m.captured(3).toInt(), anyMonthNumber(m.captured(2)), m.captured(1).toInt());
}

const std::vector<DateRule>& dateRules() {
    constexpr auto base = CandidateSource::Base;
    constexpr auto extra = CandidateSource::Extra;
    static const std::vector<DateRule> rules = {
        {EcmaRegex(patterns::dates[0]), yearFirst, base},
        {EcmaRegex(patterns::dates[1]), yearFirst, base},
        {EcmaRegex(patterns::dates[2]), yearFirst, base},
        {EcmaRegex(patterns::dates[3]), monthDayYear, base},
        {EcmaRegex(patterns::dates[4]), reiwaDate, base},
        {EcmaRegex(patterns::dates[5]), heiseiDate, base},
        {EcmaRegex(patterns::dates[6]), englishDate, base},
        {EcmaRegex(patterns::extraDates[0]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[1]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[2]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[3]), realYearFirst, extra},
        {EcmaRegex(patterns::extraDates[4]), realEraDate, extra},
        {EcmaRegex(patterns::extraDates[5]), realEraDate, extra},
        {EcmaRegex(patterns::extraDates[6]), realMonthNameFirst, extra},
        {EcmaRegex(patterns::extraDates[7]), realDayFirst, extra},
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

namespace {

std::vector<const EcmaRegex*> datePatterns() {
    std::vector<const EcmaRegex*> patterns;
    for (const DateRule& rule : dateRules())
        patterns.push_back(&rule.pattern);
    return patterns;
}

} // namespace

DateCandidateScan::DateCandidateScan() : m_resumes(datePatterns()), m_found(dateRules().size()) {}

void DateCandidateScan::scan(QStringView piece, qsizetype pieceStart, bool wholeTail) {
    const std::vector<DateRule>& rules = dateRules();
    for (size_t i = 0; i < rules.size(); ++i)
        m_resumes[i] = rules[i].pattern.scanPiece(
            piece, pieceStart, m_resumes[i], wholeTail, [&](const EcmaRegex::Match& match) {
                if (const DateResult date = rules[i].candidate(match))
                    m_found.add(i, date->key());
            });
}

qsizetype DateCandidateScan::neededFrom() const {
    return m_resumes.neededFrom();
}

QList<Candidate> DateCandidateScan::candidates() const {
    return m_found.merged([](quint32 key) { return DateDigits::text(key); },
                          [](size_t rule) { return dateRules()[rule].source; });
}

QList<Candidate> dateCandidates(const QString& text) {
    DateCandidateScan scan;
    scan.scan(text, 0, true);
    return scan.candidates();
}

QStringList extractDates(const QString& text) {
    return candidateValues(dateCandidates(text));
}

} // namespace qm
