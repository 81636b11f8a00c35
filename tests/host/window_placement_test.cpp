// Fitting a window's rectangle to a work area, and the stored placement's
// text, without windows.

#include <window_placement.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// A rectangle as position and size, so that the tables below can state sizes directly. Equality
// compares all four numbers.
struct Box {
    LONG left, top, width, height;
    bool operator==(const Box&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints boxes readably when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") " << b.width << "x" << b.height;
}

// RECT holds edges, so the size is a difference: left -1920 and right -200 give a width of 1720.
Box boxOf(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The inverse of boxOf: left 60 and width 1860 give right 1920.
RECT rectOf(const Box& b) {
    return {b.left, b.top, b.left + b.width, b.top + b.height};
}

struct FitCase {
    const char* label;
    Box rect;
    Box workArea;
    Box expected;
};

class FitRectIntoTest : public testing::TestWithParam<FitCase> {};

// The minimum size is fixed at 640 by 400 for all cases. It yields only where the work area is
// itself smaller, or empty.
TEST_P(FitRectIntoTest, LiesInsideTheWorkAreaAndIsNeverSmallerThanTheMinimum) {
    const FitCase& c = GetParam();
    EXPECT_EQ(boxOf(FitRectInto(rectOf(c.rect), rectOf(c.workArea), 640, 400)), c.expected);
}

// The expected boxes follow from size first, then position. "grown_at_the_corner" grows from 10x10
// to 640x400 and then moves back to 1920 - 640 = 1280 and 1040 - 400 = 640. "far_below" keeps its
// size and lands at left 0 and top 1040 - 600 = 440. A work area of 600x300 wins over the minimum,
// and an empty one leaves the rectangle as it was, even below the minimum. The labels become test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, FitRectIntoTest,
    testing::Values(
        FitCase{"inside", {10, 10, 1280, 720}, {0, 0, 1920, 1040}, {10, 10, 1280, 720}},
        FitCase{"over_the_right_and_bottom_edges",
                {10, 10, 1280, 720},
                {0, 0, 1280, 680},
                {0, 0, 1280, 680}},
        FitCase{"taskbar_left_and_top", {0, 0, 800, 600}, {60, 40, 1860, 1040}, {60, 40, 800, 600}},
        FitCase{"far_below", {-5000, 9000, 800, 600}, {0, 0, 1920, 1040}, {0, 440, 800, 600}},
        FitCase{"monitor_left_of_the_primary",
                {-1900, 100, 800, 600},
                {-1920, 0, 1920, 1080},
                {-1900, 100, 800, 600}},
        FitCase{"larger_than_the_work_area",
                {-100, -100, 5000, 5000},
                {0, 0, 1920, 1040},
                {0, 0, 1920, 1040}},
        FitCase{
            "smaller_than_the_minimum", {100, 100, 1, 1}, {0, 0, 1920, 1040}, {100, 100, 640, 400}},
        FitCase{
            "grown_at_the_corner", {1900, 1000, 10, 10}, {0, 0, 1920, 1040}, {1280, 640, 640, 400}},
        FitCase{
            "work_area_below_the_minimum", {0, 0, 1280, 720}, {0, 0, 600, 300}, {0, 0, 600, 300}},
        FitCase{"empty_work_area", {5, 6, 70, 80}, {0, 0, 0, 0}, {5, 6, 70, 80}}),
    [](const auto& info) { return std::string(info.param.label); });

struct ParseCase {
    const char* label;
    std::string_view text;
    // nullopt means the whole text must be refused; maximized is then not compared.
    std::optional<Box> normal;
    bool maximized;
};

class ParsePlacementTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsePlacementTest, TakesOnlyAWholePlacementOfPlainNumbersInRange) {
    const ParseCase& c = GetParam();
    const std::optional<WindowPlacement> placement = ParsePlacement(c.text);
    // Both sides must agree on whether there is a placement before either is dereferenced. A
    // refusal that was expected ends the test at the return below.
    ASSERT_EQ(placement.has_value(), c.normal.has_value());
    if (!placement)
        return;
    EXPECT_EQ(boxOf(placement->normal), *c.normal);
    EXPECT_EQ(placement->maximized, c.maximized);
}

// One bad number refuses the whole text, even when a good value for the same key came earlier, as
// in "damaged_value_repeated". Unknown words are skipped, and a maximized entry that is missing or
// not 1 reads as false. The "binary" text needs its sv suffix: built from a plain pointer, the
// view would end at the leading zero byte and only repeat the "empty" case.
INSTANTIATE_TEST_SUITE_P(
    StoredText, ParsePlacementTest,
    testing::Values(
        ParseCase{"as_written", "x=10\ny=-20\nwidth=1280\nheight=720\nmaximized=1\n",
                  Box{10, -20, 1280, 720}, true},
        ParseCase{"one_line_any_order", "maximized=0 height=600 width=800 y=5 x=7",
                  Box{7, 5, 800, 600}, false},
        ParseCase{"unknown_words_skipped", "[Window]\r\nversion=2\r\nx=1 y=2 width=3 height=4 #",
                  Box{1, 2, 3, 4}, false},
        ParseCase{"maximized_other_than_one", "x=1 y=2 width=3 height=4 maximized=yes",
                  Box{1, 2, 3, 4}, false},
        ParseCase{"empty", "", std::nullopt, false},
        ParseCase{"height_missing", "x=1 y=2 width=3", std::nullopt, false},
        ParseCase{"exponent", "x=1e3 y=2 width=3 height=4", std::nullopt, false},
        ParseCase{"unit_after_the_number", "x=1 y=2 width=300px height=4", std::nullopt, false},
        ParseCase{"plus_sign", "x=+1 y=2 width=3 height=4", std::nullopt, false},
        ParseCase{"empty_value", "x= y=2 width=3 height=4", std::nullopt, false},
        ParseCase{"overflowing", "x=99999999999999999999 y=2 width=3 height=4", std::nullopt,
                  false},
        ParseCase{"beyond_any_desktop", "x=100001 y=2 width=3 height=4", std::nullopt, false},
        ParseCase{"zero_width", "x=1 y=2 width=0 height=4", std::nullopt, false},
        ParseCase{"negative_height", "x=1 y=2 width=3 height=-4", std::nullopt, false},
        ParseCase{"damaged_value_repeated", "x=1 y=2 width=3 height=4 x=?", std::nullopt, false},
        ParseCase{"binary", "\0\xff\xfe x=1\0 y=2 width=3 height=4"sv, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The last two placements sit on the edge of the accepted range. A position of 100000 with a size
// of 100000 must survive, although its right edge is 200000, while the table above refuses
// x=100001. The limit therefore concerns the stored position and size, not the far edges.
TEST(FormatPlacementTest, ReadsBackAsWritten) {
    const WindowPlacement placements[] = {
        {RECT{10, 10, 1290, 730}, false},
        {RECT{-1920, -40, -200, 1000}, true},
        {RECT{-100000, -100000, 0, 0}, false},
        {RECT{100000, 100000, 200000, 200000}, true},
    };
    for (const WindowPlacement& placement : placements) {
        const std::string text = FormatPlacement(placement);
        const std::optional<WindowPlacement> read = ParsePlacement(text);
        // The text is streamed into each message, so a failure shows what was written as well as
        // what was read.
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(boxOf(read->normal), boxOf(placement.normal)) << text;
        EXPECT_EQ(read->maximized, placement.maximized) << text;
    }
}

} // namespace
