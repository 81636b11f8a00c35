#include "core/base/text_checks.h"
#include "core/extraction/candidate_scans.h"
#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/extraction/vendor_habits.h"
#include "core/regex/ecma_regex.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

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

// Every rule proposes only days that exist, in years a receipt can carry:
// `0123-46-5254` (a phone number) has no month 46, `2024年2月31日` no day 31.
DateResult realDate(int year, int month, int day) {
    if (year < 1900 || year > 2099 || !QDate(year, month, day).isValid())
        return std::nullopt;
    DateDigits date;
    date.setYear(year);
    date.setMonth(month);
    date.setDay(day);
    return date;
}

DateResult eraDate(const EcmaRegex::Match& m, int firstYearOffset) {
    return realDate(m.captured(1).toInt() + firstYearOffset, m.captured(2).toInt(),
                    m.captured(3).toInt());
}

// One pattern and how a match becomes a candidate; no result skips the match.
struct DateRule {
    EcmaRegex pattern;
    DateResult (*candidate)(const EcmaRegex::Match&);
    CandidateSource source;
};

DateResult yearFirst(const EcmaRegex::Match& m) {
    return realDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Slash form with the year last, read as month/day/year.
DateResult monthDayYear(const EcmaRegex::Match& m) {
    return realDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

DateResult reiwaDate(const EcmaRegex::Match& m) {
    return eraDate(m, 2018);
}

DateResult heiseiDate(const EcmaRegex::Match& m) {
    return eraDate(m, 1988);
}

DateResult englishDate(const EcmaRegex::Match& m) {
    return realDate(m.captured(3).toInt(), fullMonthNumber(m.captured(1)), m.captured(2).toInt());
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
        {EcmaRegex(patterns::extraDates[0]), yearFirst, extra},
        {EcmaRegex(patterns::extraDates[1]), yearFirst, extra},
        {EcmaRegex(patterns::extraDates[2]), yearFirst, extra},
        {EcmaRegex(patterns::extraDates[3]), yearFirst, extra},
        {EcmaRegex(patterns::extraDates[4]), realEraDate, extra},
        {EcmaRegex(patterns::extraDates[5]), realEraDate, extra},
        {EcmaRegex(patterns::extraDates[6]), realMonthNameFirst, extra},
        {EcmaRegex(patterns::extraDates[7]), realDayFirst, extra},
        {EcmaRegex(patterns::extraDates[8]), yearFirst, extra},
        {EcmaRegex(patterns::extraDates[9]), realEraDate, extra},
    };
    return rules;
}

// How many units before a date its label may stand on the same line: receipts
// set labels flush left and dates flush right.
constexpr qsizetype labelReach = 48;

// Phone and fax numbers: right after a label, nothing but the characters
// numbers are written with. `TEL 0436-63-1165` and `電話:0120-12-3456` are no
// dates.
bool isPhoneNumberField(QStringView before) {
    constexpr qsizetype phoneReach = 16;
    before = before.right(phoneReach);
    static const std::array<QStringView, 6> labels = {u"TEL",  u"Tel", u"tel",
                                                      u"電話", u"FAX", u"Fax"};
    qsizetype labelEnd = -1;
    for (QStringView label : labels)
        if (const qsizetype at = before.lastIndexOf(label); at >= 0)
            labelEnd = std::max(labelEnd, at + label.size());
    if (labelEnd < 0)
        return false;
    return std::all_of(before.begin() + labelEnd, before.end(), [](QChar unit) {
        return unit.isDigit() || unit.isSpace() || QStringView(u"-:.()番号").contains(unit);
    });
}

// The text on the date's own line just before it.
QStringView lineBefore(QStringView piece, qsizetype start) {
    const qsizetype from = std::max<qsizetype>(0, start - labelReach);
    QStringView before = piece.mid(from, start - from);
    if (const qsizetype lineBreak = before.lastIndexOf(QLatin1Char('\n')); lineBreak >= 0)
        before = before.mid(lineBreak + 1);
    return before;
}

DateLabel labelBefore(QStringView before) {
    if (containsAnyOf(before, {u"決済日", u"領収日", u"利用日", u"購入日", u"発行日", u"取引日",
                               u"日付", u"注文日", u"請求日", u"お買上日", u"お買い上げ日", u"出庫",
                               u"精算", u"Invoice date", u"Date paid", u"Date of issue",
                               u"Payment date", u"Order date"}))
        return DateLabel::Transaction;
    if (containsAnyOf(before, {u"送信日", u"配信日", u"受信日", u"印刷日", u"出力日", u"Sent:",
                               u"期限", u"期日", u"入庫", u"チェックイン", u"Due", u"Valid"}))
        return DateLabel::Aside;
    return DateLabel::None;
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
    case CandidateSource::CheckedSum:
        return "checked-sum";
    case CandidateSource::PaidChange:
        return "paid-change";
    case CandidateSource::PaymentLine:
        return "payment-line";
    case CandidateSource::TotalLine:
        return "total-line";
    case CandidateSource::TaxIncluded:
        return "tax-included";
    case CandidateSource::ItemsSum:
        return "items-sum";
    case CandidateSource::Subtotal:
        return "subtotal-line";
    case CandidateSource::MarkedAmount:
        return "marked-amount";
    case CandidateSource::Dictionary:
        return "dictionary";
    case CandidateSource::Issuer:
        return "issuer";
    case CandidateSource::LearnedHabit:
        return "learned-habit";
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
                const QStringView before = lineBefore(piece, match.start());
                if (isPhoneNumberField(before))
                    return;
                if (const DateResult date = rules[i].candidate(match)) {
                    m_found.add(i, date->key());
                    noteLabel(date->key(), labelBefore(before));
                    noteWords(date->key(), before);
                }
            });
}

