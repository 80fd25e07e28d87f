/*
 * Checks the calendar months drawn from the dates in cs. draw_calendar(1) shows the current month
 * and the next two with their expiry days, which depend on cs.DSP; draw_calendar(0) shows the
 * months of today, start and expiry. The tests that check dates call set_today first, since the
 * highlighted day and the day counts start from it. run_calendar_screen adds a key loop, and on
 * the palmtop the calendar begins in row 2 instead of 15.
 */
#include <gtest/gtest.h>

#include "app/screens/calendar.h"
#include "engine/dates/date_arith.h"
#include "screen/keyboard.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// The weekday is derived from the date, so the four fields cannot disagree.
void set_today(int y, int m, int d)
{
    cs.today_year = y;
    cs.today_month = m;
    cs.today_day = d;
    cs.today_weekday = day_of_week(y, m, d);
}

// Friday 7 May 1999, stock index options, no holidays: the three-month view.
TEST(CalendarScreen, ThreeMonthViewOfFriday7May1999)
{
    TestEnv env;
    set_today(1999, 5, 7);
    // With 0 the expiry is the second Friday of the month: 14 May, 11 June and 9 July.
    cs.DSP = 0;
    draw_calendar(1);
    ScreenModel s = env.screen();

    EXPECT_EQ(s.row_text(15),
              "+----[Today = 1999/05/07]-----[    Jun / 1999    ]-----[    Jul / 1999    ]----+");
    EXPECT_EQ(s.plain(6, 15, 20), "[Today = 1999/05/07]");
    EXPECT_EQ(s.plain(31, 15, 20), "[    Jun / 1999    ]");
    EXPECT_EQ(s.plain(56, 15, 20), "[    Jul / 1999    ]");
    for (int col : {6, 31, 56}) EXPECT_EQ(s.plain(col, 16, 20), "Sn Mn Tu Wd Th Fr St");

    // May 1999 starts on a Saturday and fills six rows.
    EXPECT_EQ(s.plain(6, 17, 21), std::string(18, ' ') + " * ");
    EXPECT_EQ(s.plain(6, 18, 21), " * 03 04 05 06 07  * ");
    // The brackets replace the blanks around 14, so the row keeps its width and the columns stay
    // in line.
    EXPECT_EQ(s.plain(6, 19, 21), " * 10 11 12 13(14) * ");
    EXPECT_EQ(s.plain(6, 20, 21), " * 17 18 19 20 21  * ");
    EXPECT_EQ(s.plain(6, 21, 21), " * 24 25 26 27 28  * ");
    EXPECT_EQ(s.plain(6, 22, 21), " * 31" + std::string(16, ' '));
    // June and July: no brackets, weekends as " *".
    EXPECT_EQ(s.plain(31, 18, 21), " * 07 08 09 10 11  * ");
    EXPECT_EQ(s.plain(56, 18, 21), " * 05 06 07 08 09  * ");

    // Highlighted days: today in green, the expiry days in yellow and red.
    EXPECT_EQ(s.background(21, 18), 42);
    // A day's cell starts at the month's left column plus 3 for each weekday after Sunday: Friday
    // is 6 + 15 = 21, and 46 and 71 in the other months. Just the two digit cells are coloured;
    // the blanks beside them stay 40.
    EXPECT_EQ(s.background(22, 18), 42);
    EXPECT_EQ(s.foreground(21, 18), 30);
    EXPECT_EQ(s.background(23, 18), 40);
    EXPECT_EQ(s.background(18, 18), 40);
    EXPECT_EQ(s.background(46, 18), 43);
    EXPECT_EQ(s.background(47, 18), 43);
    EXPECT_EQ(s.background(71, 18), 41);
    EXPECT_EQ(s.background(72, 18), 41);
    EXPECT_EQ(s.background(73, 18), 40);

    // Day counts on the bottom edge.
    EXPECT_EQ(s.plain(10, 23, 13), "(    7 days )");
    // Counted from 7 May, which leaves 24 days in May: 24 + 11 = 35 to 11 June, and 24 + 30 + 9 =
    // 63 to 9 July.
    EXPECT_EQ(s.plain(35, 23, 13), "(   35 days )");
    EXPECT_EQ(s.plain(60, 23, 13), "(   63 days )");
    EXPECT_EQ(s.plain(1, 23, 9), "+--------");
}

// On the 14th the count would be 0 and on the 20th the expiry is past; both days must leave the
// edge dashed and the 14 without brackets.
TEST(CalendarScreen, NoBracketsOrCountOnAndAfterTheExpiryDay)
{
    for (int day : {14, 20}) {
        TestEnv env;
        set_today(1999, 5, day);
        draw_calendar(1);
        ScreenModel s = env.screen();
        EXPECT_EQ(s.plain(6, 19, 21), " * 10 11 12 13 14  * ") << day;
        EXPECT_EQ(s.plain(10, 23, 13), std::string(13, '-')) << day;
    }
}

