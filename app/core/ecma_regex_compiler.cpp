// Parses an ECMAScript pattern (non-Unicode mode, with the web-compatibility
// syntax of Annex B where it is unambiguous) and compiles it into the
// instruction program that ecma_regex.cpp runs.

#include "core/ecma_regex_program.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qm::detail {

// Both ends are inclusive and first must not exceed last; characterClass checks that before it
// adds a range. Normalising after each addition keeps the ranges sorted, disjoint and
// non-touching, which contains and negate rely on.
void CodeUnitSet::add(char16_t first, char16_t last) {
    m_ranges.emplace_back(first, last);
    normalize();
}

// Forms the union. The other set must be a different object, because a vector cannot insert a
// range of its own elements into itself.
void CodeUnitSet::add(const CodeUnitSet& other) {
    m_ranges.insert(m_ranges.end(), other.m_ranges.begin(), other.m_ranges.end());
    normalize();
}

// Walks the sorted ranges and collects the gaps between them. The digits 0x30 to 0x39 become 0 to
// 0x2F and 0x3A to 0xFFFF, and an empty set becomes the full one.
void CodeUnitSet::negate() {
    std::vector<std::pair<char16_t, char16_t>> inverse;
    // Held as int so that a range ending at 0xFFFF moves it to 0x10000. In 16 bits it would wrap
    // to 0 and the tail below would add the whole range again.
    int next = 0;
    for (const auto& [first, last] : m_ranges) {
        if (first > next)
            inverse.emplace_back(char16_t(next), char16_t(first - 1));
        next = last + 1;
    }
    if (next <= 0xFFFF)
        inverse.emplace_back(char16_t(next), char16_t(0xFFFF));
    m_ranges = std::move(inverse);
    // The ranges are in order already; the call is needed to rebuild the ASCII bitmap, which still
    // describes the set before negation.
    normalize();
}

