// Parses an ECMAScript pattern into the syntax tree that the compiler turns
// into a program.

#include "core/regex/ecma_regex_parser.h"

#include <algorithm>
#include <stdexcept>

namespace qm::detail {

// Reads the pattern by recursive descent over a single cursor: disjunction splits on '|',
// alternative collects terms, and term reads an assertion, a look-around or an atom with its
// quantifier. Groups and look-arounds call disjunction again for their contents. Tentative reads
// of a brace quantifier save the cursor and restore it on failure, so the brace can be read as a
// literal. Anything refused throws at once and no partial tree is returned. The checks on empty
// matches and captures are made here because the compiler depends on them when it emits loops and
// look-ahead bodies.
[[noreturn]] void refuse(const std::string& why, qsizetype at) {
    throw std::invalid_argument("regular expression: " + why + " at offset " + std::to_string(at));
}

// Tells whether the node can match without consuming. Assertions and look-arounds count as
// nullable, and so does an empty sequence, because all_of holds for no children. That makes (?:a|)
// nullable through its second branch.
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

namespace {

class Parser final {
public:
    explicit Parser(QStringView pattern) : m_pattern(pattern) {}

    Node parse() {
        Node root = disjunction();
        // The top-level disjunction consumes every '|' and stops early only at a ')' that no open
        // group claimed.
        if (m_at < m_pattern.size())
            refuse("unmatched ')'", m_at);
        return root;
    }

    int groupCount() const { return m_groups; }

private:
    bool atEnd() const { return m_at >= m_pattern.size(); }
    // Returns 0 past the end, which a real U+0000 in the pattern also gives, so code that must
    // tell them apart asks atEnd as well.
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

    // A lone alternative is returned as it is, without an Alternation around it. In "a|" the
    // second branch is an empty sequence, which matches the empty string.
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

    // Stops before '|' or ')' without consuming it, leaving it to disjunction or to the caller
    // that opened the group. A default Node is already a Sequence.
    Node alternative() {
        Node sequence;
        while (!atEnd() && peek() != u'|' && peek() != u')')
            sequence.children.push_back(term());
        return sequence;
    }

    Node term() {
        const qsizetype start = m_at;
        // Assertions return without looking for a quantifier, so in "^*" the star is read as the
        // next atom and refused there.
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
        // Tested before atom, which accepts no "(?" form other than "(?:". A named group such as
        // (?<n>a) does not fit here and is refused there.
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
        // Eating '<' marks a look-behind. The cursor then stands on '=' or '!', as term has
        // already checked.
        node.ahead = !eat(u'<');
        node.negated = peek() == u'!';
        ++m_at;
        node.children.push_back(disjunction());
        if (!eat(u')'))
            refuse("unterminated group", m_at);
        // The compiler gives look-ahead bodies no slots and reads look-behinds as plain sets, so a
        // capture would have nowhere to go.
        if (hasCapture(node.children.front()))
            refuse("capture inside look-around", m_at);
        return node;
    }

    bool quantifierFollows() {
        if (peek() == u'*' || peek() == u'+' || peek() == u'?')
            return !atEnd();
        int min = 0, max = 0;
        const qsizetype save = m_at;
        const bool braces = peek() == u'{' && braceQuantifier(min, max);
        // Only a peek: the cursor goes back whether or not the braces formed a quantifier.
        m_at = save;
        return braces;
    }

