#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/regex/ecma_regex.h"

#include <QSet>
#include <cstdint>
#include <limits>
#include <optional>

namespace qm {
namespace {

// The capture with commas and spaces removed, as a positive 64-bit value
// without leading zeros; nothing when it is empty, zero or too large.
std::optional<QString> amountCandidate(QStringView capture) {
    QString digits;
    digits.reserve(capture.size());
    for (QChar unit : capture)
        if (unit != QLatin1Char(',') && unit != QLatin1Char(' '))
            digits.append(unit);
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    constexpr auto limit = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (QChar unit : digits) {
        if (unit < QLatin1Char('0') || unit > QLatin1Char('9'))
            return std::nullopt;
        const std::uint64_t digit = unit.unicode() - u'0';
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value == 0)
        return std::nullopt;
    return QString::number(value);
}

struct AmountRule {
    EcmaRegex pattern;
    CandidateSource source;
};

// Base rows first: their order is the order of preference.
const std::vector<AmountRule>& amountRules() {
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

} // namespace

QList<Candidate> amountCandidates(const QString& text) {
    QList<Candidate> amounts;
    QSet<QString> seen;
    for (const AmountRule& rule : amountRules()) {
        rule.pattern.forEachMatch(text, [&](const EcmaRegex::Match& match) {
            const std::optional<QString> amount = amountCandidate(match.captured(1));
            if (amount && !seen.contains(*amount)) {
                seen.insert(*amount);
                amounts.append({*amount, rule.source});
            }
        });
    }
    return amounts;
}

QStringList extractAmounts(const QString& text) {
    return candidateValues(amountCandidates(text));
}

} // namespace qm