// ASCII is answered from a bitmap of two 64-bit words: 'A' is 65, so word 1, bit 1. Other units
// are searched in the ranges, where the ascending order allows giving up at the first range that
// starts later.
bool CodeUnitSet::contains(char16_t unit) const {
    if (unit < 128)
        return (m_ascii[unit >> 6] >> (unit & 63)) & 1u;
    for (const auto& [first, last] : m_ranges) {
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
        // The + 1 also joins ranges that merely touch: a-c and d-f become a-f. Sorting guarantees
        // that only the last merged range can meet the next one.
        if (!merged.empty() && int(range.first) <= int(merged.back().second) + 1)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    m_ranges = std::move(merged);
    // The bitmap is derived from the ranges and must be rebuilt with every change to them, or
    // contains would answer differently for ASCII than for other units.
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

// ASCII only, as \w is defined without the Unicode flag: kana or accented letters are not word
// characters and therefore match \W.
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

namespace {

// Parser and compiler give up through this exception, so a caller never receives a half-built
// program. As it does not return, the switch cases that end with it need no break. Offsets count
// UTF-16 units.
[[noreturn]] void refuse(const std::string& why, qsizetype at) {
    throw std::invalid_argument("regular expression: " + why + " at offset " + std::to_string(at));
}

// One struct serves every kind, with the fields marked by the kind that uses them. Group, Repeat
// and Look have exactly one child, which the code reaches through children.front(); a Sequence may
// have none and then matches the empty string.
struct Node {
    enum class Kind { Sequence, Alternation, Unit, Group, Repeat, Look, Begin, End };
    Kind kind = Kind::Sequence;
    std::vector<Node> children;
    CodeUnitSet set; // Unit
    int group = -1;  // Group: capture index, -1 for non-capturing
    int min = 0;     // Repeat
    int max = -1;    // Repeat, -1 = unbounded
    bool greedy = true;
    bool ahead = true; // Look
    bool negated = false;
};

// Tells whether a node can match without consuming a unit. An empty Sequence counts as nullable
// because all_of is true for no elements. quantified uses the answer to refuse bodies that could
// repeat without advancing.
bool isNullable(const Node& node) {
    switch (node.kind) {
    case Node::Kind::Sequence:
        return std::all_of(node.children.begin(), node.children.end(), isNullable);
    case Node::Kind::Alternation:
        return std::any_of(node.children.begin(), node.children.end(), isNullable);
    case Node::Kind::Unit:
        return false;
    case Node::Kind::Group:
        return isNullable(node.children.front());
    case Node::Kind::Repeat:
        return node.min == 0 || isNullable(node.children.front());
    case Node::Kind::Look:
    case Node::Kind::Begin:
    case Node::Kind::End:
        return true;
    }
    return true;
}

bool hasCapture(const Node& node) {
    if (node.kind == Node::Kind::Group && node.group >= 0)
        return true;
    return std::any_of(node.children.begin(), node.children.end(), hasCapture);
}

// Recursive descent: disjunction calls alternative, which calls term, which calls atom and
// quantified, and groups lead back to disjunction. All methods share the cursor m_at and leave it
// behind what they consumed; a trial that fails is undone by restoring a saved m_at. An object
// serves one parse, and groupCount is final only after it.
class Parser final {
public:
    explicit Parser(QStringView pattern) : m_pattern(pattern) {}

    Node parse() {
        Node root = disjunction();
        // disjunction stops only at the end or at a ')' that no open group claimed, so anything
        // left over is that parenthesis.
        if (m_at < m_pattern.size())
            refuse("unmatched ')'", m_at);
        return root;
    }

    int groupCount() const { return m_groups; }

private:
    bool atEnd() const { return m_at >= m_pattern.size(); }
    // Returns 0 beyond the end, so comparisons with ordinary characters fail there without a
    // bounds check. A U+0000 in the pattern looks the same, which is why the loops ask atEnd
    // separately.
    char16_t peek(qsizetype ahead = 0) const {
        return m_at + ahead < m_pattern.size() ? m_pattern[m_at + ahead].unicode() : 0;
    }
    bool eat(char16_t unit) {
        if (!atEnd() && peek() == unit) {
            ++m_at;
            return true;
        }
        return false;
    }

    // A lone alternative is returned without a wrapper. In "a|" the second call to alternative
    // finds nothing and gives an empty Sequence, so the pattern also matches the empty string.
    Node disjunction() {
        Node first = alternative();
        if (atEnd() || peek() != u'|')
            return first;
        Node alternation;
        alternation.kind = Node::Kind::Alternation;
        alternation.children.push_back(std::move(first));
        while (eat(u'|'))
            alternation.children.push_back(alternative());
        return alternation;
    }

    Node alternative() {
        Node sequence;
        while (!atEnd() && peek() != u'|' && peek() != u')')
            sequence.children.push_back(term());
        return sequence;
    }

    Node term() {
        const qsizetype start = m_at;
        // The anchors return before quantified is reached, so in "^*" the star starts the next
        // term and atom refuses it as having nothing to repeat.
        if (eat(u'^')) {
            Node node;
            node.kind = Node::Kind::Begin;
            return node;
        }
        if (eat(u'$')) {
            Node node;
            node.kind = Node::Kind::End;
            return node;
        }
        // Look-arounds must be recognised before atom, which accepts no group starting with "(?"
        // except "(?:".
        if (peek() == u'(' && peek(1) == u'?' &&
            (peek(2) == u'=' || peek(2) == u'!' ||
             (peek(2) == u'<' && (peek(3) == u'=' || peek(3) == u'!')))) {
            Node node = look();
            if (quantifierFollows())
                refuse("quantified look-around", m_at);
            return node;
        }
        Node node = atom(start);
        return quantified(std::move(node));
    }

    Node look() {
        m_at += 2; // "(?"
        Node node;
        node.kind = Node::Kind::Look;
        // Without '<' it is a look-ahead. term has already verified that '=' or '!' comes next, so
        // that unit is skipped below without another check.
        node.ahead = !eat(u'<');
        node.negated = peek() == u'!';
        ++m_at;
        node.children.push_back(disjunction());
        if (!eat(u')'))
            refuse("unterminated group", m_at);
        // The body of a look-ahead is compiled with no capture slots, and a look-behind is reduced
        // to a list of sets, so neither has a place to record a group.
        if (hasCapture(node.children.front()))
            refuse("capture inside look-around", m_at);
        return node;
    }

    bool quantifierFollows() {
        if (peek() == u'*' || peek() == u'+' || peek() == u'?')
            return !atEnd();
        int min = 0, max = 0;
        // braceQuantifier moves the cursor even when it fails, so it is put back in either case:
        // this method only looks.
        const qsizetype save = m_at;
        const bool braces = peek() == u'{' && braceQuantifier(min, max);
        m_at = save;
        return braces;
    }

    // {n}, {n,}, {n,m}; leaves m_at after '}' on success.
    bool braceQuantifier(int& min, int& max) {
        if (!eat(u'{'))
            return false;
        // On failure m_at stays where parsing stopped, and callers restore it. "{,5}" fails here
        // and ends up as literal text.
        if (!number(min))
            return false;
        max = min;
        if (eat(u',')) {
            // Unbounded until a digit follows the comma: "{3}" gives 3 and 3, "{3,}" gives 3 and
            // -1, "{3,7}" gives 3 and 7.
            max = -1;
            if (peek() >= u'0' && peek() <= u'9' && !number(max))
                return false;
        }
        return eat(u'}');
    }

    bool number(int& value) {
        if (!(peek() >= u'0' && peek() <= u'9'))
            return false;
        value = 0;
        while (peek() >= u'0' && peek() <= u'9') {
            value = value * 10 + (peek() - u'0');
            // emitRepeat writes the body out once per count, so the limit bounds the program's
            // growth. Testing after each digit also keeps the int from overflowing: the largest
            // value formed is 100009.
            if (value > 10000)
                refuse("repetition count too large", m_at);
            ++m_at;
        }
        return true;
    }

    Node quantified(Node atomNode) {
        int min = 0, max = 0;
        const qsizetype save = m_at;
        if (eat(u'*')) {
            min = 0, max = -1;
        } else if (eat(u'+')) {
            min = 1, max = -1;
        } else if (eat(u'?')) {
            min = 0, max = 1;
        } else if (!(peek() == u'{' && braceQuantifier(min, max))) {
            // A '{' that forms no quantifier goes back to the pattern; the next term reads it as a
            // literal.
            m_at = save;
            return atomNode;
        }
        if (max >= 0 && max < min)
            refuse("numbers out of order in quantifier", save);
        // The loop that emitRepeat builds has no test for progress, so a body matching the empty
        // string could go round without consuming anything. The refusal covers all quantifiers,
        // "(?:a*)?" included.
        if (isNullable(atomNode))
            refuse("quantified expression that can match empty", save);
        // ECMAScript clears the captures of a repeated body at each iteration, and the copies made
        // by emitRepeat contain no instruction for that.
        if (hasCapture(atomNode))
            refuse("capture inside a quantified expression", save);
        Node repeat;
        repeat.kind = Node::Kind::Repeat;
        repeat.min = min;
        repeat.max = max;
        repeat.greedy = !eat(u'?');
        repeat.children.push_back(std::move(atomNode));
        return repeat;
    }

    Node unit(CodeUnitSet set) {
        Node node;
        node.kind = Node::Kind::Unit;
        node.set = std::move(set);
        return node;
    }

    // The pattern is read by UTF-16 unit. A character outside the BMP becomes two Units, and a
    // quantifier after it binds to the second alone.
    Node single(char16_t unit) {
        CodeUnitSet set;
        set.add(unit, unit);
        return this->unit(std::move(set));
    }

    Node atom(qsizetype start) {
        const char16_t c = peek();
        switch (c) {
        case u'.': {
            ++m_at;
            CodeUnitSet set = CodeUnitSet::lineTerminators();
            set.negate();
            return unit(std::move(set));
        }
        case u'(': {
            ++m_at;
            Node group;
            group.kind = Node::Kind::Group;
            if (eat(u'?')) {
                if (!eat(u':'))
                    refuse("unsupported group", start);
            } else {
                // Numbered at the opening parenthesis, before the contents are parsed: in "((a)b)"
                // the outer group is 1 and the inner 2.
                group.group = ++m_groups;
            }
            group.children.push_back(disjunction());
            if (!eat(u')'))
                refuse("unterminated group", start);
            return group;
        }
        case u'[':
            return unit(characterClass());
        case u'\\':
            ++m_at;
            return unit(atomEscape());
        case u'*':
        case u'+':
        case u'?':
            refuse("nothing to repeat", start);
        case u'{': {
            int min = 0, max = 0;
            if (braceQuantifier(min, max))
                refuse("nothing to repeat", start);
            // Back to just behind the '{', since the failed trial may have read further. "{x}"
            // thus becomes three literal characters.
            m_at = start + 1;
            return single(c);
        }
        default:
            ++m_at;
            return single(c);
        }
    }

    // After the backslash, outside a class.
    CodeUnitSet atomEscape() {
        if (atEnd())
            refuse("'\\' at end of pattern", m_at);
        const char16_t c = peek();
        // classEscape would treat \b outside a class, and \B and \k anywhere, as plain letters, so
        // they have to be refused before the call.
        if (c == u'b' || c == u'B')
            refuse("word boundaries are not supported", m_at);
        if (c >= u'1' && c <= u'9')
            refuse("back-references are not supported", m_at);
        if (c == u'k')
            refuse("named back-references are not supported", m_at);
        return classEscape(false);
    }

    // After the backslash; inside a class \b is the backspace.
    CodeUnitSet classEscape(bool inClass) {
        const char16_t c = peek();
        ++m_at;
        CodeUnitSet set;
        switch (c) {
        case u'd':
            return CodeUnitSet::digits();
        case u'D':
            set = CodeUnitSet::digits();
            set.negate();
            return set;
        case u's':
            return CodeUnitSet::whiteSpace();
        case u'S':
            set = CodeUnitSet::whiteSpace();
            set.negate();
            return set;
        case u'w':
            return CodeUnitSet::wordCharacters();
        case u'W':
            set = CodeUnitSet::wordCharacters();
            set.negate();
            return set;
        default:
            break;
        }
        // What remains stands for a single unit. The resulting set has one range with equal ends,
        // which characterClass relies on when it reads range limits.
        const char16_t value = escapedUnit(c, inClass);
        set.add(value, value);
        return set;
    }

    char16_t escapedUnit(char16_t c, bool inClass) {
        switch (c) {
        case u't':
            return u'\t';
        case u'n':
            return u'\n';
        case u'v':
            return u'\v';
        case u'f':
            return u'\f';
        case u'r':
            return u'\r';
        case u'b':
            if (inClass)
                return u'\b';
            break;
        case u'0':
            // The cursor is already behind the '0'. Alone it means U+0000, while a following digit
            // would make it an octal escape.
            if (!(peek() >= u'0' && peek() <= u'9'))
                return 0;
            refuse("octal escapes are not supported", m_at);
        case u'x':
            return hexUnit(2);
        case u'u':
            return hexUnit(4);
        case u'c':
            refuse("control escapes are not supported", m_at);
        default:
            break;
        }
        // Reached by \1 to \9 inside a class, because outside one atomEscape has refused them
        // already.
        if ((c >= u'0' && c <= u'9'))
            refuse("unsupported escape", m_at);
        return c; // identity escape
    }

    // Takes exactly the given number of digits: \x41 gives 4 * 16 + 1 = 65, 'A'. At the end of the
    // pattern peek returns 0, which is no digit and is refused. Four digits give at most 0xFFFF,
    // so the cast loses nothing.
    char16_t hexUnit(int digits) {
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const char16_t h = peek();
            int v = -1;
            if (h >= u'0' && h <= u'9')
                v = h - u'0';
            else if (h >= u'a' && h <= u'f')
                v = h - u'a' + 10;
            else if (h >= u'A' && h <= u'F')
                v = h - u'A' + 10;
            if (v < 0)
                refuse("malformed hexadecimal escape", m_at);
            value = value * 16 + v;
            ++m_at;
        }
        return char16_t(value);
    }

    CodeUnitSet characterClass() {
        const qsizetype start = m_at;
        ++m_at; // '['
        const bool negated = eat(u'^');
        CodeUnitSet set;
        // A ']' closes the class even as its first character. "[]" is therefore an empty set that
        // matches nothing, and "[^]" matches every unit.
        while (!atEnd() && peek() != u']') {
            bool single = false;
            CodeUnitSet first = classAtom(single);
            // The '-' makes a range only after a single unit and before something other than ']'.
            // Otherwise it is read as a literal in the next round: "[a-]" holds 'a' and '-',
            // "[\d-x]" holds the digits, '-' and 'x'.
            if (single && peek() == u'-' && peek(1) != u']' && m_at + 1 < m_pattern.size()) {
                ++m_at; // '-'
                bool singleLast = false;
                CodeUnitSet last = classAtom(singleLast);
                if (!singleLast)
                    refuse("class escape in a range", m_at);
                // Both sets hold exactly one unit here, as the two single flags confirm, so the
                // start of the first range is that unit.
                const char16_t from = first.ranges().front().first;
                const char16_t to = last.ranges().front().first;
                if (from > to)
                    refuse("range out of order in class", m_at);
                set.add(from, to);
            } else {
                set.add(first);
            }
        }
        if (!eat(u']'))
            refuse("unterminated class", start);
        // Negation comes after all members are collected, because the class excludes their union.
        if (negated)
            set.negate();
        return set;
    }

    CodeUnitSet classAtom(bool& single) {
        CodeUnitSet set;
        if (peek() == u'\\') {
            ++m_at;
            if (atEnd())
                refuse("'\\' at end of pattern", m_at);
            // Remembered before classEscape moves the cursor; the letter decides whether the
            // escape is a whole class, which cannot be the end of a range.
            const char16_t c = peek();
            set = classEscape(true);
            single = !(c == u'd' || c == u'D' || c == u's' || c == u'S' || c == u'w' || c == u'W');
            return set;
        }
        const char16_t c = peek();
        ++m_at;
        set.add(c, c);
        single = true;
        return set;
    }

    QStringView m_pattern;
    qsizetype m_at = 0;
    int m_groups = 0;
};

// Appends instructions to the program so that the code of each node falls through to whatever is
// emitted next. Forward targets are unknown when a Split or Jmp is added, so x and y are filled in
// once here() has reached them.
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
            // Every occurrence stores its own set, and the instruction refers to it by index.
            // Copies of a repeated body therefore add copies of their sets as well.
            m_program.sets.push_back(node.set);
            add({Op::Char, int(m_program.sets.size() - 1)});
            break;
        case Node::Kind::Group:
            // Group g saves its start in slot 2g and its end in 2g + 1, so group 1 uses 2 and 3.
            // Slots 0 and 1 belong to the whole match and are written by compile.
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
        // Each Split carries a number of its own, and branchPoints ends up as their count within
        // this program.
        const int at = add({Op::Split, m_program.branchPoints++});
        return at;
    }
    int here() const { return int(m_program.instructions.size()); }
    // The reference lasts only until the next add, which may reallocate the vector. Code that
    // emits in between keeps the index and asks again.
    detail::Instruction& at(int index) { return m_program.instructions[index]; }

    // Every alternative but the last gets a Split in front and a Jmp behind. Starting at 0, "a|b"
    // becomes 0 Split(1, 3), 1 Char a, 2 Jmp 4, 3 Char b. The x branch leads to the earlier
    // alternative, which keeps their order of preference.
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
        const int branch = split();
        (greedy ? at(branch).x : at(branch).y) = here();
        return branch;
    }
    // Called after the body has been emitted, so the branch that skips it leads to the instruction
    // behind it.
    void closeOptional(int branch, bool greedy) { (greedy ? at(branch).y : at(branch).x) = here(); }

    // Emits the body min times, followed by a loop or by max - min optional copies. "{0}" emits
    // nothing. Nested counts multiply: "(?:a{100}){100}" gives 10000 Char instructions.
    void emitRepeat(const Node& node) {
        const Node& body = node.children.front();
        for (int i = 0; i < node.min; ++i)
            emitNode(body);
        if (node.max < 0) {
            const int loop = optionalEntry(node.greedy);
            emitNode(body);
            // Back to the Split, which decides again about another round. Starting at 0, "a+" is 0
            // Char, 1 Split(2, 4), 2 Char, 3 Jmp 1.
            add({Op::Jmp, 0, loop});
            closeOptional(loop, node.greedy);
            return;
        }
        std::vector<int> branches;
        for (int i = node.min; i < node.max; ++i) {
            branches.push_back(optionalEntry(node.greedy));
            emitNode(body);
        }
        // All skips lead behind the last copy, not to the next one: in "a{2,4}", giving up the
        // third 'a' also gives up the fourth.
        for (int branch : branches)
            closeOptional(branch, node.greedy);
    }

    void emitLook(const Node& node) {
        detail::Look look;
        look.ahead = node.ahead;
        look.negated = node.negated;
        if (node.ahead) {
            // The look-ahead body is a program of its own, with its own sets and looks, ended by
            // its own Match. compile runs the two analyses below on the outer program only.
            auto body = std::make_shared<EcmaRegex::Program>();
            Compiler inner(*body);
            inner.emitNode(node.children.front());
            inner.add({Op::Match});
            body->slotCount = 0;
            look.body = std::move(body);
        } else {
            collectBehindSets(node.children.front(), look.behindSets);
        }
        m_program.looks.push_back(std::move(look));
        add({Op::Look, int(m_program.looks.size() - 1)});
    }

    // Flattens the body into one set index per character, in reading order: "(?<=ab{2})" gives the
    // sets of a, b and b. The indexes refer to the program that holds the Look, which inside a
    // look-ahead is the inner one.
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
            // Only a fixed count has a known length. An unbounded max is -1 and never equals min.
            if (node.min == node.max) {
                for (int i = 0; i < node.min; ++i)
                    collectBehindSets(node.children.front(), sets);
                return;
            }
            break;
        default:
            break;
        }
        // Alternations end up here even when their branches are equally long, so "(?<=a|b)" is
        // refused where "(?<=[ab])" works. Nodes keep no position, hence offset 0.
        refuse("look-behind must be a fixed sequence of characters", 0);
    }

    EcmaRegex::Program& m_program;
};

