/*
 * Checks the drawing helpers by what they send to the console. A TestEnv captures the output;
 * tests compare either its raw bytes or, through a ScreenModel built from them, the characters
 * that end up at given columns and rows. Settings in the shared state cs, such as the palmtop flag
 * and the colour choice, are set after the TestEnv is made and before the call they influence.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/screen.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

struct GroupedCase {
    double value;
    int width;
    int decimals;
    const char* shown;
};

TEST(PrintGrouped, WritesRightAlignedWithCommasAndCutDecimals)
{
    // Decimals are cut, not rounded: 0.999 shows as 0.99. A value a hair below the next step still
    // goes up, as 2.9999999 does to 3.00. The sign stays even when only zeros remain, and no comma
    // follows it directly.
    const GroupedCase cases[] = {
        {1234567.891, 15, 2, "   1,234,567.89"},
        {-1234.5, 10, 1, "  -1,234.5"},
        {-123.456, 10, 2, "   -123.45"},
        {0.999, 8, 2, "    0.99"},
        {2.9999999, 8, 2, "    3.00"},
        {360, 5, 0, "  360"},
        {0, 4, 0, "   0"},
        {-0.0001, 6, 2, " -0.00"},
        {-123, 8, 0, "    -123"},
        {-1234, 8, 0, "  -1,234"},
        {12345, 3, 0, "12,345"},  // wider than the field: written in full
    };
    for (const auto& c : cases) {
        // A new environment for each case keeps the output of the one before out of the
        // comparison.
        TestEnv env;
        print_grouped(c.value, c.width, c.decimals);
        EXPECT_EQ(env.plat.output, c.shown) << c.value << " width " << c.width;
    }
}

TEST(PrintGrouped, OutOfRangeValuesShowAsAsterisksOfTheFieldWidth)
{
    // The values are too large, infinite or not a number; the asterisks fill the 11 columns
    // whatever the decimals.
    for (double value : {1e300, -1e300, 1.0 / 0.0, 0.0 / 0.0}) {
        TestEnv env;
        print_grouped(value, 11, 4);
        EXPECT_EQ(env.plat.output, "***********") << value;
    }
}

TEST(PrintPadded, CutsOrPadsToTheWidth)
{
    TestEnv env;
    print_padded("Strike", 4);
    print_padded("", 3);
    print_padded("ab", 5);
    EXPECT_EQ(env.plat.output, "Stri   ab   ");
}

TEST(DrawBox, CornersAndEdgesAtTheirPlaces)
{
    TestEnv env;
    // Arguments are left, top, right, bottom. The raw corner bytes run 1 to 4: top left, top
    // right, bottom left, bottom right.
    draw_box(2, 3, 3, 5);  // x2 = x1 + 1: corners side by side
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(2, 3, 2), "++");
    EXPECT_EQ(s.plain(2, 4, 2), "||");
    EXPECT_EQ(s.plain(2, 5, 2), "++");
    EXPECT_EQ(s.text(2, 3, 2), "\x01\x02");
    EXPECT_EQ(s.text(2, 5, 2), "\x03\x04");
}

TEST(DrawBox, OpenBoxLeavesTheBottomRightCornerOnAPalmtop)
{
    TestEnv env;
    cs.hp_palmtop = 2;
    // The box spans columns 1 to 4 and rows 1 to 3, so the cell left blank is column 4 of row 3.
    draw_box_open(1, 1, 4, 3);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 3, 4), "+-- ");
}

TEST(Attributes, EscapeSequencesAreExact)
{
    TestEnv env;
    cs.COL = 1;
    normal_attr();
    cs.COL = 0;
    normal_attr();
    highlight_attr();
    set_colour(45);
    // Takes column then row, while the escape sequence has row first.
    move_cursor(49, 10);
    EXPECT_EQ(env.plat.output, "\x1b[0;30;47m\x1b[0;30;37m\x1b[0;30;46m\x1b[0;30;45m\x1b[10;49H");
}

TEST(KeyLabel, PalmtopWritesNothing)
{
    TestEnv env;
    cs.hp_palmtop = 1;
    print_key_label("Spot ", 1, 24);
    EXPECT_EQ(env.plat.output, "");
}

}  // namespace

namespace {

// 120,799,640,932.5000 takes 20 characters and would run from column 67 to 86, so the field falls
// back to its own 11 asterisks and the cells after it stay untouched.
TEST(PrintGrouped, AWiderValueGrowsTheFieldOnlyWhileItStaysOnTheScreen)
{
    TestEnv env;
    move_cursor(10, 5);
    print_grouped(123456789.0, 6, 0);  // grows to the right: 11 columns from column 10
    move_cursor(67, 6);
    print_grouped(120799640932.5, 11, 4);  // would pass column 80
    move_cursor(67, 7);
    print_grouped(-12345678.0, 11, 0);     // fits exactly: ends in column 77
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(10, 5, 11), "123,456,789");
    EXPECT_EQ(s.plain(67, 6, 14), "***********   ");
    EXPECT_EQ(s.plain(67, 7, 11), "-12,345,678");
}

// Unlike print_grouped, this field does not grow even with room to the right: 32767 needs five
// characters and gets three asterisks.
TEST(PrintNumber, FixedFieldShowsAsterisksWhenTheTextIsWider)
{
    TestEnv env;
    print_number("%12.6lf", 0.125, 12);
    print_number("%12.6lf", 5.5e14, 12);
    print_number("%3.0lf", 32767, 3);
    EXPECT_EQ(env.plat.output, "    0.125000" "************" "***");
}

// From column 75 there is room for six characters up to column 80; the rest is dropped, not
// wrapped.
TEST(PrintFormat, WritesNothingPastTheRightEdge)
{
    TestEnv env;
    move_cursor(75, 2);
    print_format("%s", "0123456789");
    EXPECT_EQ(env.plat.output, "\x1b[2;75H012345");
}

}  // namespace
