#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "app/workbench/option_screen.h"
#include "app/workbench/workbench_setup.h"
#include "engine/pricing/closed_form.h"
#include "screen/keyboard.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// The example call of the scripted day: 90 days on 360 from the spot date,
// T 0.25, priced by the error function of the C library.
double reference_call(double s, double vol)
{
    const double k = 100.0, r = 0.05, q = 0.02, t = 0.25;
    const double v = vol * std::sqrt(t);
    const double d1 = (std::log(s / k) + (r - q + vol * vol / 2.0) * t) / v;
    auto n = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    return s * std::exp(-q * t) * n(d1) - k * std::exp(-r * t) * n(d1 - v);
}

std::string two_decimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The option screen with the example in both columns, after the keys.
ScreenModel run_with(TestEnv& env, const std::string& keys, double sub_underlying = 100.0)
{
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    cs.option_param[1][item_underlying] = sub_underlying;
    cs.option_param[1][item_strike] = sub_underlying;
    for (char c : keys) {
        const int key = c == '\t' ? int{key_tab} : c == 27 ? int{key_esc} : c;
        env.plat.press(key);
    }
    env.run([] { option_screen(); });
    return env.screen();
}

// The rows (3 to 19) of the plot where column x shows mark, top first.
std::vector<int> rows_with(const ScreenModel& s, int x, char mark)
{
    std::vector<int> rows;
    for (int row = 3; row <= 19; ++row) {
        if (s.text(x, row, 1)[0] == mark) rows.push_back(row);
    }
    return rows;
}

// Range 80 to 120 over plot columns 11 to 79: 100 stands in column 45.
constexpr int strike_column = 11 + 34;

TEST(ProfileChart, ACallShowsItsStrikeCurrentBreakEvenAndExpiryCurve)
{
    TestEnv env;
    const ScreenModel s = run_with(env, "G");
    EXPECT_EQ(s.text(1, 1, 22), " +C 100.00 90d 20.00% ");
    EXPECT_EQ(s.text(1, 2, 29), " P&L: today * and at expiry o");
    EXPECT_EQ(s.text(strike_column, 20, 1), "K");
    EXPECT_EQ(s.text(strike_column, 3, 1), "S");
    EXPECT_EQ(s.text(strike_column, 10, 1), "|");
    EXPECT_EQ(s.text(10, 20, 1), "+");
    EXPECT_EQ(s.text(10, 21, 2), "80");
    EXPECT_EQ(s.text(78, 21, 3), "120");  // centred on column 79, kept on the screen
    // The break-even at expiry: strike plus the call's value.
    const std::string be = two_decimals(100.0 + reference_call(100.0, 0.20));
    EXPECT_EQ(be, "104.34");
    EXPECT_NE(s.row_text(22).find("B break-even " + be), std::string::npos) << s.row_text(22);
    const int be_column = 11 + static_cast<int>(std::lround((100.0 + reference_call(100.0, 0.2) - 80.0) / 40.0 * 68));
    EXPECT_EQ(s.text(be_column, 20, 1), "B");
    // At expiry: flat left of the strike (where today's curve leaves it
    // visible), rising right of it.
    int flat_row = 0;
    for (int x = 11; x < strike_column; ++x) {
        for (int row : rows_with(s, x, 'o')) {
            if (flat_row == 0) flat_row = row;
            EXPECT_EQ(row, flat_row) << x;
        }
    }
    EXPECT_NE(flat_row, 0);
    int last = flat_row;
    for (int x = strike_column + 1; x <= 79; ++x) {
        for (int row : rows_with(s, x, 'o')) {
            EXPECT_LE(row, last) << x;
            last = row;
        }
    }
    EXPECT_LT(last, flat_row - 10);
    // The clock's cells and the corner note's stay clear of the chart.
    EXPECT_EQ(s.text(76, 1, 5), "     ");
    EXPECT_EQ(s.background(54, 24), 42);
}

TEST(ProfileChart, LegKeysChangeTheTitleAndCurvesAndTabStepsTheCurve)
{
    struct Case {
        const char* keys;
        const char* title;
        const char* curve;
    };
    const Case cases[] = {
        {"G2", " +C 100.00 90d 20.00% / +P 100.00 90d 20.00%", " P&L: today"},
        {"G1", " -C 100.00 90d 20.00%", " P&L: today"},
        {"G11", " No legs: 1 and 2 add them", " P&L: today"},
        {"G\t", " +C 100.00 90d 20.00%", " Value: today"},
        {"G\t\t", " +C 100.00 90d 20.00%", " Delta (x 100) today"},
    };
    for (const Case& c : cases) {
        TestEnv env;
        const ScreenModel s = run_with(env, c.keys);
        const std::string title = c.title;
        EXPECT_EQ(s.text(1, 1, static_cast<int>(title.size())), title) << c.keys;
        EXPECT_EQ(s.text(1, 2, static_cast<int>(std::string(c.curve).size())), c.curve) << c.keys;
        EXPECT_EQ(env.bells(), 0) << c.keys;
    }
    // The straddle breaks even on both sides; sold, the call's curve falls.
    {
        TestEnv env;
        const ScreenModel s = run_with(env, "G2");
        EXPECT_NE(s.row_text(22).find("B break-even"), std::string::npos);
        EXPECT_EQ(s.text(11 + 68, 20, 1), "+");
    }
    {
        TestEnv env;
        const ScreenModel s = run_with(env, "G1");
        // Today's curve at both ends of the range: low on the right.
        ASSERT_FALSE(rows_with(s, 79, '*').empty());
        ASSERT_FALSE(rows_with(s, 11, '*').empty());
        EXPECT_GT(rows_with(s, 79, '*')[0], rows_with(s, 11, '*')[0] + 10);
    }
}