// The code units that can begin a match, found by following the program from
// its start through everything that consumes nothing. A path that reaches Match
// without consuming means any position may start a match.
void computeFirstUnits(EcmaRegex::Program& program) {
    std::vector<bool> seen(program.instructions.size(), false);
    std::vector<int> pending{0};
    CodeUnitSet first;
    while (!pending.empty()) {
        const int pc = pending.back();
        pending.pop_back();
        // Loops jump back to their Split, so without this mark the walk would not end.
        if (seen[pc])
            continue;
        seen[pc] = true;
        const detail::Instruction& in = program.instructions[pc];
        switch (in.op) {
        case Op::Char:
            first.add(program.sets[in.arg]);
            break;
        case Op::Split:
            pending.push_back(in.x);
            pending.push_back(in.y);
            break;
        case Op::Jmp:
            pending.push_back(in.x);
            break;
        case Op::Match:
            // For example "a*" can match nothing at all. firstUnits is left unfilled, so it may be
            // consulted only when hasFirstUnits is true.
            program.hasFirstUnits = false;
            return;
        default:
            // Saves, anchors and look-arounds are passed as if they succeeded. The set may thus
            // contain units that cannot start a match, but it lacks none that can.
            pending.push_back(pc + 1);
            break;
        }
    }
    program.hasFirstUnits = true;
    // One bit per code unit, 1024 words in all: unit 0x3042 is bit 2 of word 0xC1.
    program.firstUnits.assign(65536 / 64, 0);
    for (const auto& [from, to] : first.ranges())
        for (int unit = from; unit <= to; ++unit)
            program.firstUnits[unit >> 6] |= std::uint64_t(1) << (unit & 63);
}

