#pragma once

// The syntax tree of an ECMAScript pattern (non-Unicode mode, with the
// web-compatibility syntax of Annex B where it is unambiguous). Internal to
// ecma_regex*.cpp. Parsing throws std::invalid_argument, naming the offset,
// for syntax that the matcher cannot run exactly.

#include "core/regex/ecma_regex_program.h"

#include <QStringView>
#include <string>
#include <vector>

namespace qm::detail {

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

struct ParsedPattern {
    Node root;
    int groupCount = 0;
};

ParsedPattern parsePattern(QStringView pattern);

bool isNullable(const Node& node);
bool hasCapture(const Node& node);
[[noreturn]] void refuse(const std::string& why, qsizetype at);

} // namespace qm::detail
