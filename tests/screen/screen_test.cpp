#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "screen/screen.h"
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
    const GroupedCase cases[] = {
        {1234567.891, 15, 2, "   1,234,567.89"},
        {-1234.5, 10, 1, "  -1,234.5"},
        {-123.456, 10, 2, "   -123.45"},
        {0.999, 8, 2, "    0.99"},
        {2.9999999, 8, 2, "    3.00"},
        {360, 5, 0, "  360"},
        {0, 4, 0, "   0"},
        {-0.0001, 6, 2, " -0.00"},  // below zero: the minus stays before the zeros
        {-123, 8, 0, "    -123"},
        {-1234, 8, 0, "  -1,234"},
        {12345, 3, 0, "12,345"},  // wider than the field: written in full
        {0.0078125, 9, 6, " 0.007812"},  // half way at the sixth decimal: to the even digit, as %f
        {-0.0, 4, 0, "   0"},
        {1e21, 32, 2, "1,000,000,000,000,000,000,000.00"},  // 22 integer digits: the widest shown
    };
    for (const auto& c : cases) {
        TestEnv env;
        print_grouped(c.value, c.width, c.decimals);
        EXPECT_EQ(env.drawn(), c.shown) << c.value << " width " << c.width;
    }
}

TEST(PrintGrouped, OutOfRangeValuesShowAsAsterisksOfTheFieldWidth)
{
    for (double value : {1e22, 1e300, -1e300, 1.0 / 0.0, 0.0 / 0.0}) {
        TestEnv env;
        print_grouped(value, 11, 4);
        EXPECT_EQ(env.drawn(), "***********") << value;
    }
}

TEST(PrintPadded, CutsOrPadsToTheWidth)
{
    TestEnv env;
    print_padded("Strike", 4);
    print_padded("", 3);
    print_padded("ab", 5);
    EXPECT_EQ(env.drawn(), "Stri   ab   ");
}

TEST(DrawBox, CornersAndEdgesAtTheirPlaces)
{
    TestEnv env;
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
    draw_box_open(1, 1, 4, 3);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 3, 4), "+-- ");
}

TEST(Attributes, EachGivesItsColours)
{
    // "\e[0;30;47m", "\e[0;30;37m" (30 then 37: white on the default
    // black), "\e[0;30;46m", "\e[0;30;45m", then "\e[10;49H".
    TestEnv env;
    cs.COL = 1;
    normal_attr();
    put_char('a');
    cs.COL = 0;
    normal_attr();
    put_char('b');
    highlight_attr();
    put_char('c');
    set_colour(45);
    put_char('d');
    move_cursor(49, 10);
    ScreenModel s = env.screen();
    const int shown[4][2] = {{30, 47}, {37, 40}, {30, 46}, {30, 45}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.foreground(1 + i, 1), shown[i][0]) << i;
        EXPECT_EQ(s.background(1 + i, 1), shown[i][1]) << i;
    }
    EXPECT_EQ(s.cursor_column(), 49);
    EXPECT_EQ(s.cursor_row(), 10);
}

TEST(KeyLabel, PalmtopWritesNothing)
{
    TestEnv env;
    cs.hp_palmtop = 1;
    print_key_label("Spot ", 1, 24);
    EXPECT_EQ(env.drawn(), "");
}

}  // namespace

namespace {

TEST(PrintGrouped, AWiderValueGrowsTheFieldOnlyWhileItStaysOnTheScreen)
{
    TestEnv env;
    move_cursor(10, 5);
    print_grouped(123456789.0, 6, 0);  // grows to the right: 11 columns from column 10
    move_cursor(67, 6);
    print_grouped(120799640932.5, 11, 4);  // would pass column 80
    move_cursor(67, 7);
    print_grouped(-12345678.0, 11, 0);     // fits exactly: ends in column 77
    move_cursor(67, 8);
    print_grouped(-123456.789, 11, 4);     // six digits and the sign's space: ends in column 80
    move_cursor(68, 9);
    print_grouped(-123456.789, 11, 4);     // would end at 81
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(10, 5, 11), "123,456,789");
    EXPECT_EQ(s.plain(67, 6, 14), "***********   ");
    EXPECT_EQ(s.plain(67, 7, 11), "-12,345,678");
    EXPECT_EQ(s.plain(67, 8, 14), " -123,456.7890");
    EXPECT_EQ(s.plain(68, 9, 13), "***********  ");
}

