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
#include "core/regex/ecma_regex_program.h"

namespace qm {
namespace {

using detail::Op;

class Matcher final {
public:
    Matcher(const EcmaRegex::Program& program, QStringView text, bool trackMarks)
        : m_program(program), m_text(text), m_trackMarks(trackMarks),
          m_marks((size_t(text.size()) + 1) * size_t(program.branchPoints) / 64 + 1, 0),
          m_slots(size_t(program.slotCount), -1), m_lookResults(program.looks.size()),
          m_lookMatchers(program.looks.size()) {}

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
                for (size_t bit : m_touched)
                    m_marks[bit >> 6] &= ~(std::uint64_t(1) << (bit & 63));
            m_touched.clear();
        }
        return found;
    }

    void forgetMarksAt(qsizetype position) {
        const size_t first = size_t(position) * size_t(m_program.branchPoints);
        for (size_t bit = first; bit < first + size_t(m_program.branchPoints); ++bit)
            m_marks[bit >> 6] &= ~(std::uint64_t(1) << (bit & 63));
    }

    const std::vector<qsizetype>& captureSlots() const { return m_slots; }

private:
    struct Job {
        int pc;             // < 0: restore a capture slot
        qsizetype position; // for pc >= 0
        int slot;
        qsizetype value;
    };

    bool markOnce(int branchPoint, qsizetype position) {
        const size_t bit = size_t(position) * size_t(m_program.branchPoints) + size_t(branchPoint);
        std::uint64_t& word = m_marks[bit >> 6];
        const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
        if (word & mask)
            return false;
        word |= mask;
        if (m_trackMarks)
            m_touched.push_back(bit);
        return true;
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
        std::vector<std::int8_t>& results = m_lookResults[size_t(index)];
        if (results.empty())
            results.assign(size_t(m_text.size()) + 1, -1);
        std::int8_t& result = results[size_t(position)];
        if (result < 0) {
            auto& matcher = m_lookMatchers[size_t(index)];
            if (!matcher)
                matcher = std::make_unique<Matcher>(*look.body, m_text, true);
            result = matcher->searchAt(position) ? 1 : 0;
        }
        return (result == 1) != look.negated;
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
    std::vector<std::uint64_t> m_marks;
    std::vector<size_t> m_touched;
    std::vector<qsizetype> m_slots;
    std::vector<Job> m_stack;
    std::vector<std::vector<std::int8_t>> m_lookResults;
    std::vector<std::unique_ptr<Matcher>> m_lookMatchers;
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
    qsizetype start = 0;
    while (start <= text.size()) {
        if (start < text.size() ? !m_program->canStartWith(text[start].unicode())
                                : m_program->hasFirstUnits) {
            ++start;
            continue;
        }
        if (!m_program->prefixFits(text, start)) {
            ++start;
            continue;
        }
        if (!matcher.searchAt(start)) {
            ++start;
            continue;
        }
        Match match;
        match.m_text = text;
        match.m_slots = matcher.captureSlots();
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
