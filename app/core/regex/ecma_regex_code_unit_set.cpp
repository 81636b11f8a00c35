// The code-unit sets that character classes, escapes and single characters
// compile to.

#include "core/regex/ecma_regex_program.h"

#include <algorithm>

namespace qm::detail {

// Expects first <= last. Normalizing after every change keeps the ranges sorted and disjoint,
// which negate and contains rely on.
void CodeUnitSet::add(char16_t first, char16_t last) {
    m_ranges.emplace_back(first, last);
    normalize();
}

void CodeUnitSet::add(const CodeUnitSet& other) {
    m_ranges.insert(m_ranges.end(), other.m_ranges.begin(), other.m_ranges.end());
    normalize();
}

// Collects the gaps between the ranges: 0x30-0x39 becomes 0x0000-0x002F and 0x003A-0xFFFF, and an
// empty set becomes the full one.
void CodeUnitSet::negate() {
    std::vector<std::pair<char16_t, char16_t>> inverse;
    // An int, so that a range ending at 0xFFFF moves it to 0x10000 and adds no tail; a char16_t
    // would wrap to 0.
    int next = 0;
    for (const auto& [first, last] : m_ranges) {
        if (first > next)
            inverse.emplace_back(char16_t(next), char16_t(first - 1));
        next = last + 1;
    }
    if (next <= 0xFFFF)
        inverse.emplace_back(char16_t(next), char16_t(0xFFFF));
    m_ranges = std::move(inverse);
    normalize();
}

bool CodeUnitSet::contains(char16_t unit) const {
    // One bit per ASCII unit in 64-bit words: 'a' (97) is bit 33 of word 1.
    if (unit < 128)
        return (m_ascii[unit >> 6] >> (unit & 63)) & 1u;
    for (const auto& [first, last] : m_ranges) {
        // The ranges are sorted, so no later one can hold a smaller unit.
        if (unit < first)
            return false;
        if (unit <= last)
            return true;
    }
    return false;
}

void CodeUnitSet::normalize() {
    std::sort(m_ranges.begin(), m_ranges.end());
    std::vector<std::pair<char16_t, char16_t>> merged;
    for (const auto& range : m_ranges) {
        // Joins neighbours as well as overlaps: a-c and d-f become a-f. The maximum keeps the end
        // of a range that encloses the next one.
        if (!merged.empty() && int(range.first) <= int(merged.back().second) + 1)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    m_ranges = std::move(merged);
    // Rebuilt from nothing, since negate can remove units as well as add them.
    m_ascii = {};
    for (const auto& [first, last] : m_ranges)
        for (int unit = first; unit <= last && unit < 128; ++unit)
            m_ascii[unit >> 6] |= std::uint64_t(1) << (unit & 63);
}

CodeUnitSet CodeUnitSet::digits() {
    CodeUnitSet set;
    set.add(u'0', u'9');
    return set;
}

// ECMAScript WhiteSpace and LineTerminator.
CodeUnitSet CodeUnitSet::whiteSpace() {
    CodeUnitSet set;
    set.add(0x0009, 0x000D);
    set.add(0x0020, 0x0020);
    set.add(0x00A0, 0x00A0);
    set.add(0x1680, 0x1680);
    set.add(0x2000, 0x200A);
    set.add(0x2028, 0x2029);
    set.add(0x202F, 0x202F);
    set.add(0x205F, 0x205F);
    set.add(0x3000, 0x3000);
    set.add(0xFEFF, 0xFEFF);
    return set;
}

CodeUnitSet CodeUnitSet::wordCharacters() {
    CodeUnitSet set;
    set.add(u'a', u'z');
    set.add(u'A', u'Z');
    set.add(u'0', u'9');
    set.add(u'_', u'_');
    return set;
}

CodeUnitSet CodeUnitSet::lineTerminators() {
    CodeUnitSet set;
    set.add(0x000A, 0x000A);
    set.add(0x000D, 0x000D);
    set.add(0x2028, 0x2029);
    return set;
}

// Spreads the ranges over 1024 words, one bit for every UTF-16 code unit. The int counter lets the
// loop end after 0xFFFF.
CodeUnitBits::CodeUnitBits(const CodeUnitSet& set) : m_words(65536 / 64, 0) {
    for (const auto& [first, last] : set.ranges())
        for (int unit = first; unit <= last; ++unit)
            m_words[size_t(unit) >> 6] |= std::uint64_t(1) << (unit & 63);
}

} // namespace qm::detail
