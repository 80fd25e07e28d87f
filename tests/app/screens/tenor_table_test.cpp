/*
 * Checks the table of eleven tenor dates as it appears on the screen, then the key loop that runs
 * around it. The tests put a value date in the shared state cs, prepare the tenors with
 * init_tenor_months, draw, and read the rows back by position through a ScreenModel. The key loop
 * tests feed keys first and look at what is left on the screen and in cs afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/dates/date_arith.h"
#include "screen/keyboard.h"
#include "app/screens/tenor_table.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

void set_value_date(int y, int m, int d)
{
    cs.value_year = y;
    cs.value_month = m;
    cs.value_day = d;
}

TEST(TenorTable, ElevenTenorsFromTuesday11May1999)
{
    TestEnv env;
    init_tenor_months();
    set_value_date(1999, 5, 11);
    draw_tenor_dates();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 2, 47), "+-[Money/SWAP]------[Date]-------[Days]-------+");
    const char* rows[11] = {
        "|  1M:   Date: 1999/06/11 :Fri  (   31 days ) ",
        "|  3M:   Date: 1999/08/11 :Wed  (   92 days ) ",
        "|  6M:   Date: 1999/11/11 :Thu  (  184 days ) ",
        "|  9M:   Date: 2000/02/11 :Fri  (  276 days ) ",
        "| 12M:   Date: 2000/05/11 :Thu  (  366 days ) ",
        "|  2Y:   Date: 2001/05/11 :Fri  (  731 days ) ",
        "|  3Y:   Date: 2002/05/13 :Mon  ( 1098 days ) ",  // 11 May 2002 is a Saturday
        "|  4Y:   Date: 2003/05/12 :Mon  ( 1462 days ) ",  // a Sunday
        "|  5Y:   Date: 2004/05/11 :Tue  ( 1827 days ) ",
        "|  7Y:   Date: 2006/05/11 :Thu  ( 2557 days ) ",
        "| 10Y:   Date: 2009/05/11 :Mon  ( 3653 days ) ",
    };
    // Tenor i is on row 3 + i, below the title on row 2. Weekend moves count in the days: 3Y is
    // 1096 days to the Saturday plus 2, so 1098.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(s.plain(1, 3 + i, 46), rows[i]) << i;
}

TEST(TenorTable, MonthEndValueDateRollsToMonthEnds)
{
    TestEnv env;
    init_tenor_months();
    set_value_date(1999, 4, 30);
    draw_tenor_dates();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 3, 46), "|  1M:   Date: 1999/05/31 :Mon  (   31 days ) ");
    // 31 July 1999 is a Saturday and the Monday after it is in August, so the last weekday of
    // July, Friday the 30th, is expected: 31 + 30 + 30 = 91 days.
    EXPECT_EQ(s.plain(1, 4, 46), "|  3M:   Date: 1999/07/30 :Fri  (   91 days ) ");
}

TEST(TenorTable, ListedHolidayMovesTheTenorDate)
{
    TestEnv env;
    init_tenor_months();
    cs.holidays.count = 1;
    // An entry with year 0 still applies to 1999. Friday 11 June is then closed, and the weekend
    // behind it pushes the date to Monday the 14th, 31 + 3 = 34 days.
    cs.holidays.year[0] = 0;
    cs.holidays.month[0] = 6;
    cs.holidays.day[0] = 11;
    set_value_date(1999, 5, 11);
    draw_tenor_dates();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 3, 46), "|  1M:   Date: 1999/06/14 :Mon  (   34 days ) ");
}

TEST(TenorTable, KeyLoopTogglesHelpAndRedrawsTheLeftFrameOnLeaving)
{
    TestEnv env;
    init_tenor_months();
    set_value_date(1999, 5, 11);
    cs.from_main_menu = 1;
    env.plat.type("hAbhxm");
    EXPECT_FALSE(env.run([] { run_swap_screen(); }));
    EXPECT_EQ(cs.help_mode, 2);  // "x" turned it on again after the last toggle
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(7, 8, 35), " [ Finacial Calendar & Calculator] ");
    EXPECT_EQ(s.plain(57, 14, 23), " (Q)uit to Prev.Screen]");

    // A fresh environment for each key shows that it ends the loop by itself, without touching the
    // help mode.
    for (int key : {int(key_esc), int(key_esc_char), int('Q'), int('q'), int('M')}) {
        TestEnv again;
        again.plat.press(key);
        EXPECT_FALSE(again.run([] { run_swap_screen(); })) << key;
        EXPECT_EQ(cs.help_mode, 0);
    }
}

TEST(TenorTable, FromTheOptionScreenLeavesTheOptionLayout)
{
    TestEnv env;
    init_tenor_months();
    set_value_date(1999, 5, 11);
    cs.from_main_menu = 0;
    env.plat.type("q");
    EXPECT_FALSE(env.run([] { run_swap_screen(); }));
    ScreenModel s = env.screen();
    // Columns 17 and 32 hold the bars between the label, Main and Sub columns of the option table.
    EXPECT_EQ(s.plain(17, 5, 1), "|");
    EXPECT_EQ(s.plain(32, 5, 1), "|");
}

}  // namespace