    // {n}, {n,}, {n,m}; leaves m_at after '}' on success.
    bool braceQuantifier(int& min, int& max) {
        // On failure the cursor may stand anywhere inside the braces, so callers restore it. {2}
        // gives min = max = 2, {2,} gives max = -1, and {,3} is no quantifier because the first
        // number is required.
        if (!eat(u'{'))
            return false;
        if (!number(min))
            return false;
        max = min;
        if (eat(u',')) {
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
            // Checked after every digit, so the value cannot overflow int however long the number
            // is. 10000 is accepted and 10001 refused.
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
            // A brace that is no quantifier, as in "a{x", is given back and becomes a literal on
            // the next call of term.
            m_at = save;
            return atomNode;
        }
        if (max >= 0 && max < min)
            refuse("numbers out of order in quantifier", save);
        // An unbounded repeat compiles to a jump back to its Split, so a body that consumes
        // nothing, as in (?:a*)*, could go round without advancing.
        if (isNullable(atomNode))
            refuse("quantified expression that can match empty", save);
        // ECMAScript clears the captures of a repeated group at each iteration, and the compiler
        // emits no instruction that does so.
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

    Node single(char16_t unit) {
        CodeUnitSet set;
        set.add(unit, unit);
        return this->unit(std::move(set));
    }

    Node atom(qsizetype start) {
        const char16_t c = peek();
        switch (c) {
        // Matches one UTF-16 code unit, so a character stored as a surrogate pair takes two dots.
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
                // Numbered before the contents are parsed, so groups count by their opening
                // parenthesis: in ((a)b) the outer one is 1 and the inner one 2.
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
            // The failed attempt may have moved past digits, as in "{12x", so the cursor is set to
            // just after the brace.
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
        // Refuses what has a different meaning outside a class before the shared classEscape sees
        // it. There, 'b' would otherwise come out as a plain letter.
        if (atEnd())
            refuse("'\\' at end of pattern", m_at);
        const char16_t c = peek();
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
        // Moves past the escape letter first, because escapedUnit and hexUnit read what follows
        // it. Callers have made sure the pattern does not end here.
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
            // \0 is U+0000 only when no digit follows. The refusal below does not return, so
            // control cannot run on into the 'x' case.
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
        // Reached by \1 to \9 inside a class, since atomEscape has already refused them outside.
        if ((c >= u'0' && c <= u'9'))
            refuse("unsupported escape", m_at);
        return c; // identity escape
    }

    // Reads exactly the given number of digits: \x41 gives 4 * 16 + 1 = 65, 'A'. At the end of the
    // pattern peek returns 0, which is no digit, so a short escape is refused.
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
        // A ']' straight after the opening ends the class, so [] leaves the set empty and [^]
        // negates an empty set.
        while (!atEnd() && peek() != u']') {
            bool single = false;
            CodeUnitSet first = classAtom(single);
            // The '-' is a range only between two atoms. In [a-] it is a literal, and in [\d-x] as
            // well, because \d is not a single unit. The length test is needed because peek(1)
            // gives 0 at the end, which would pass as "not ']'".
            if (single && peek() == u'-' && peek(1) != u']' && m_at + 1 < m_pattern.size()) {
                ++m_at; // '-'
                bool singleLast = false;
                CodeUnitSet last = classAtom(singleLast);
                if (!singleLast)
                    refuse("class escape in a range", m_at);
                // Both sets hold exactly one unit here, so front() exists and its first value is
                // that unit.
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
        // Negated only once every atom has been added, so that ^ applies to the union.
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
            const char16_t c = peek();
            set = classEscape(true);
            // Decided by the escape letter, not by the size of the set: everything but the six
            // class escapes yields one unit and may bound a range.
            single = !(c == u'd' || c == u'D' || c == u's' || c == u'S' || c == u'w' || c == u'W');
            return set;
        }
        const char16_t c = peek();
        ++m_at;
        set.add(c, c);
        single = true;
        return set;
    }

    // A view only, so the caller's text must outlive the parser.
    QStringView m_pattern;
    qsizetype m_at = 0;
    int m_groups = 0;
};

} // namespace

ParsedPattern parsePattern(QStringView pattern) {
    Parser parser(pattern);
    ParsedPattern parsed;
    parsed.root = parser.parse();
    // Read after parse, since groups are counted while parsing.
    parsed.groupCount = parser.groupCount();
    return parsed;
}

} // namespace qm::detail
