#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Where a top-level window lies in its normal (restored) state, in physical
// screen pixels as CreateWindowExW and SetWindowPos take them, and whether it
// is maximized over that.
struct WindowPlacement {
    RECT normal;
    bool maximized;
};

// `rect` moved, and shrunk where it is larger, so that it lies inside
// `workArea`; grown to `minimumWidth` x `minimumHeight` where it is smaller,
// unless the work area is smaller still. An empty work area leaves `rect` as
// it is.
RECT FitRectInto(const RECT& rect, const RECT& workArea, LONG minimumWidth, LONG minimumHeight);

// The placement as stored between runs: one "key=value" line each for x, y,
// width, height and maximized (0 or 1).
std::string FormatPlacement(const WindowPlacement& placement);
// The placement in stored text, which may be damaged or written by someone
// else. The words are separated by white space; unknown ones are skipped.
// Nullopt when x, y, width or height is missing, is no plain decimal number
// or lies outside what any desktop has; a maximized that is not 1 is 0.
std::optional<WindowPlacement> ParsePlacement(std::string_view text);
