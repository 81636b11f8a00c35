#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

// A regular expression with ECMAScript (ECMA-262) semantics in non-Unicode mode:
// it works on UTF-16 code units, `\d` is an ASCII digit, `\s` is ECMAScript white
// space plus line terminators, `.` stops at line terminators, matching is
// case-sensitive and not multi-line.
//
// Matching is backtracking with memoisation: the result is the first match in the
// engine's priority order, exactly as a backtracking engine finds it, but every
// (branch point, position) pair is explored at most once per scan. A scan is
// therefore linear in the text length for any supported pattern, and there is no
// match or depth limit that could end it early and drop a match.
//
// Supported: literals and escapes, classes, `.`, `^`, `$`, capturing and
// non-capturing groups, alternation, greedy and lazy quantifiers, look-ahead, and
// look-behind whose body is a fixed sequence of single characters. Anything else
// (back-references, named groups, word boundaries, quantified bodies that can
// match empty or hold captures) is refused with std::invalid_argument.
class EcmaRegex final {
public:
    explicit EcmaRegex(QStringView pattern);
    ~EcmaRegex();
    EcmaRegex(const EcmaRegex&);
    EcmaRegex& operator=(const EcmaRegex&);

    class Match final {
    public:
        qsizetype start() const { return m_slots[0]; }
        qsizetype end() const { return m_slots[1]; }
        // Whether group n took part in the match.
        bool hasCaptured(int group) const { return m_slots[2 * group] >= 0; }
        // The text of group n, empty when it did not take part.
        QStringView captured(int group) const;

    private:
        friend class EcmaRegex;
        QStringView m_text;
        std::vector<qsizetype> m_slots;
    };

    // Number of capturing groups (group 0, the whole match, not counted).
    int captureCount() const;

    // Calls onMatch for every non-overlapping match from left to right; scanning
    // resumes at the end of each match (one further after an empty match).
    void forEachMatch(QStringView text, const std::function<void(const Match&)>& onMatch) const;

    // forEachMatch on a text that arrives in pieces, for texts too long to
    // hold whole. `piece` is the text from offset pieceStart of the whole;
    // the scan resumes at offset resumeAt (0 at first, then what the last
    // call returned) and calls onMatch for every match it can decide from
    // the text up to the end of the piece. Returns where the next call has
    // to resume: only the text from there on, and lookBehindReach() units
    // before it, is needed again. `wholeTail`: the piece ends where the whole
    // text does. The matches, in order, are those of forEachMatch on the
    // whole text, their positions relative to the piece. Throws
    // std::logic_error when the piece starts after resumeAt less the reach.
    qsizetype scanPiece(QStringView piece, qsizetype pieceStart, qsizetype resumeAt, bool wholeTail,
                        const std::function<void(const Match&)>& onMatch) const;

    // How many units before a position the pattern looks at.
    int lookBehindReach() const;

    // The matches refer to the text: keep it alive while they are used.
    std::vector<Match> matchAll(QStringView text) const;
    std::vector<Match> matchAll(const QString&& text) const = delete;

    // Replaces every match (as forEachMatch finds them) by replacement(match).
    QString replaceAll(QStringView text,
                       const std::function<QString(const Match&)>& replacement) const;

    // Scans skip the positions where the pattern shows that no match can
    // start: stretches of text before its start gate, units no match begins
    // with (on by default). Turned off, a full search is tried at every
    // position: for checking that the skipping never loses a match.
    void setSkipping(bool on) { m_useStartGate = on; }

    struct Program;

private:
    qsizetype scan(QStringView text, qsizetype from, qsizetype pieceStart, bool wholeTail,
                   const std::function<void(const Match&)>& onMatch) const;

    std::shared_ptr<const Program> m_program;
    bool m_useStartGate = true;
};

} // namespace qm
