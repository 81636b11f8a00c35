#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/regex/ecma_regex.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>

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
    std::unordered_set<std::uint64_t> seen;
    for (const AmountRule& rule : amountRules()) {
        rule.pattern.forEachMatch(text, [&](const EcmaRegex::Match& match) {
            const std::optional<std::uint64_t> amount = amountValue(match.captured(1));
            if (amount && seen.insert(*amount).second)
                amounts.append({QString::number(*amount), rule.source});
        });
    }
    return amounts;
}

QStringList extractAmounts(const QString& text) {
    return candidateValues(amountCandidates(text));
}

} // namespace qm
