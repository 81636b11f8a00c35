// Compiles the syntax tree of a pattern into the instruction program that
// ecma_regex.cpp runs.

#include "core/regex/ecma_regex_parser.h"
#include "core/regex/ecma_regex_program.h"
#include "core/regex/ecma_regex_start_gate.h"

#include <algorithm>

namespace qm::detail {
namespace {

// Walks the tree depth first and appends instructions to one Program, so a node's code is
// contiguous and falls through to whatever is emitted next. Targets not yet known are patched in
// once the code they skip has been emitted. Sets and looks go into side tables that instructions
// name by index. Once the program is complete, two passes over its instructions derive filters for
// match starts, and the start gate is chosen from the tree. Both passes rely on the closing Match,
// which keeps pc + 1 inside the program.
class Compiler final {
public:
    explicit Compiler(EcmaRegex::Program& program) : m_program(program) {}

    void emitNode(const Node& node) {
        switch (node.kind) {
        case Node::Kind::Sequence:
            for (const Node& child : node.children)
                emitNode(child);
            break;
        case Node::Kind::Alternation:
            emitAlternation(node);
            break;
        case Node::Kind::Unit:
            m_program.sets.push_back(node.set);
            add({Op::Char, int(m_program.sets.size() - 1)});
            break;
        case Node::Kind::Group:
            // Group n owns slots 2n and 2n + 1, so group 1 saves to slot 2 on entry and slot 3 on
            // exit. A non-capturing group has index -1 and adds nothing around its body.
            if (node.group >= 0)
                add({Op::Save, 2 * node.group});
            emitNode(node.children.front());
            if (node.group >= 0)
                add({Op::Save, 2 * node.group + 1});
            break;
        case Node::Kind::Repeat:
            emitRepeat(node);
            break;
        case Node::Kind::Look:
            emitLook(node);
            break;
        case Node::Kind::Begin:
            add({Op::AssertBegin});
            break;
        case Node::Kind::End:
            add({Op::AssertEnd});
            break;
        }
    }

    int add(detail::Instruction instruction) {
        m_program.instructions.push_back(instruction);
        return int(m_program.instructions.size() - 1);
    }

private:
    int split() {
        // The counter gives every Split in this program its own number from 0, which serves as its
        // memo index. Both targets stay 0 until the caller sets them.
        const int at = add({Op::Split, m_program.branchPoints++});
        return at;
    }
    int here() const { return int(m_program.instructions.size()); }
    // The reference holds only until the next add, which may reallocate the vector, so callers
    // keep indexes instead.
    detail::Instruction& at(int index) { return m_program.instructions[index]; }

    // For a|b starting at 0 this gives Split 0 (x = 1, y = 3), Char a, Jmp to 4, Char b. The last
    // branch needs neither Split nor Jmp because it falls through to the exit.
    void emitAlternation(const Node& node) {
        std::vector<int> exits;
        for (size_t i = 0; i < node.children.size(); ++i) {
            const bool last = i + 1 == node.children.size();
            int branch = -1;
            if (!last) {
                branch = split();
                at(branch).x = here();
            }
            emitNode(node.children[i]);
            if (!last) {
                exits.push_back(add({Op::Jmp}));
                at(branch).y = here();
            }
        }
        for (int exit : exits)
            at(exit).x = here();
    }

    // One optional copy of the body: greedy tries the body first.
    int optionalEntry(bool greedy) {
        // Only the way into the body is set here. The other target waits for closeOptional, which
        // must be given the same greedy value or it would overwrite this one.
        const int branch = split();
        (greedy ? at(branch).x : at(branch).y) = here();
        return branch;
    }
    void closeOptional(int branch, bool greedy) { (greedy ? at(branch).y : at(branch).x) = here(); }

    // The mandatory copies come first, then either a loop or the optional copies. a{0} emits
    // nothing at all.
    void emitRepeat(const Node& node) {
        const Node& body = node.children.front();
        for (int i = 0; i < node.min; ++i)
            emitNode(body);
        if (node.max < 0) {
            const int loop = optionalEntry(node.greedy);
            emitNode(body);
            // Jumps back to the Split, not to the body, so every round chooses again. The loop
            // ends only because the parser refuses bodies that can match empty.
            add({Op::Jmp, 0, loop});
            closeOptional(loop, node.greedy);
            return;
        }
        // Declining one optional copy skips all later ones too, so every Split gets the same exit.
        // a{2,4} becomes Char, Char, Split, Char, Split, Char, with both exits after the last
        // Char.
        std::vector<int> branches;
        for (int i = node.min; i < node.max; ++i) {
            branches.push_back(optionalEntry(node.greedy));
            emitNode(body);
        }
        for (int branch : branches)
            closeOptional(branch, node.greedy);
    }

    void emitLook(const Node& node) {
        detail::Look look;
        look.ahead = node.ahead;
        look.negated = node.negated;
        if (node.ahead) {
            // A look-ahead body is a program of its own, with its own sets and branch numbers,
            // ended by its own Match.
            auto body = std::make_shared<EcmaRegex::Program>();
            Compiler inner(*body);
            inner.emitNode(node.children.front());
            inner.add({Op::Match});
            // No slots are needed because the parser refuses captures inside look-arounds, so the
            // body contains no Save.
            body->slotCount = 0;
            look.body = std::move(body);
        } else {
            collectBehindSets(node.children.front(), look.behindSets);
        }
        m_program.looks.push_back(std::move(look));
        add({Op::Look, int(m_program.looks.size() - 1)});
    }

