/*
 * Checks what the term panel draws and which dates it stores in cs, without sending keys.
 * stand_alone fixes the day and puts cs into the state of the main menu's calculator; a test may
 * then change cs before it calls draw_term_panel or refresh_term_panel and reads the screen. In
 * the menu the dates are worked out from today and the term in days; on the option screen they
 * come from the rows already in cs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/dates/date_arith.h"
#include "app/panels/term_panel.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// The term calculator of the main menu on Friday 7 May 1999, no holidays.
void stand_alone(TestEnv& env, double term)
{
    env.plat.year = 1999;
    env.plat.month = 5;
    env.plat.day = 7;
    build_labels(0);
    init_field_formats();
    cs.from_main_menu = 1;
    cs.side_panel = side_panel_term;
    cs.option_screen_active = 0;
    cs.calc_term_days = term;
}

// The moon age comes from moon_age itself, so a comparison with this line checks its place and
// width, not its value.
std::string today_line()
{
    char text[32];
    std::snprintf(text, sizeof text, " Today (%3.0f)  1999/05/07 :Fri  ", moon_age(1999, 5, 7));
    return text;
}

// With no holidays the start is two working days after Friday 7 May: Monday 10, then Tuesday 11.
// Thirty days on, 20 in May and 10 in June, give 10 June. Weekday 5 is Friday.
TEST(TermPanel, StandAloneOnFriday7May1999)
{
    TestEnv env;
    stand_alone(env, 30);
    draw_term_panel();
    ScreenModel s = env.screen();

    EXPECT_EQ(s.plain(48, 2, 33), "+-[ Term/Basis Calc /360 ]------+");
    EXPECT_EQ(s.plain(49, 3, 31), "(Barrier Price)=       0.0000  ");
    EXPECT_EQ(s.plain(49, 6, 31), " Start   Date  =  1999/05/11:  ");
    EXPECT_EQ(s.plain(49, 7, 31), " Expiry  Date  =  1999/06/10:  ");
    EXPECT_EQ(s.plain(49, 8, 31), std::string(31, '-'));
    EXPECT_EQ(s.plain(49, 9, 31), " Term ( Days ) =           30  ");
    EXPECT_EQ(s.plain(49, 10, 31), std::string(31, '-'));
    EXPECT_EQ(s.plain(49, 11, 31), today_line());
    EXPECT_EQ(s.plain(49, 12, 31), " Start  Date  1999/05/11 :Tue  ");
    EXPECT_EQ(s.plain(49, 13, 31), " Expiry Date  1999/06/10 :Thu  ");

    EXPECT_EQ(cs.today_year, 1999);
    EXPECT_EQ(cs.today_weekday, 5);
    EXPECT_EQ(cs.extra_rows[3], date_to_serial(1999, 5, 11));
    EXPECT_EQ(cs.extra_rows[4], date_to_serial(1999, 6, 10));
    EXPECT_EQ(cs.expiry_month, 6);
    EXPECT_EQ(cs.expiry_day, 10);
    // Without CAL no calendar is drawn.
    EXPECT_EQ(s.plain(31, 15, 20), std::string(20, ' '));
}

TEST(TermPanel, RefreshReturnsToTheSpotDateAndDrawsTheCalendarMonths)
{
    TestEnv env;
    stand_alone(env, 92);
    cs.YRS = 365;
    cs.CAL = 1;
    cs.extra_rows[3] = date_to_serial(1999, 5, 20);  // an earlier typed start
    draw_term_panel();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(48, 2, 33), "+-[ Term/Basis Calc /365 ]------+");
    EXPECT_EQ(s.plain(49, 6, 31), " Start   Date  =  1999/05/11:  ");
    EXPECT_EQ(s.plain(49, 7, 31), " Expiry  Date  =  1999/08/11:  ");
    EXPECT_EQ(s.plain(31, 15, 20), "[Start = 1999/05/11]");
    EXPECT_EQ(s.plain(56, 15, 20), "[Expiry= 1999/08/11]");
    EXPECT_EQ(s.plain(60, 23, 13), "(   92 days )");

    // On a palmtop the calendar stays away.
    TestEnv palm;
    // The second environment needs its own set-up before the flags are changed. A palmtop calendar
    // would begin in row 2 instead of 15, so row 2 is the one that must be blank.
    stand_alone(palm, 92);
    cs.CAL = 1;
    cs.hp_palmtop = 2;
    refresh_term_panel();
    EXPECT_EQ(palm.screen().plain(31, 2, 20), std::string(20, ' '));
}

// Four days from Tuesday 11 May end on Saturday 15 May: the colon after the date becomes an
// asterisk, and the weekday line gets one too.
TEST(TermPanel, SaturdayExpiryIsMarked)
{
    TestEnv env;
    stand_alone(env, 4);
    draw_term_panel();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(49, 7, 31), " Expiry  Date  =  1999/05/15*  ");
    EXPECT_EQ(s.plain(49, 13, 31), " Expiry Date  1999/05/15 :Sat *");
}

TEST(TermPanel, OptionScreenShowsTheColumnTerm)
{
    TestEnv env;
    stand_alone(env, 30);
    cs.from_main_menu = 0;
    cs.option_screen_active = 1;
    cs.calc_column = 1;
    cs.option_param[1][item_term] = 30;
    cs.extra_rows[3] = date_to_serial(1999, 5, 11);
    cs.extra_rows[4] = date_to_serial(1999, 6, 10);
    cs.extra_rows[5] = 50;
    cs.value_year = 1999;
    cs.value_month = 5;
    cs.value_day = 11;
    cs.today_year = 1999;
    cs.today_month = 5;
    cs.today_day = 7;
    draw_term_panel();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(49, 8, 31), " Iteration     =           50  ");
    EXPECT_EQ(s.plain(49, 12, 31), " Start  Date  1999/05/11 :Tue  ");
    EXPECT_EQ(s.plain(49, 13, 31), " Expiry Date  1999/06/10 :Thu  ");
    EXPECT_EQ(s.plain(34, 7, 11), std::string(11, ' '));  // no refresh yet

    // Cleared so that the next checks see just what the refresh draws: the term of column 1 at
    // column 34, on background 40 as it is not the field being edited.
    env.clear_output();
    refresh_term_panel();
    s = env.screen();
    EXPECT_EQ(s.plain(34, 7, 11), "         30");
    EXPECT_EQ(s.background(34, 7), 40);
    EXPECT_EQ(s.plain(49, 9, 31), std::string(31, ' '));  // no term line here
}

// The number does not fit the 11 places, so asterisks fill them. No calendar date belongs to such
// a term, so just the label of the expiry line is compared.
TEST(TermPanel, TermBeyondElevenPlacesShowsAsterisks)
{
    TestEnv env;
    stand_alone(env, 1e300);
    draw_term_panel();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(49, 9, 31), " Term ( Days ) =  ***********  ");
    EXPECT_EQ(s.plain(49, 13, 31).substr(0, 14), " Expiry Date  ");
}

}  // namespace