// A last day on a weekend is not moved to a working day: the count for July runs to Saturday 31,
// 24 + 30 + 31 = 85 days.
TEST(CalendarScreen, BondExpiryIsTheMonthsLastDayEvenOnAWeekend)
{
    TestEnv env;
    set_today(1999, 5, 7);
    cs.DSP = 2;
    draw_calendar(1);
    ScreenModel s = env.screen();
    // July 1999 ends on a Saturday: the highlighted cell shows " *".
    EXPECT_EQ(s.plain(56 + 3 * 6, 21, 2), " *");
    EXPECT_EQ(s.background(56 + 3 * 6, 21), 41);
    EXPECT_EQ(s.background(56 + 3 * 6 + 1, 21), 41);
    EXPECT_EQ(s.plain(60, 23, 13), "(   85 days )");
    // May ends on Monday 31: brackets around it.
    EXPECT_EQ(s.plain(6, 22, 6), " *(31)");
    EXPECT_EQ(s.plain(10, 23, 13), "(   24 days )");
}

// Sunday 31 October is the first cell of the last row, so its opening bracket has no room there
// and goes to the end of the row above, while the closing one follows the day.
TEST(CalendarScreen, BracketAcrossTheRowEnd)
{
    TestEnv env;
    set_today(1999, 10, 8);  // October 1999 ends on a Sunday
    cs.DSP = 2;
    draw_calendar(1);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(6, 21, 21), " * 25 26 27 28 29  *(");
    EXPECT_EQ(s.plain(6, 22, 3), " *)");
    EXPECT_EQ(s.plain(10, 23, 13), "(   23 days )");
}

TEST(CalendarScreen, DatesViewShowsTodayStartAndExpiry)
{
    TestEnv env;
    set_today(1999, 5, 7);
    cs.value_year = 1999;
    cs.value_month = 5;
    cs.value_day = 11;
    cs.extra_rows[3] = date_to_serial(1999, 5, 11);
    cs.extra_rows[4] = date_to_serial(1999, 6, 10);
    cs.bond_rows[3] = date_to_serial(1999, 8, 2);
    cs.bond_rows[4] = date_to_serial(2009, 3, 20);
    draw_calendar(0);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(6, 15, 20), "[Today = 1999/05/07]");
    EXPECT_EQ(s.plain(31, 15, 20), "[Start = 1999/05/11]");
    EXPECT_EQ(s.plain(56, 15, 20), "[Expiry= 1999/06/10]");
    EXPECT_EQ(s.plain(6, 19, 21), " * 10 11 12 13(14) * ");
    EXPECT_EQ(s.background(37, 19), 43);     // 11 May
    // 10 June is a Thursday, so its cell starts 4 x 3 = 12 columns into the third month.
    EXPECT_EQ(s.background(56 + 12, 18), 41);  // 10 June
    EXPECT_EQ(s.plain(35, 23, 13), "(    4 days )");   // from today
    EXPECT_EQ(s.plain(60, 23, 13), "(   30 days )");   // from the value date

    // The bond panel shows settlement and maturity under the same labels.
    env.clear_output();
    // The panel shown selects the source of the two dates: bond_rows 3 and 4 now take the place of
    // extra_rows 3 and 4.
    cs.side_panel = side_panel_bond;
    draw_calendar(0);
    s = env.screen();
    EXPECT_EQ(s.plain(31, 15, 20), "[Start = 1999/08/02]");
    EXPECT_EQ(s.plain(56, 15, 20), "[Expiry= 2009/03/20]");
}

// A start before today gets dashes instead of a negative count. A value that is no date shows as
// zeros, also without a count, and the bottom edge must still be exactly 80 cells wide.
TEST(CalendarScreen, OldStartDateShowsNoCount)
{
    TestEnv env;
    set_today(1999, 5, 7);
    cs.extra_rows[3] = date_to_serial(1999, 4, 1);
    cs.extra_rows[4] = 1e300;  // a stored value that is no date
    draw_calendar(0);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(31, 15, 20), "[Start = 1999/04/01]");
    EXPECT_EQ(s.plain(35, 23, 13), std::string(13, '-'));
    EXPECT_EQ(s.plain(56, 15, 20), "[Expiry= 0000/00/00]");
    EXPECT_EQ(s.plain(60, 23, 13), std::string(13, '-'));
    EXPECT_EQ(s.row_text(23).size(), 80u);
}

TEST(CalendarScreen, PalmtopScreenLoopLeavesOnItsKeys)
{
    TestEnv env;
    cs.hp_palmtop = 2;
    set_today(1999, 5, 7);
    env.plat.press(key_f1);
    env.plat.type("c");
    // False means that the loop returned on the c; it would be true if the keys had run out. F1
    // did not end the loop but turned the help on.
    EXPECT_FALSE(env.run([] { run_calendar_screen(); }));
    EXPECT_EQ(cs.help_mode, 2);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(6, 2, 20), "[Today = 1999/05/07]");
    EXPECT_EQ(s.plain(1, 10, 5), "+----");

    for (int key : {int(key_esc), int(key_esc_char), int('C'), int('Q'), int('q')}) {
        TestEnv again;
        again.plat.press(key);
        EXPECT_FALSE(again.run([] { run_calendar_screen(); })) << key;
        EXPECT_EQ(cs.help_mode, 0);
    }
}

}  // namespace