    // Appends one set index per character, in pattern order, so (?<=a\d{2}) yields three.
    // Alternations, assertions, nested looks and repeats of variable length end in the refusal.
    void collectBehindSets(const Node& node, std::vector<int>& sets) {
        switch (node.kind) {
        case Node::Kind::Unit:
            m_program.sets.push_back(node.set);
            sets.push_back(int(m_program.sets.size() - 1));
            return;
        case Node::Kind::Sequence:
            for (const Node& child : node.children)
                collectBehindSets(child, sets);
            return;
        case Node::Kind::Group:
            collectBehindSets(node.children.front(), sets);
            return;
        case Node::Kind::Repeat:
            if (node.min == node.max) {
                for (int i = 0; i < node.min; ++i)
                    collectBehindSets(node.children.front(), sets);
                return;
            }
            break;
        default:
            break;
        }
        // Tree nodes carry no pattern offset, hence the 0.
        refuse("look-behind must be a fixed sequence of characters", 0);
    }

    EcmaRegex::Program& m_program;
};

// The Char and Match instructions reached from pcs through everything that
// consumes nothing (look-arounds and assertions taken as holding).
std::vector<int> consumingClosure(const EcmaRegex::Program& program, std::vector<int> pending) {
    std::vector<bool> seen(program.instructions.size(), false);
    std::vector<int> reached;
    while (!pending.empty()) {
        const int pc = pending.back();
        pending.pop_back();
        // Without this check the backward Jmp of a loop could keep the walk going forever, and
        // joined branches would report an instruction twice.
        if (seen[size_t(pc)])
            continue;
        seen[size_t(pc)] = true;
        const detail::Instruction& in = program.instructions[size_t(pc)];
        switch (in.op) {
        case Op::Char:
        case Op::Match:
            reached.push_back(pc);
            break;
        case Op::Split:
            pending.push_back(in.x);
            pending.push_back(in.y);
            break;
        case Op::Jmp:
            pending.push_back(in.x);
            break;
        default:
            pending.push_back(pc + 1);
            break;
        }
    }
    return reached;
}

// The code units that can begin a match, found by following the program from
// its start through everything that consumes nothing. A path that reaches Match
// without consuming means any position may start a match.
void computeFirstUnits(EcmaRegex::Program& program) {
    CodeUnitSet first;
    // Assertions are taken as holding, so the result may include units that cannot really start a
    // match but does not miss one that can.
    for (const int pc : consumingClosure(program, {0})) {
        const detail::Instruction& in = program.instructions[size_t(pc)];
        if (in.op == Op::Match) {
            program.hasFirstUnits = false;
            return;
        }
        first.add(program.sets[in.arg]);
    }
    program.hasFirstUnits = true;
    // One bit per code unit: 'a' is 97, which is word 1, bit 33.
    program.firstUnits.assign(65536 / 64, 0);
    for (const auto& [from, to] : first.ranges())
        for (int unit = from; unit <= to; ++unit)
            program.firstUnits[unit >> 6] |= std::uint64_t(1) << (unit & 63);
}

// For the first few units of a match, the units each can be, over every path
// through the program: a start is only tried where the text has them. Only
// offsets that every match reaches count, so a text too short for them has no
// match there either.
void computePrefixSets(EcmaRegex::Program& program) {
    constexpr int checkedUnits = 4;
    std::vector<int> frontier = consumingClosure(program, {0});
    for (int offset = 0; offset < checkedUnits; ++offset) {
        CodeUnitSet units;
        std::vector<int> next;
        for (int pc : frontier) {
            const detail::Instruction& in = program.instructions[size_t(pc)];
            // Sets stored for earlier offsets stay in use. For ab|c the first set is {a, c}, and
            // the path through c then reaches Match, so only one set is kept.
            if (in.op == Op::Match)
                return; // a match may end before this offset
            units.add(program.sets[size_t(in.arg)]);
            next.push_back(pc + 1);
        }
        // Appending leaves the set indexes already held by Char instructions valid.
        program.sets.push_back(units);
        program.prefixSets.push_back(int(program.sets.size() - 1));
        frontier = consumingClosure(program, std::move(next));
    }
}

} // namespace
} // namespace qm::detail

namespace qm {

std::shared_ptr<const EcmaRegex::Program> EcmaRegex::Program::compile(QStringView pattern) {
    const detail::ParsedPattern parsed = detail::parsePattern(pattern);
    auto program = std::make_shared<Program>();
    // Two slots per capture group plus two for the whole match, so (a)b gets 4.
    program->slotCount = 2 * (parsed.groupCount + 1);
    detail::Compiler compiler(*program);
    compiler.add({detail::Op::Save, 0});
    compiler.emitNode(parsed.root);
    compiler.add({detail::Op::Save, 1});
    compiler.add({detail::Op::Match});
    // Must follow the final Match, since both passes walk the finished instructions.
    detail::computeFirstUnits(*program);
    detail::computePrefixSets(*program);
    program->startGate = detail::chooseStartGate(parsed.root);
    return program;
}

} // namespace qm
