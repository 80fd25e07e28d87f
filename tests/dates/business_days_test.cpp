/*
 * Checks the date code against dates worked out by hand: printing a serial in seven styles,
 * stepping a day, finding spot and expiry dates, adding months and finding a month's expiry day.
 * The functions under test share the global cs. A test puts the term, the start date or the
 * holiday table there, calls the function, then compares the returned serial or day, or the value
 * and expiry fields of cs. Each test builds its TestEnv before it touches cs, and printed text is
 * collected in that environment's plat.output.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "dates/value_date.h"
#include "dates/date_arith.h"
#include "dates/date_display.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// Fills the holiday table with every-year MMDD entries.
void list_holidays(std::initializer_list<int> mmdd)
{
    // Setting the count back to 0 makes a new list replace the earlier one instead of adding to
    // it.
    cs.holidays.count = 0;
    for (int v : mmdd) {
        int i = cs.holidays.count++;
        // Year 0 makes the entry hold in every year; 429 splits into month 4 and day 29.
        cs.holidays.year[i] = 0;
        cs.holidays.month[i] = static_cast<int16_t>(v / 100);
        cs.holidays.day[i] = static_cast<int16_t>(v % 100);
    }
}

std::string shown(double serial, int style)
{
    // A new environment for each call, so the returned text is that of one print_date alone.
    TestEnv env;
    print_date(serial, style);
    return env.plat.output;
}

TEST(DatePrint, EveryStyle)
{
    const double friday = date_to_serial(1999, 5, 7);
    const char* fri[7] = {"1999/05/07 :Fri  ", "1999/05/07 :Fri", "99/05/07 :Fri  ", "99/05/07 :Fri ",
                          "1999/05/07:",       "1999/05/07",      "990507 Fri"};
    for (int style = 0; style < 7; ++style) EXPECT_EQ(shown(friday, style), fri[style]) << style;

    const double saturday = friday + 1;
    // Styles 0, 2 and 4 mark a day that is no business day with a star: the first two in their
    // last column, blank on Friday, style 4 in place of its colon. The other styles look the same
    // on both days.
    const char* sat[7] = {"1999/05/08 :Sat *", "1999/05/08 :Sat", "99/05/08 :Sat *", "99/05/08 :Sat ",
                          "1999/05/08*",       "1999/05/08",      "990508 Sat"};
    for (int style = 0; style < 7; ++style) EXPECT_EQ(shown(saturday, style), sat[style]) << style;

    // Style 2 pads the two-digit year 0 with a space, style 6 with a zero.
    EXPECT_EQ(shown(date_to_serial(2000, 1, 5), 2), " 0/01/05 :Wed  ");
    EXPECT_EQ(shown(date_to_serial(2000, 1, 5), 6), "000105 Wed");
    // A style outside 0 to 6 prints nothing.
    EXPECT_EQ(shown(friday, 7), "");
    EXPECT_EQ(shown(friday, -1), "");
}

TEST(DatePrint, ZeroIsTheEmptyDate)
{
    EXPECT_EQ(shown(0.0, 0), "   0/00/00 :Wed  ");
    EXPECT_EQ(shown(0.0, 4), "0000/00/00:");
    EXPECT_EQ(shown(0.0, 5), "0000/00/00");
    // A fractional serial shows its whole day; a serial that is no date shows empty.
    EXPECT_EQ(shown(date_to_serial(1999, 5, 7) + 0.5, 4), "1999/05/07:");
    EXPECT_EQ(shown(1e12, 4), "0000/00/00:");
}

TEST(DatePrint, ListedHolidayIsMarked)
{
    TestEnv env;
    list_holidays({505});
    // Both prints go to one environment, so the expected text is the two run together.
    print_date(date_to_serial(1999, 5, 5), 4);
    print_date(date_to_serial(1999, 5, 5), 0);
    EXPECT_EQ(env.plat.output, "1999/05/05*1999/05/05 :Wed *");
}

struct Triple {
    int y, m, d;
};

TEST(AdvanceOneDay, CrossesMonthAndYearEnds)
{
    // Pairs of a date and the day after it. The step is by calendar: Friday 7 May gives Saturday
    // the 8th.
    const Triple cases[][2] = {
        {{2000, 2, 28}, {2000, 2, 29}}, {{2000, 2, 29}, {2000, 3, 1}}, {{1999, 2, 28}, {1999, 3, 1}},
        {{2000, 3, 31}, {2000, 4, 1}},  {{1999, 12, 31}, {2000, 1, 1}}, {{1999, 5, 7}, {1999, 5, 8}},
        {{1999, 0, 0}, {1999, 1, 1}},   // month 0 of a typed date
    };
    for (const auto& c : cases) {
        TestEnv env;
        cs.value_year = c[0].y;
        cs.value_month = c[0].m;
        cs.value_day = c[0].d;
        advance_one_day();
        EXPECT_EQ(cs.value_year, c[1].y) << c[0].y << "-" << c[0].m << "-" << c[0].d;
        EXPECT_EQ(cs.value_month, c[1].m) << c[0].y << "-" << c[0].m << "-" << c[0].d;
        EXPECT_EQ(cs.value_day, c[1].d) << c[0].y << "-" << c[0].m << "-" << c[0].d;
    }
}

TEST(SpotDate, SecondBusinessDayAfterToday)
{
    TestEnv env;
    cs.calc_term_days = 30;
    // Monday the 10th is the first business day and Tuesday the 11th the second. The expiry is 30
    // calendar days after the 11th: 10 June.
    add_business_days(1999, 5, 7, 2);  // Friday
    EXPECT_EQ(cs.value_year, 1999);
    EXPECT_EQ(cs.value_month, 5);
    EXPECT_EQ(cs.value_day, 11);
    EXPECT_EQ(cs.expiry_year, 1999);
    EXPECT_EQ(cs.expiry_month, 6);
    EXPECT_EQ(cs.expiry_day, 10);

    add_business_days(1999, 5, 8, 2);  // Saturday
    EXPECT_EQ(cs.value_day, 11);

    list_holidays({429, 503, 504, 505});
    // Friday 30 April counts as the first day; the weekend and the listed 3rd to 5th are passed
    // over, so the second is 6 May.
    add_business_days(1999, 4, 29, 2);  // Thursday, a holiday itself
    EXPECT_EQ(cs.value_month, 5);
    EXPECT_EQ(cs.value_day, 6);

    add_business_days(1999, 12, 30, 2);  // across the year end
    EXPECT_EQ(cs.value_year, 2000);
    EXPECT_EQ(cs.value_month, 1);
    EXPECT_EQ(cs.value_day, 3);
}

TEST(SpotDate, HugeTermGivesTheEmptyExpiryDate)
{
    TestEnv env;
    // The term takes the expiry beyond the dates the code can express: its three fields become 0
    // while the value date stays good.
    cs.calc_term_days = 99999999;
    add_business_days(1999, 5, 7, 2);
    EXPECT_EQ(cs.value_day, 11);
    EXPECT_EQ(cs.expiry_year, 0);
    EXPECT_EQ(cs.expiry_month, 0);
    EXPECT_EQ(cs.expiry_day, 0);
}

struct MonthCase {
    Triple from;
    int k;
    Triple to;
};

TEST(AddMonthsRolled, EndOfMonthAndModifiedFollowing)
{
    const MonthCase cases[] = {
        {{1999, 5, 11}, 1, {1999, 6, 11}},   {{1999, 5, 11}, 3, {1999, 8, 11}},
        {{1999, 5, 11}, 12, {2000, 5, 11}},  {{1999, 5, 11}, 24, {2001, 5, 11}},
        {{1999, 5, 11}, 120, {2009, 5, 11}},
        {{1999, 1, 29}, 1, {1999, 2, 26}},   // 29 February 1999 does not exist
        {{1999, 4, 30}, 1, {1999, 5, 31}},   // month end: last business day
        {{1999, 4, 30}, 3, {1999, 7, 30}},   // 31 July 1999 is a Saturday
        {{1999, 4, 16}, 1, {1999, 5, 17}},   // a Sunday moves to the Monday
        {{2000, 3, 30}, 1, {2000, 4, 28}},   // ... unless that is in the next month
        {{1999, 5, 8}, 0, {1999, 5, 10}},    // 0 months: the date itself, rolled
        {{1999, 10, 31}, 0, {1999, 10, 29}}, // a month end rolls back
        {{1999, 12, 15}, 1, {2000, 1, 17}},  // across the year end
        {{2000, 1, 31}, 1, {2000, 2, 29}},   // leap day
        {{1999, 2, 28}, 12, {2000, 2, 29}},  // month end to the leap day
        {{2000, 2, 29}, 12, {2001, 2, 28}},
        {{2000, 2, 28}, 12, {2001, 2, 28}},
        {{1999, 11, 30}, 3, {2000, 2, 29}},
    };
    for (const auto& c : cases) {
        TestEnv env;
        // The expected date goes through date_to_serial, as the function returns a serial.
        EXPECT_EQ(add_months_rolled(c.from.y, c.from.m, c.from.d, c.k),
                  date_to_serial(c.to.y, c.to.m, c.to.d))
            << c.from.y << "-" << c.from.m << "-" << c.from.d << " + " << c.k;
    }
}

TEST(AddMonthsRolled, ListedHolidayMovesTheDate)
{
    TestEnv env;
    list_holidays({505});
    EXPECT_EQ(add_months_rolled(1999, 4, 5, 1), date_to_serial(1999, 5, 6));
}

TEST(AddMonthsRolled, MonthOfHolidaysEndsInsideTheMonth)
{
    TestEnv env;
    cs.holidays.count = 0;
    for (int d = 1; d <= 31; ++d) {
        int i = cs.holidays.count++;
        cs.holidays.year[i] = 0;
        cs.holidays.month[i] = 5;
        cs.holidays.day[i] = static_cast<int16_t>(d);
    }
    // With all of May listed there is no business day to find: the search back from the month end
    // stops at the 1st, and the one from 10 May also ends there instead of leaving the month.
    EXPECT_EQ(add_months_rolled(1999, 4, 30, 1), date_to_serial(1999, 5, 1));
    EXPECT_EQ(add_months_rolled(1999, 4, 10, 1), date_to_serial(1999, 5, 1));
    // These two search forward only, so they stop at the last day of the month.
    EXPECT_EQ(second_friday_rolled(1999, 5), 31);
    EXPECT_EQ(third_wednesday_rolled(1999, 5), 31);
    cs.calc_term_days = 0;
    add_business_days(1999, 4, 29, 2);  // the spot date leaves the month behind
    EXPECT_EQ(cs.value_month, 6);
    EXPECT_EQ(cs.value_day, 1);
}

TEST(ExpiryDay, ByMarket)
{
    TestEnv env;
    EXPECT_EQ(second_friday_rolled(1999, 1), 8);
    EXPECT_EQ(third_wednesday_rolled(1999, 9), 15);
    EXPECT_EQ(second_friday_rolled(1999, 5), 14);
    // The last argument picks the rule: 0 and 1 give the second Friday, 2 the last calendar day, 3
    // the third Wednesday.
    EXPECT_EQ(expiry_day_of_month(1999, 5, 0), 14);
    EXPECT_EQ(expiry_day_of_month(1999, 5, 1), 14);
    EXPECT_EQ(expiry_day_of_month(1999, 7, 2), 31);  // a Saturday, not rolled
    EXPECT_EQ(expiry_day_of_month(2000, 2, 2), 29);
    EXPECT_EQ(expiry_day_of_month(1999, 5, 3), 19);
    list_holidays({915, 108});
    EXPECT_EQ(third_wednesday_rolled(1999, 9), 16);
    EXPECT_EQ(second_friday_rolled(1999, 1), 11);  // Friday listed, then the weekend
}

}  // namespace
