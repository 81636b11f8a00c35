/*
 * Turns a window placement into stored text and back, and fits a rectangle into a monitor's work
 * area. The text keeps left, top, width and height, so formatting subtracts the edges and parsing
 * adds them up again. Parsing splits the text into words, hands the numbers to a range-checked
 * helper, and builds a placement only when all four are present. The functions share no state and
 * make no window calls.
 */
#include "window_placement.h"

#include <algorithm>
#include <charconv>

namespace {

// Far beyond any desktop, and small enough that a position plus a size
// stays well inside a LONG.
constexpr long long kMaximumCoordinate = 100000;

// from_chars takes neither leading space nor a plus sign, and the test on stop refuses trailing
// characters, so "", "+5" and "12px" all give nullopt, as does a number too large for long long.
// The callers' ranges make the cast to LONG lossless.
std::optional<LONG> ParseNumber(std::string_view text, long long lowest, long long highest) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < lowest || value > highest)
        return std::nullopt;
    return static_cast<LONG>(value);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

RECT FitRectInto(const RECT& rect, const RECT& workArea, LONG minimumWidth, LONG minimumHeight) {
    const LONG workWidth = workArea.right - workArea.left;
    const LONG workHeight = workArea.bottom - workArea.top;
    // Without this return the clamps below would squeeze the rectangle to a zero or negative
    // extent.
    if (workWidth <= 0 || workHeight <= 0)
        return rect;
    // The minimum is capped at the work area because std::clamp needs its lower bound not above
    // the upper: a minimum of 500 on an area 400 wide gives a width of 400.
    const LONG width =
        std::clamp<LONG>(rect.right - rect.left, std::min(minimumWidth, workWidth), workWidth);
    const LONG height =
        std::clamp<LONG>(rect.bottom - rect.top, std::min(minimumHeight, workHeight), workHeight);
    // The width is at most the work width by now, so the upper bound cannot fall below the lower.
    // A rectangle from 1800 to 2600 on an area from 0 to 1920 keeps its width of 800 and moves to
    // left 1120.
    const LONG left = std::clamp<LONG>(rect.left, workArea.left, workArea.right - width);
    const LONG top = std::clamp<LONG>(rect.top, workArea.top, workArea.bottom - height);
    return RECT{left, top, left + width, top + height};
}

std::string FormatPlacement(const WindowPlacement& placement) {
    const RECT& normal = placement.normal;
    return "x=" + std::to_string(normal.left) + "\ny=" + std::to_string(normal.top) +
           "\nwidth=" + std::to_string(normal.right - normal.left) +
           "\nheight=" + std::to_string(normal.bottom - normal.top) +
           "\nmaximized=" + (placement.maximized ? "1" : "0") + "\n";
}

// When a key is repeated the last one wins, even if its value is bad: "x=5 x=a" leaves x empty and
// the whole placement is refused.
std::optional<WindowPlacement> ParsePlacement(std::string_view text) {
    std::optional<LONG> x;
    std::optional<LONG> y;
    std::optional<LONG> width;
    std::optional<LONG> height;
    bool maximized = false;
    size_t position = 0;
    while (position < text.size()) {
        if (IsSpace(text[position])) {
            ++position;
            continue;
        }
        size_t end = position;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        const std::string_view word = text.substr(position, end - position);
        position = end;
        // The split is at the first equals sign, so "x=1=2" has the value "1=2", which ParseNumber
        // refuses.
        const size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        if (key == "x")
            x = ParseNumber(value, -kMaximumCoordinate, kMaximumCoordinate);
        else if (key == "y")
            y = ParseNumber(value, -kMaximumCoordinate, kMaximumCoordinate);
        else if (key == "width")
            width = ParseNumber(value, 1, kMaximumCoordinate);
        else if (key == "height")
            height = ParseNumber(value, 1, kMaximumCoordinate);
        else if (key == "maximized")
            maximized = value == "1";
    }
    if (!x || !y || !width || !height)
        return std::nullopt;
    return WindowPlacement{RECT{*x, *y, *x + *width, *y + *height}, maximized};
}
