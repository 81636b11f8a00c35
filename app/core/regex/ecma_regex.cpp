// The memoised backtracking matcher.
//
// A plain backtracking matcher explores the paths through the program in
// priority order and stops at the first that reaches Match. Without
// back-references, whether a path can still reach Match from an instruction
// depends only on that instruction and the position, never on how it got
// there. So once a branch point has been explored at a position and failed, it
// fails again there: marking each (branch point, position) pair when it is
// first explored and cutting the search when it comes back keeps the result of
// the plain search while bounding the work by program size x text length.
//
// The marks stay valid from one start position to the next within a scan: a
// mark is either a proven failure, or lies on the path of a found match, at or
// before its end. Scanning resumes at that end, so only the marks at the end
// position itself can mislead and they are cleared after each match.

#include "core/regex/ecma_regex.h"
#include "core/regex/ecma_regex_position_bits.h"
#include "core/regex/ecma_regex_program.h"

#include <algorithm>

namespace qm {
namespace {

using detail::Op;

class Matcher final {
public:
    Matcher(const EcmaRegex::Program& program, QStringView text, bool trackMarks)
        : m_program(program), m_text(text), m_trackMarks(trackMarks),
          m_marks(text.size() + 1, program.branchPoints), m_slots(size_t(program.slotCount), -1),
          m_lookMatchers(program.looks.size()) {
        m_lookResults.reserve(program.looks.size());
        for (size_t i = 0; i < program.looks.size(); ++i)
            m_lookResults.emplace_back(text.size() + 1, lookResultBits);
    }

    // Anchored search at start; on success captureSlots() holds the captures.
    bool searchAt(qsizetype start) {
        std::fill(m_slots.begin(), m_slots.end(), -1);
        m_stack.clear();
        m_stack.push_back({0, start, -1, 0});
        bool found = false;
        while (!m_stack.empty() && !found) {
            const Job job = m_stack.back();
            m_stack.pop_back();
            if (job.pc < 0) {
                m_slots[size_t(job.slot)] = job.value;
                continue;
            }
            found = run(job.pc, job.position);
        }
        if (m_trackMarks) {
            // A look-around body is searched from positions in any order, so a
            // success leaves no marks behind; proven failures stay.
            if (found)
                for (const auto& [position, branchPoint] : m_touched)
                    m_marks.clear(position, branchPoint);
            m_touched.clear();
        }
        return found;
    }

    void forgetMarksAt(qsizetype position) {
        for (int branchPoint = 0; branchPoint < m_program.branchPoints; ++branchPoint)
            m_marks.clear(position, branchPoint);
    }

    // No search will start before position again: what is known about the
    // positions before it can go.
    void releaseBefore(qsizetype position) {
        m_marks.releaseBefore(position);
        for (detail::PositionBits& results : m_lookResults)
            results.releaseBefore(position);
        for (const auto& matcher : m_lookMatchers)
            if (matcher)
                matcher->releaseBefore(position);
    }

    const std::vector<qsizetype>& captureSlots() const { return m_slots; }

private:
    struct Job {
        int pc;             // < 0: restore a capture slot
        qsizetype position; // for pc >= 0
        int slot;
        qsizetype value;
    };

    // Look-ahead results per position: known, and then whether it held.
    static constexpr int lookResultBits = 2;

    bool markOnce(int branchPoint, qsizetype position) {
        if (m_marks.test(position, branchPoint))
            return false;
        m_marks.set(position, branchPoint);
        if (m_trackMarks)
            m_touched.emplace_back(position, branchPoint);
        return true;
    }

    bool failsAtOnce(int pc, qsizetype position) const {
        const detail::Instruction& in = m_program.instructions[size_t(pc)];
        return in.op == Op::Char &&
               (position >= m_text.size() ||
                !m_program.sets[size_t(in.arg)].contains(m_text[position].unicode()));
    }

    bool run(int pc, qsizetype position) {
        const auto& code = m_program.instructions;
        const qsizetype length = m_text.size();
        for (;;) {
            const detail::Instruction& in = code[size_t(pc)];
            switch (in.op) {
            case Op::Char:
                if (position < length &&
                    m_program.sets[size_t(in.arg)].contains(m_text[position].unicode())) {
                    ++pc;
                    ++position;
                    continue;
                }
                return false;
            case Op::Split:
                if (!markOnce(in.arg, position))
                    return false;
                // A first choice that fails on its first unit would only hand
                // over to the second: go there at once.
                if (failsAtOnce(in.x, position)) {
                    pc = in.y;
                    continue;
                }
                m_stack.push_back({in.y, position, -1, 0});
                pc = in.x;
                continue;
            case Op::Jmp:
                pc = in.x;
                continue;
            case Op::Save:
                // With no alternative left to go back to, nothing needs the old value.
                if (!m_stack.empty())
                    m_stack.push_back({-1, 0, in.arg, m_slots[size_t(in.arg)]});
                m_slots[size_t(in.arg)] = position;
                ++pc;
                continue;
            case Op::AssertBegin:
                if (position != 0)
                    return false;
                ++pc;
                continue;
            case Op::AssertEnd:
                if (position != length)
                    return false;
                ++pc;
                continue;
            case Op::Look:
                if (!lookHolds(in.arg, position))
                    return false;
                ++pc;
                continue;
            case Op::Match:
                return true;
            }
        }
    }

