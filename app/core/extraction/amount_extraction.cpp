/*
 * Reads amounts from text in two separate ways. The candidate scan runs a fixed list of regex
 * rules over pieces of text, keeps a resume position per rule between pieces, and turns capture 1
 * of each match into a number that is merged into candidates. The place search walks the
 * characters itself and reports where standalone numbers stand, leaving out those joined to other
 * digits by a separator and those that overlap a date.
 */
#include "core/extraction/candidate_scans.h"
#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/regex/ecma_regex.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace qm {
namespace {

// The capture with commas and spaces removed, as a positive 64-bit value;
// nothing when it is empty, zero or too large. Its decimal text has no
// leading zeros, so equal values are equal candidates.
std::optional<std::uint64_t> amountValue(QStringView capture) {
    std::uint64_t value = 0;
    bool anyDigit = false;
    constexpr auto limit = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (QChar unit : capture) {
        if (unit == QLatin1Char(',') || unit == QLatin1Char(' '))
            continue;
        if (unit < QLatin1Char('0') || unit > QLatin1Char('9'))
            return std::nullopt;
        const std::uint64_t digit = unit.unicode() - u'0';
        // Tested before multiplying, so the next step cannot pass the signed 64-bit maximum
        // 9223372036854775807: after 922337203685477580 a final 7 is accepted and an 8 is refused.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
        anyDigit = true;
    }
    if (!anyDigit || value == 0)
        return std::nullopt;
    return value;
}

struct AmountRule {
    EcmaRegex pattern;
    CandidateSource source;
};

// Base rows first: their order is the order of preference.
const std::vector<AmountRule>& amountRules() {
    // Built on the first call and unchanged afterwards, so pointers to its patterns stay valid.
    static const std::vector<AmountRule> compiled = [] {
        std::vector<AmountRule> list;
        for (const char16_t* source : patterns::amounts)
            list.push_back({EcmaRegex(source), CandidateSource::Base});
        for (const char16_t* source : patterns::extraAmounts)
            list.push_back({EcmaRegex(source), CandidateSource::Extra});
        return list;
    }();
    return compiled;
}

bool isDigit(QChar unit) {
    return unit >= QLatin1Char('0') && unit <= QLatin1Char('9');
}

// A separator of dates, times and phone numbers: 2024-05-01, 12:30, 03-1234.
bool joinsNumbers(QChar unit) {
    return unit == QLatin1Char('-') || unit == QLatin1Char('/') || unit == QLatin1Char(':') ||
           unit == QLatin1Char('.');
}

// Keeps the order of the rules, so one index means the same rule in the resume positions, the
// found values and the rule list.
std::vector<const EcmaRegex*> amountPatterns() {
    std::vector<const EcmaRegex*> patterns;
    for (const AmountRule& rule : amountRules())
        patterns.push_back(&rule.pattern);
    return patterns;
}

} // namespace

AmountCandidateScan::AmountCandidateScan()
    : m_resumes(amountPatterns()), m_found(amountRules().size()) {}

void AmountCandidateScan::scan(QStringView piece, qsizetype pieceStart, bool wholeTail) {
    const std::vector<AmountRule>& rules = amountRules();
    // Each rule continues from its own resume position, and the position returned replaces it for
    // the next piece.
    for (size_t i = 0; i < rules.size(); ++i)
        m_resumes[i] = rules[i].pattern.scanPiece(
            piece, pieceStart, m_resumes[i], wholeTail, [&](const EcmaRegex::Match& match) {
                if (const std::optional<std::uint64_t> amount = amountValue(match.captured(1)))
                    m_found.add(i, *amount);
            });
}

qsizetype AmountCandidateScan::neededFrom() const {
    return m_resumes.neededFrom();
}

QList<Candidate> AmountCandidateScan::candidates() const {
    return m_found.merged([](std::uint64_t amount) { return QString::number(amount); },
                          [](size_t rule) { return amountRules()[rule].source; });
}

QList<Candidate> amountCandidates(const QString& text) {
    AmountCandidateScan scan;
    // The whole text is one piece that starts at 0 and has nothing after it.
    scan.scan(text, 0, true);
    return scan.candidates();
}

QStringList extractAmounts(const QString& text) {
    return candidateValues(amountCandidates(text));
}

QList<AmountPlace> amountPlaces(QStringView text) {
    return amountPlaces(text, datePlaces(text));
}

QList<AmountPlace> amountPlaces(QStringView text, const QList<DatePlace>& dates) {
    QList<AmountPlace> places;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        QString digits;
        // A comma belongs to the number only when a digit follows: "1,100" gives 1100 with length
        // 5, while "5, 6" gives two numbers.
        while (i < size && (isDigit(text[i]) || (text[i] == QLatin1Char(',') && i + 1 < size &&
                                                 isDigit(text[i + 1])))) {
            if (isDigit(text[i]))
                digits += text[i];
            ++i;
        }
        // The fraction counts towards the length but not the digits: "12.50" gives 12 with length
        // 5. Stepping over it keeps 50 from being read as another number.
        if (i + 1 < size && text[i] == QLatin1Char('.') && isDigit(text[i + 1]))
            for (++i; i < size && isDigit(text[i]); ++i) {
            }
        // In 2024-05-01 the 2024 is joined after, the 05 on both sides and the 01 before, so none
        // is kept.
        const bool joinedBefore =
            start >= 2 && joinsNumbers(text[start - 1]) && isDigit(text[start - 2]);
        const bool joinedAfter = i + 1 < size && joinsNumbers(text[i]) && isDigit(text[i + 1]);
        // One digit always remains, so "007" becomes 7 and "000" becomes 0; zero is kept here,
        // unlike in the scan.
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        if (!joinedBefore && !joinedAfter)
            places.append({digits, start, i - start});
    }
    // The year and the day of a date written in words (2024年5月1日) are
    // no amounts either.
    places.removeIf([&](const AmountPlace& amount) {
        // Ranges exclude their end: a date at 0 with length 9 does not remove an amount starting
        // at 9.
        return std::any_of(dates.begin(), dates.end(), [&](const DatePlace& date) {
            return amount.start < date.start + date.length &&
                   date.start < amount.start + amount.length;
        });
    });
    return places;
}

} // namespace qm