// A text wider than its format grows as printf grows it while it ends at or
// before column 80; one that would pass it shows as the format's width of
// asterisks (cut at the edge).
TEST(PrintNumber, FixedFieldGrowsWhileItFitsAndShowsAsterisksPastColumn80)
{
    const struct {
        const char* format;
        double value;
        int width;
        int column;
        const char* shown;  // from the column
    } cases[] = {
        {"%12.6lf", 0.125, 12, 66, "    0.125000"},
        {"%12.6lf", 103665.124756, 12, 66, "103665.124756"},  // ends at column 78
        {"%12.6lf", 5.5e14, 12, 66, "************"},           // would end at 87
        {"%3.0lf", 1000, 3, 75, "1000"},
        {"%3.0lf", 32767, 3, 77, "***"},                       // would end at 81
        {"%3.0lf", 32767, 3, 76, "32767"},                     // ends at 80
        {"%3.2lf", 10.5, 4, 59, "10.50"},
        {"%11.7lf", -100.25, 11, 67, "-100.2500000"},
        {"%11.7lf", -100000.0, 11, 67, "***********"},
        // Exact halves go to the even digit, as printf rounds them.
        {"%3.0lf", 2.5, 3, 10, "  2"},
        {"%3.0lf", 3.5, 3, 10, "  4"},
        {"%3.2lf", 0.125, 4, 10, "0.12"},
        {"%15.7lf", 123456.000000049, 15, 10, " 123456.0000000"},
    };
    for (const auto& c : cases) {
        TestEnv env;
        move_cursor(c.column, 5);
        print_number(c.format, c.value, c.width);
        std::string expected = c.shown;
        if (c.column + static_cast<int>(expected.size()) > 81) expected.resize(static_cast<std::size_t>(81 - c.column));
        EXPECT_EQ(env.drawn(), expected) << c.format << " " << c.value;
        EXPECT_EQ(env.screen().text(c.column, 5, static_cast<int>(expected.size())), expected);
    }
}

// A value below zero keeps its minus sign, also when its shown digits are
// all zero (the digits are cut, not rounded); minus zero shows as 0, and
// what is no number stays so.
TEST(PrintNumber, ValuesBelowZeroKeepTheirMinusSign)
{
    const struct {
        bool grouped;
        const char* format;  // print_number
        double value;
        int width;
        int decimals;        // print_grouped
        const char* shown;
    } cases[] = {
        {true, nullptr, -0.001, 8, 2, "   -0.00"},
        {true, nullptr, -0.0000004, 11, 6, "  -0.000000"},
        {true, nullptr, -0.000004, 11, 5, "   -0.00000"},
        {true, nullptr, -0.5, 5, 0, "   -0"},
        {true, nullptr, -0.0001, 11, 4, "    -0.0001"},
        {true, nullptr, -0.0, 11, 4, "     0.0000"},
        {true, nullptr, -0.0, 6, 2, "  0.00"},
        {false, "%11.5lf", -0.000004, 11, 0, "   -0.00000"},
        {false, "%15.7lf", -0.00000001, 15, 0, "     -0.0000000"},
        {false, "%3.0lf", -0.4, 3, 0, " -0"},
        {false, "%11.5lf", -0.00001, 11, 0, "   -0.00001"},
        {false, "%12.6lf", -0.0, 12, 0, "    0.000000"},
        {false, "%15.7lf", -0.0, 15, 0, "      0.0000000"},
        {false, "%12.6lf", -std::numeric_limits<double>::infinity(), 12, 0, "        -inf"},
    };
    for (const auto& c : cases) {
        TestEnv env;
        if (c.grouped) {
            print_grouped(c.value, c.width, c.decimals);
        } else {
            print_number(c.format, c.value, c.width);
        }
        EXPECT_EQ(env.drawn(), c.shown) << c.value;
    }
}

TEST(PrintFormat, WritesNothingPastTheRightEdge)
{
    TestEnv env;
    move_cursor(75, 2);
    print_format("%s", "0123456789");
    EXPECT_EQ(env.drawn(), "012345");
    EXPECT_EQ(env.screen().text(75, 2, 6), "012345");
}

// The cursor is the screen's: a new run starts with a screen of its own,
// and text is not cut at an edge an earlier run came near.
TEST(PrintFormat, ANewRunDoesNotKeepTheCursorColumn)
{
    {
        TestEnv earlier;
        move_cursor(79, 2);
        reset_state();
    }
    TestEnv env;
    put_text("0123456789");
    EXPECT_EQ(env.drawn(), "0123456789");
}

}  // namespace