// A date labelled as the transaction once stays so; a date seen only under
// other labels (a mail's sending time, a print time, an expiry or due date,
// a parking's entry) is set aside.
void DateCandidateScan::noteLabel(quint32 key, DateLabel label) {
    DateLabel& known = m_labels.try_emplace(key, label).first->second;
    if (label == DateLabel::Transaction || (label == DateLabel::None && known == DateLabel::Aside))
        known = label;
}

void DateCandidateScan::noteWords(quint32 key, QStringView before) {
    constexpr qsizetype keptWords = 4;
    QStringList& known = m_words[key];
    if (known.size() >= keptWords)
        return;
    if (const QString words = habitWords(before); !words.isEmpty() && !known.contains(words))
        known.append(words);
}

QStringList DateCandidateScan::wordsBefore(const QString& date) const {
    const auto found = m_words.find(date.toUInt());
    return found == m_words.end() ? QStringList() : found->second;
}

qsizetype DateCandidateScan::neededFrom() const {
    // The labels before a date are read from the held text too.
    return std::max<qsizetype>(0, m_resumes.neededFrom() - labelReach);
}

// The rules' order, except that dates labelled as the transaction come first
// and the dates set aside last.
QList<Candidate> DateCandidateScan::candidates() const {
    QList<Candidate> listed = m_found.merged([](quint32 key) { return DateDigits::text(key); },
                                             [](size_t rule) { return dateRules()[rule].source; });
    auto rank = [&](const Candidate& candidate) {
        switch (m_labels.at(candidate.value.toUInt())) {
        case DateLabel::Transaction:
            return 0;
        case DateLabel::None:
            return 1;
        case DateLabel::Aside:
            return 2;
        }
        return 1;
    };
    std::stable_sort(listed.begin(), listed.end(),
                     [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    return listed;
}

QList<Candidate> dateCandidates(const QString& text) {
    DateCandidateScan scan;
    scan.scan(text, 0, true);
    return scan.candidates();
}

QStringList extractDates(const QString& text) {
    return candidateValues(dateCandidates(text));
}

QList<DatePlace> datePlaces(QStringView text) {
    QList<DatePlace> places;
    for (const DateRule& rule : dateRules())
        rule.pattern.forEachMatch(text, [&](const EcmaRegex::Match& match) {
            if (isPhoneNumberField(lineBefore(text, match.start())))
                return;
            if (const DateResult date = rule.candidate(match))
                places.append(
                    {DateDigits::text(date->key()), match.start(), match.end() - match.start()});
        });
    // The rules overlap: a base and an extra form read the same date, and
    // the form for a lost 日 reads it without its 日. Each date once, where
    // the longest reading prints it.
    std::sort(places.begin(), places.end(), [](const DatePlace& a, const DatePlace& b) {
        return std::tie(a.start, a.length) < std::tie(b.start, b.length);
    });
    QList<DatePlace> distinct;
    for (const DatePlace& place : std::as_const(places)) {
        if (!distinct.isEmpty() && place.start < distinct.last().start + distinct.last().length) {
            if (place.length > distinct.last().length)
                distinct.last() = place;
            continue;
        }
        distinct.append(place);
    }
    places = distinct;
    return places;
}

} // namespace qm
