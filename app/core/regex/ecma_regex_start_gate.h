#pragma once

// Chooses the start gate of a pattern (see StartGate). Internal to
// ecma_regex*.cpp.

#include "core/regex/ecma_regex_parser.h"

namespace qm::detail {

// The gate for the pattern whose syntax tree is root: the place every match
// passes whose units are expected to be rarest in receipt text, weighed
// against how much text before it would have to be tried. Leaves the gate
// inactive for a pattern that can match the empty string.
StartGate chooseStartGate(const Node& root);

} // namespace qm::detail
