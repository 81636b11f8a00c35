// The start gate: the pattern read as a sequence of items that every match
// passes in order (groups opened up, the first `min` copies of a repetition
// spelled out). Any item that must consume can serve as the gate: a match
// consumes only units of the items before it and then a first unit of it.

#include "core/regex/ecma_regex_start_gate.h"

#include <optional>

namespace qm::detail {
namespace {

// Repetitions with more mandatory copies than this stay one item: spelling
// them out gains nothing the first copies do not already give.
constexpr int spelledOutCopies = 16;

struct Item {
    const Node* node;
    bool mustConsume;
};

void flatten(const Node& node, std::vector<Item>& items) {
    switch (node.kind) {
    case Node::Kind::Sequence:
        for (const Node& child : node.children)
            flatten(child, items);
        return;
    case Node::Kind::Group:
        flatten(node.children.front(), items);
        return;
    case Node::Kind::Repeat:
        if (node.min <= spelledOutCopies) {
            for (int copy = 0; copy < node.min; ++copy)
                flatten(node.children.front(), items);
            // The optional copies left over.
            if (node.max < 0 || node.max > node.min)
                items.push_back({&node, false});
            return;
        }
        break;
    default:
        break;
    }
    items.push_back({&node, !isNullable(node)});
}

// Every unit the node can consume; look-arounds consume nothing.
void addConsumedUnits(const Node& node, CodeUnitSet& units) {
    switch (node.kind) {
    case Node::Kind::Unit:
        units.add(node.set);
        return;
    case Node::Kind::Look:
        return;
    case Node::Kind::Repeat:
        if (node.max == 0)
            return;
        break;
    default:
        break;
    }
    for (const Node& child : node.children)
        addConsumedUnits(child, units);
}

// The units the node's first consumed unit can be.
void addFirstUnits(const Node& node, CodeUnitSet& units) {
    switch (node.kind) {
    case Node::Kind::Unit:
        units.add(node.set);
        return;
    case Node::Kind::Sequence:
        for (const Node& child : node.children) {
            addFirstUnits(child, units);
            if (!isNullable(child))
                return;
        }
        return;
    case Node::Kind::Alternation:
        for (const Node& child : node.children)
            addFirstUnits(child, units);
        return;
    case Node::Kind::Group:
        addFirstUnits(node.children.front(), units);
        return;
    case Node::Kind::Repeat:
        if (node.max != 0)
            addFirstUnits(node.children.front(), units);
        return;
    case Node::Kind::Look:
    case Node::Kind::Begin:
    case Node::Kind::End:
        return;
    }
}

// How often a unit is expected in the texts the patterns read: digits and
// spaces fill receipts, Latin letters and punctuation are common, a given
// Japanese character is rare.
double expectedFrequency(char16_t unit) {
    if ((unit >= u'0' && unit <= u'9') || unit == u' ')
        return 1000;
    if (unit == u'\n' || unit == u'\r' || unit == u'\t')
        return 200;
    if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'))
        return 20;
    if (unit < 0x80)
        return 10;
    if (unit == 0x3000)
        return 50;
    return 1;
}

double expectedFrequency(const CodeUnitSet& set) {
    double total = 0;
    for (const auto& [first, last] : set.ranges()) {
        const int commonEnd = std::min<int>(last, 0x7F);
        for (int unit = first; unit <= commonEnd; ++unit)
            total += expectedFrequency(char16_t(unit));
        const int rest = last - std::max<int>(first, 0x80) + 1;
        if (rest > 0) {
            total += rest;
            if (first <= 0x3000 && 0x3000 <= last)
                total += expectedFrequency(char16_t(0x3000)) - 1;
        }
    }
    return total;
}

// Every unit of the gate is a place to look closer; every unit of the run
// before it costs less, only a table lookup while walking back.
constexpr double runUnitShare = 1.0 / 8;

} // namespace

StartGate chooseStartGate(const Node& root) {
    std::vector<Item> items;
    flatten(root, items);
    CodeUnitSet before;
    std::optional<CodeUnitSet> bestGate;
    CodeUnitSet bestRun;
    double bestCost = 0;
    for (const Item& item : items) {
        if (item.mustConsume) {
            CodeUnitSet gate;
            addFirstUnits(*item.node, gate);
            const double cost = expectedFrequency(gate) + runUnitShare * expectedFrequency(before);
            if (!gate.isEmpty() && (!bestGate || cost < bestCost)) {
                bestGate = gate;
                bestRun = before;
                bestCost = cost;
            }
        }
        addConsumedUnits(*item.node, before);
    }
    StartGate chosen;
    if (!bestGate)
        return chosen;
    chosen.active = true;
    chosen.gate = CodeUnitBits(*bestGate);
    chosen.run = CodeUnitBits(bestRun);
    const auto& ranges = bestGate->ranges();
    chosen.singleUnit = ranges.size() == 1 && ranges.front().first == ranges.front().second;
    chosen.unit = ranges.front().first;
    return chosen;
}

} // namespace qm::detail
