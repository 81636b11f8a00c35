#include "core/extraction/extraction_patterns.h"
#include "core/extraction/field_extraction.h"
#include "core/regex/ecma_regex.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>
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

// The values of one rule's matches in text order, each value once.
std::vector<std::uint64_t> scanRule(const AmountRule& rule, const QString& text) {
    std::vector<std::uint64_t> values;
    std::unordered_set<std::uint64_t> seen;
    rule.pattern.forEachMatch(text, [&](const EcmaRegex::Match& match) {
        const std::optional<std::uint64_t> amount = amountValue(match.captured(1));
        if (amount && seen.insert(*amount).second)
            values.push_back(*amount);
    });
    return values;
}

// Below this length a second thread costs more than the scans it would share.
constexpr qsizetype textLengthWorthASecondThread = 20000;

// Every rule's values, the rules taken in turn by this thread and, on a long
// text, a second one; each rule's list stays in its own slot.
std::vector<std::vector<std::uint64_t>> scanRules(const QString& text) {
    const std::vector<AmountRule>& rules = amountRules();
    std::vector<std::vector<std::uint64_t>> found(rules.size());
    std::atomic<size_t> next{0};
    std::exception_ptr helperFailure;
    const auto scanQueued = [&] {
        for (size_t rule = next++; rule < rules.size(); rule = next++)
            found[rule] = scanRule(rules[rule], text);
    };
    std::thread helper;
    if (text.size() >= textLengthWorthASecondThread) {
        try {
            helper = std::thread([&] {
                try {
                    scanQueued();
                } catch (...) {
                    helperFailure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: this one scans every rule.
        }
    }
    try {
        scanQueued();
    } catch (...) {
        if (helper.joinable())
            helper.join();
        throw;
    }
    if (helper.joinable())
        helper.join();
    if (helperFailure)
        std::rethrow_exception(helperFailure);
    return found;
}

} // namespace

QList<Candidate> amountCandidates(const QString& text) {
    const std::vector<std::vector<std::uint64_t>> found = scanRules(text);
    QList<Candidate> amounts;
    std::unordered_set<std::uint64_t> seen;
    for (size_t rule = 0; rule < found.size(); ++rule)
        for (std::uint64_t amount : found[rule])
            if (seen.insert(amount).second)
                amounts.append({QString::number(amount), amountRules()[rule].source});
    return amounts;
}

QStringList extractAmounts(const QString& text) {
    return candidateValues(amountCandidates(text));
}

} // namespace qm