// Collects the sets that every match must meet at its first positions, one per position, from the
// straight run of Chars before any branch or assertion. "(ab)c+" gives a, b and the mandatory
// first c, and "^ab" gives none.
void computePrefixSets(EcmaRegex::Program& program) {
    for (const detail::Instruction& in : program.instructions) {
        if (in.op == Op::Save)
            continue;
        if (in.op != Op::Char)
            return;
        program.prefixSets.push_back(in.arg);
    }
}

} // namespace
} // namespace qm::detail

namespace qm {

// Throws std::invalid_argument for a pattern that is malformed or uses something unsupported, and
// so never returns null.
std::shared_ptr<const EcmaRegex::Program> EcmaRegex::Program::compile(QStringView pattern) {
    detail::Parser parser(pattern);
    const detail::Node root = parser.parse();
    auto program = std::make_shared<Program>();
    // Two slots for each group and two for the whole match: "(a)(b)" needs 6. The count is known
    // only because parse has already run.
    program->slotCount = 2 * (parser.groupCount() + 1);
    detail::Compiler compiler(*program);
    compiler.add({detail::Op::Save, 0});
    compiler.emitNode(root);
    compiler.add({detail::Op::Save, 1});
    compiler.add({detail::Op::Match});
    // Both analyses follow the finished instructions, so they have to wait until the jump targets
    // are filled in and the closing Match is present.
    detail::computeFirstUnits(*program);
    detail::computePrefixSets(*program);
    return program;
}

} // namespace qm
