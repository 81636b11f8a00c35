#pragma once

// The compiled form of an EcmaRegex: a small instruction program for the
// memoised backtracking matcher. Internal to ecma_regex*.cpp.

#include "core/regex/ecma_regex.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qm::detail {

// A set of UTF-16 code units as sorted, disjoint, inclusive ranges.
class CodeUnitSet final {
public:
    void add(char16_t first, char16_t last);
    void add(const CodeUnitSet& other);
    void negate();
    bool contains(char16_t unit) const;
    bool isEmpty() const { return m_ranges.empty(); }
    const std::vector<std::pair<char16_t, char16_t>>& ranges() const { return m_ranges; }

    static CodeUnitSet digits();
    static CodeUnitSet whiteSpace();
    static CodeUnitSet wordCharacters();
    static CodeUnitSet lineTerminators();

private:
    void normalize();
    std::vector<std::pair<char16_t, char16_t>> m_ranges;
    std::array<std::uint64_t, 2> m_ascii{}; // fast path for U+0000..U+007F
};

enum class Op : std::uint8_t {
    Char,        // consume one code unit in sets[arg]
    Split,       // try x first, then y; memoised as branch point arg
    Jmp,         // continue at x
    Save,        // slots[arg] = position
    AssertBegin, // position == 0
    AssertEnd,   // position == text length
    Look,        // looks[arg] must hold at the position
    Match,
};

struct Instruction {
    Op op;
    int arg = 0;
    int x = 0;
    int y = 0;
};

// A set of UTF-16 code units as a 65536-bit table: one lookup per unit, for the
// sets that are tested at every position of a text.
class CodeUnitBits final {
public:
    CodeUnitBits() = default;
    explicit CodeUnitBits(const CodeUnitSet& set);
    bool contains(char16_t unit) const { return (m_words[unit >> 6] >> (unit & 63)) & 1u; }

private:
    std::vector<std::uint64_t> m_words; // empty until built from a set
};

// Where a match can start, judged from one place every match passes: each
// match consumes, from its start, only units of `run` and then one unit of
// `gate`. So a start is only worth trying inside a run of `run` units that
// ends right before a `gate` unit (or at a `gate` unit itself), and the text
// between such places is skipped without looking at the program at all.
struct StartGate {
    bool active = false;
    CodeUnitBits gate;
    CodeUnitBits run;
    // The gate is this one unit: found with a vectorised search.
    bool singleUnit = false;
    char16_t unit = 0;
};

struct Look {
    bool ahead = true;
    bool negated = false;
    std::shared_ptr<const EcmaRegex::Program> body; // look-ahead
    std::vector<int> behindSets;                    // look-behind: one set per character
};

} // namespace qm::detail

namespace qm {

struct EcmaRegex::Program {
    std::vector<detail::Instruction> instructions;
    std::vector<detail::CodeUnitSet> sets;
    std::vector<detail::Look> looks;
    int branchPoints = 0; // number of Split instructions
    int slotCount = 2;    // two per group, group 0 included
    // Code units that can begin a match; empty optional set = any position may.
    bool hasFirstUnits = false;
    std::vector<std::uint64_t> firstUnits; // 65536 bits when hasFirstUnits

    // Sets that the code units from the start position must be in, one each:
    // what any path through the program can consume at that offset.
    std::vector<int> prefixSets;

    detail::StartGate startGate;

    bool canStartWith(char16_t unit) const {
        return !hasFirstUnits || (firstUnits[unit >> 6] >> (unit & 63)) & 1u;
    }

    // Cheap test before a search: can a match start here at all?
    bool prefixFits(QStringView text, qsizetype start) const {
        if (start + qsizetype(prefixSets.size()) > text.size())
            return prefixSets.empty();
        for (size_t i = 0; i < prefixSets.size(); ++i)
            if (!sets[size_t(prefixSets[i])].contains(text[start + qsizetype(i)].unicode()))
                return false;
        return true;
    }

    static std::shared_ptr<const Program> compile(QStringView pattern);
};

} // namespace qm