TEST(ProfileChart, ASecondLegWithAnotherUnderlyingIsRefusedWithTheReason)
{
    TestEnv env;
    const ScreenModel s = run_with(env, "G2", 21000.0);
    EXPECT_EQ(env.bells(), 1);
    EXPECT_EQ(s.text(1, 1, 67), " Sub's underlying 21000.00 differs from Main's 100.00: one leg only");
    EXPECT_EQ(cs.position_view.leg_sign[0], 1);
    EXPECT_EQ(cs.position_view.leg_sign[1], 0);
}

// Esc gives back the option screen as it was, cell for cell and colour for colour.
TEST(ProfileChart, EscAndQRestoreTheOptionScreenCellForCell)
{
    TestEnv before;
    const ScreenModel a = run_with(before, "");
    for (const std::string keys : {"G\x1b", "G2\t\tQ", "S2\t+\x1b"}) {
        TestEnv env;
        const ScreenModel b = run_with(env, keys);
        for (int row = 1; row <= 24; ++row) {
            for (int column = 1; column <= 80; ++column) {
                ASSERT_EQ(a.text(column, row, 1), b.text(column, row, 1)) << keys << " " << column << "," << row;
                ASSERT_EQ(a.background(column, row), b.background(column, row)) << keys << " " << column << "," << row;
                ASSERT_EQ(a.foreground(column, row), b.foreground(column, row)) << keys << " " << column << "," << row;
            }
        }
    }
}

// On the palmtop the chart is the same full screen; the clock's cells (row
// 1, columns 73 to 79) and the corner note's (row 24, 76 to 80) keep what
// was there, and the keys are a line of text as there is no key bar.
TEST(ProfileChart, OnThePalmtopTheClockAndNoteCellsStayAsTheyWere)
{
    TestEnv before;
    cs.hp_palmtop = 2;
    const ScreenModel a = run_with(before, "");
    for (const char* keys : {"G", "S"}) {
        TestEnv env;
        cs.hp_palmtop = 2;
        const ScreenModel b = run_with(env, keys);
        EXPECT_EQ(b.text(73, 1, 8), a.text(73, 1, 8)) << keys;
        EXPECT_EQ(b.text(76, 24, 5), a.text(76, 24, 5)) << keys;
        for (int column = 73; column <= 80; ++column) EXPECT_EQ(b.background(column, 1), a.background(column, 1));
        EXPECT_EQ(b.text(1, 1, 10), " +C 100.00") << keys;
        EXPECT_EQ(b.text(1, 24, 9), " 1 2 legs") << keys;
    }
}

// The grid's cells: column j from 9 + 8 j, row i on 5 + 2 i.
std::string grid_cell(const ScreenModel& s, int i, int j)
{
    return s.text(9 + 8 * j, 5 + 2 * i, 8);
}

TEST(ScenarioGrid, CentreIsTheCurrentPointAndARowIsSingleCalculations)
{
    TestEnv env;
    const ScreenModel s = run_with(env, "S");
    EXPECT_EQ(grid_cell(s, 4, 4), "    0.00");
    EXPECT_EQ(s.background(9 + 32, 13), 46);
    EXPECT_EQ(s.text(9, 3, 8), "  10.00%");
    EXPECT_EQ(s.text(9 + 64, 3, 8), "  30.00%");
    EXPECT_EQ(s.text(1, 5, 8), "   80.00");
    EXPECT_EQ(s.text(1, 21, 8), "  120.00");
    // The top row (underlying 80) across the volatilities, each the option
    // priced alone less its value at the current point.
    const double cost = reference_call(100.0, 0.20);
    for (int j = 0; j < 9; ++j) {
        const double vol = 0.10 + 0.025 * j;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%8.2f", reference_call(80.0, vol) - cost);
        EXPECT_EQ(grid_cell(s, 0, j), expected) << j;
    }
}

TEST(ScenarioGrid, TabGivesTheDaysAndPlusMinusTheSteps)
{
    {
        TestEnv env;
        const ScreenModel s = run_with(env, "S\t");
        EXPECT_EQ(s.text(9, 3, 8), "     90d");
        EXPECT_EQ(s.text(9 + 64, 3, 8), "      1d");
        EXPECT_EQ(grid_cell(s, 4, 0), "    0.00");
        EXPECT_EQ(s.background(9, 13), 46);
        // One day left at the current underlying: nearly all of the value gone.
        EXPECT_LT(std::stod(grid_cell(s, 4, 8)), -3.5);
    }
    {
        TestEnv env;
        const ScreenModel s = run_with(env, "S+");
        EXPECT_EQ(s.text(1, 5, 8), "   60.00");
        EXPECT_EQ(s.text(9, 3, 8), "   0.00%");
        EXPECT_EQ(grid_cell(s, 4, 0), "       -");  // no volatility: no price
    }
    {
        TestEnv env;
        run_with(env, "S---");
        EXPECT_EQ(env.bells(), 1);  // two steps down reach the smallest
    }
}

}  // namespace
