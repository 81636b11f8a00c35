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
#include <stdexcept>

namespace qm {
namespace {

using detail::Op;

// Where the text a matcher sees lies in the whole: `base` is the offset of its
// first unit, `wholeTail` says that its last unit is the last of the whole.
// Before more text has arrived, whatever a search decides by looking at the
// end of what it sees can change, so such a search reports reachedEnd().
struct TextPiece {
    qsizetype base = 0;
    bool wholeTail = true;
};

class Matcher final {
public:
    Matcher(const EcmaRegex::Program& program, QStringView text, bool trackMarks, TextPiece piece)
        : m_program(program), m_text(text), m_piece(piece), m_trackMarks(trackMarks),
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

    // A search since construction looked at the end of a piece that is not
    // the end of the whole text: its result is not final.
    bool reachedEnd() const { return m_reachedEnd; }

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

    // Reading past the end of the piece: nothing there, for now.
    bool atEnd(qsizetype position) {
        if (position < m_text.size())
            return false;
        if (!m_piece.wholeTail)
            m_reachedEnd = true;
        return true;
    }

    bool failsAtOnce(int pc, qsizetype position) {
        const detail::Instruction& in = m_program.instructions[size_t(pc)];
        return in.op == Op::Char && (atEnd(position) || !m_program.sets[size_t(in.arg)].contains(
                                                            m_text[position].unicode()));
    }

    bool run(int pc, qsizetype position) {
        const auto& code = m_program.instructions;
        for (;;) {
            const detail::Instruction& in = code[size_t(pc)];
            switch (in.op) {
            case Op::Char:
                if (!atEnd(position) &&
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
                if (m_piece.base + position != 0)
                    return false;
                ++pc;
                continue;
            case Op::AssertEnd:
                if (!atEnd(position) || !m_piece.wholeTail)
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
                matcher = std::make_unique<Matcher>(*look.body, m_text, true, m_piece);
            results.set(position, 0);
            if (matcher->searchAt(position))
                results.set(position, 1);
            m_reachedEnd = m_reachedEnd || matcher->reachedEnd();
        }
        return results.test(position, 1) != look.negated;
    }

    bool lookBehindMatches(const detail::Look& look, qsizetype position) const {
        const qsizetype width = qsizetype(look.behindSets.size());
        if (m_piece.base + position < width)
            return false;
        if (position < width)
            throw std::logic_error("EcmaRegex: a piece holds too little text before its start");
        for (qsizetype i = 0; i < width; ++i) {
            const auto& set = m_program.sets[size_t(look.behindSets[size_t(i)])];
            if (!set.contains(m_text[position - width + i].unicode()))
                return false;
        }
        return true;
    }

    const EcmaRegex::Program& m_program;
    QStringView m_text;
    TextPiece m_piece;
    bool m_reachedEnd = false;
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

    // With no gate unit left in a piece, a match can still start in the run
    // of `run` units that reaches the piece's end, at `from` or later: its
    // gate unit may be in the text still to come.
    qsizetype trailingRunStart(qsizetype from) const {
        qsizetype runStart = m_text.size();
        while (runStart > from && m_gate.run.contains(m_text[runStart - 1].unicode()))
            --runStart;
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

// The scan behind forEachMatch and scanPiece, from `from` in text. Returns
// where a later piece has to resume: the first start whose search depends on
// text after this piece (text.size() + 1 once a whole tail is done).
qsizetype EcmaRegex::scan(QStringView text, qsizetype from, qsizetype pieceStart, bool wholeTail,
                          const std::function<void(const Match&)>& onMatch) const {
    const Program& program = *m_program;
    const bool useStartGate = m_useStartGate;
    const TextPiece piece{pieceStart, wholeTail};
    Match match;
    match.m_text = text;
    Matcher matcher(program, text, false, piece);
    StartGateScan gate(program.startGate, text, useStartGate);
    const auto undecidedFrom = [&](qsizetype start) {
        return !piece.wholeTail &&
               (start >= text.size() || start + qsizetype(program.prefixSets.size()) > text.size());
    };
    qsizetype start = from;
    while (start <= text.size()) {
        const qsizetype candidate = gate.nextCandidate(start);
        if (candidate < 0)
            return piece.wholeTail ? text.size() + 1 : gate.trailingRunStart(start);
        start = candidate;
        if (undecidedFrom(start))
            return start;
        matcher.releaseBefore(start);
        if (useStartGate && !mayStartAt(program, text, start)) {
            ++start;
            continue;
        }
        const bool found = matcher.searchAt(start);
        if (matcher.reachedEnd())
            return start;
        if (!found) {
            ++start;
            continue;
        }
        match.m_slots = matcher.captureSlots(); // reuses the storage of the last match
        onMatch(match);
        const qsizetype end = match.end();
        matcher.forgetMarksAt(end);
        start = end > start ? end : start + 1;
    }
    return start;
}

void EcmaRegex::forEachMatch(QStringView text,
                             const std::function<void(const Match&)>& onMatch) const {
    scan(text, 0, 0, true, onMatch);
}

qsizetype EcmaRegex::scanPiece(QStringView piece, qsizetype pieceStart, qsizetype resumeAt,
                               bool wholeTail,
                               const std::function<void(const Match&)>& onMatch) const {
    if (resumeAt < pieceStart || resumeAt - pieceStart > piece.size() + 1 ||
        (pieceStart > 0 && resumeAt - pieceStart < lookBehindReach()))
        throw std::logic_error("EcmaRegex: the piece does not hold the text to resume from");
    return pieceStart + scan(piece, resumeAt - pieceStart, pieceStart, wholeTail, onMatch);
}

namespace {

int lookBehindReachOf(const EcmaRegex::Program& program) {
    int reach = 0;
    for (const detail::Look& look : program.looks)
        reach = std::max(reach,
                         look.ahead ? lookBehindReachOf(*look.body) : int(look.behindSets.size()));
    return reach;
}

} // namespace

int EcmaRegex::lookBehindReach() const {
    return lookBehindReachOf(*m_program);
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