    bool lookHolds(int index, qsizetype position) {
        const detail::Look& look = m_program.looks[size_t(index)];
        if (!look.ahead)
            return lookBehindMatches(look, position) != look.negated;
        detail::PositionBits& results = m_lookResults[size_t(index)];
        if (!results.test(position, 0)) {
            auto& matcher = m_lookMatchers[size_t(index)];
            if (!matcher)
                matcher = std::make_unique<Matcher>(*look.body, m_text, true);
            results.set(position, 0);
            if (matcher->searchAt(position))
                results.set(position, 1);
        }
        return results.test(position, 1) != look.negated;
    }

    bool lookBehindMatches(const detail::Look& look, qsizetype position) const {
        const qsizetype width = qsizetype(look.behindSets.size());
        if (position < width)
            return false;
        for (qsizetype i = 0; i < width; ++i) {
            const auto& set = m_program.sets[size_t(look.behindSets[size_t(i)])];
            if (!set.contains(m_text[position - width + i].unicode()))
                return false;
        }
        return true;
    }

    const EcmaRegex::Program& m_program;
    QStringView m_text;
    bool m_trackMarks;
    detail::PositionBits m_marks;
    std::vector<std::pair<qsizetype, int>> m_touched;
    std::vector<qsizetype> m_slots;
    std::vector<Job> m_stack;
    std::vector<detail::PositionBits> m_lookResults;
    std::vector<std::unique_ptr<Matcher>> m_lookMatchers;
};

// The cheap tests before a search: can a match begin with this unit, and are
// the next units ones a match can have?
bool mayStartAt(const EcmaRegex::Program& program, QStringView text, qsizetype start) {
    if (start < text.size() ? !program.canStartWith(text[start].unicode()) : program.hasFirstUnits)
        return false;
    return program.prefixFits(text, start);
}

// Walks the start positions that the pattern's start gate lets through, in
// order. Positions in [m_windowStart, m_windowEnd] may start a match; those
// between the position the window was found from and m_windowStart may not.
class StartGateScan final {
public:
    StartGateScan(const detail::StartGate& gate, QStringView text, bool use)
        : m_gate(gate), m_text(text), m_active(use && gate.active) {}

    // The first position from `from` on where a match may start; -1 when
    // there is none. `from` never decreases from call to call.
    qsizetype nextCandidate(qsizetype from) {
        if (!m_active)
            return from;
        if (from <= m_windowEnd)
            return std::max(from, m_windowStart);
        const qsizetype gateAt = nextGateUnit(from);
        if (gateAt < 0)
            return -1;
        qsizetype runStart = gateAt;
        while (runStart > from && m_gate.run.contains(m_text[runStart - 1].unicode()))
            --runStart;
        m_windowStart = runStart;
        m_windowEnd = gateAt;
        return runStart;
    }

private:
    qsizetype nextGateUnit(qsizetype from) const {
        if (m_gate.singleUnit)
            return m_text.indexOf(QChar(m_gate.unit), from);
        for (qsizetype at = from; at < m_text.size(); ++at)
            if (m_gate.gate.contains(m_text[at].unicode()))
                return at;
        return -1;
    }

    const detail::StartGate& m_gate;
    QStringView m_text;
    bool m_active;
    qsizetype m_windowStart = 0;
    qsizetype m_windowEnd = -1;
};

} // namespace

EcmaRegex::EcmaRegex(QStringView pattern) : m_program(Program::compile(pattern)) {}
EcmaRegex::~EcmaRegex() = default;
EcmaRegex::EcmaRegex(const EcmaRegex&) = default;
EcmaRegex& EcmaRegex::operator=(const EcmaRegex&) = default;

QStringView EcmaRegex::Match::captured(int group) const {
    const qsizetype from = m_slots[size_t(2 * group)];
    const qsizetype to = m_slots[size_t(2 * group + 1)];
    if (from < 0 || to < 0)
        return {};
    return m_text.mid(from, to - from);
}

int EcmaRegex::captureCount() const {
    return m_program->slotCount / 2 - 1;
}

void EcmaRegex::forEachMatch(QStringView text,
                             const std::function<void(const Match&)>& onMatch) const {
    Matcher matcher(*m_program, text, false);
    StartGateScan gate(m_program->startGate, text, m_useStartGate);
    Match match;
    match.m_text = text;
    qsizetype start = 0;
    while (start <= text.size()) {
        start = gate.nextCandidate(start);
        if (start < 0)
            break;
        matcher.releaseBefore(start);
        if (m_useStartGate && !mayStartAt(*m_program, text, start)) {
            ++start;
            continue;
        }
        if (!matcher.searchAt(start)) {
            ++start;
            continue;
        }
        match.m_slots = matcher.captureSlots(); // reuses the storage of the last match
        onMatch(match);
        const qsizetype end = match.end();
        matcher.forgetMarksAt(end);
        start = end > start ? end : start + 1;
    }
}

std::vector<EcmaRegex::Match> EcmaRegex::matchAll(QStringView text) const {
    std::vector<Match> matches;
    forEachMatch(text, [&](const Match& match) { matches.push_back(match); });
    return matches;
}

QString EcmaRegex::replaceAll(QStringView text,
                              const std::function<QString(const Match&)>& replacement) const {
    QString result;
    qsizetype copied = 0;
    forEachMatch(text, [&](const Match& match) {
        result += text.mid(copied, match.start() - copied);
        result += replacement(match);
        copied = match.end();
    });
    result += text.mid(copied);
    return result;
}

} // namespace qm
