/*
 * Runs the date functions on the global state cs and compares the fields or day numbers they give.
 * The inputs that are not arguments, calc_term_days and the holiday table, must be in cs before
 * the call; results of the stepping functions are left in its value and expiry fields. Expected
 * dates are worked out from the 1999 and 2000 calendars.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/dates/date_arith.h"
#include "state/value_date.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

// The value date, expiry date and holiday lookups over the record; the
// calendar rules themselves are the engine's (business_days_test).

namespace {

// Fills the holiday table with every-year MMDD entries.
void list_holidays(std::initializer_list<int> mmdd)
{
    // Starting from zero replaces an earlier list instead of adding to it.
    cs.holidays.count = 0;
    for (int v : mmdd) {
        int i = cs.holidays.count++;
        // Year 0 makes the entry count in every year; 429 is split into month 4 and day 29.
        cs.holidays.year[i] = 0;
        cs.holidays.month[i] = static_cast<int16_t>(v / 100);
        cs.holidays.day[i] = static_cast<int16_t>(v % 100);
    }
}

struct Triple {
    int y, m, d;
};

TEST(AdvanceOneDay, CrossesMonthAndYearEnds)
{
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
    // Monday the 10th and Tuesday the 11th are the two business days; 30 calendar days after 11
    // May is 10 June.
    set_value_and_expiry_dates(1999, 5, 7, 2);  // Friday
    EXPECT_EQ(cs.value_year, 1999);
    EXPECT_EQ(cs.value_month, 5);
    EXPECT_EQ(cs.value_day, 11);
    EXPECT_EQ(cs.expiry_year, 1999);
    EXPECT_EQ(cs.expiry_month, 6);
    EXPECT_EQ(cs.expiry_day, 10);

    set_value_and_expiry_dates(1999, 5, 8, 2);  // Saturday
    EXPECT_EQ(cs.value_day, 11);

    list_holidays({429, 503, 504, 505});
    // Friday 30 April counts as the first day; the weekend and the holidays of 3 to 5 May are
    // skipped, which leaves Thursday the 6th.
    set_value_and_expiry_dates(1999, 4, 29, 2);  // Thursday, a holiday itself
    EXPECT_EQ(cs.value_month, 5);
    EXPECT_EQ(cs.value_day, 6);

    // Friday the 31st is the first day, and 1 and 2 January are a weekend.
    set_value_and_expiry_dates(1999, 12, 30, 2);  // across the year end
    EXPECT_EQ(cs.value_year, 2000);
    EXPECT_EQ(cs.value_month, 1);
    EXPECT_EQ(cs.value_day, 3);
}

TEST(SpotDate, HugeTermGivesTheEmptyExpiryDate)
{
    TestEnv env;
    cs.calc_term_days = 99999999;
    set_value_and_expiry_dates(1999, 5, 7, 2);
    // The value date is still set; only the expiry date becomes zeros.
    EXPECT_EQ(cs.value_day, 11);
    EXPECT_EQ(cs.expiry_year, 0);
    EXPECT_EQ(cs.expiry_month, 0);
    EXPECT_EQ(cs.expiry_day, 0);
}

TEST(StateCalendar, LookupsUseTheRecordsHolidayTable)
{
    TestEnv env;
    list_holidays({505, 915});
    EXPECT_EQ(is_holiday(1999, 5, 5), 1);
    // 5 May is listed as a holiday, so the result rolls to the 6th; likewise the third Wednesday,
    // 15 September, rolls to the 16th below.
    EXPECT_EQ(add_months_rolled(1999, 4, 5, 1), date_to_serial(1999, 5, 6));
    EXPECT_EQ(third_wednesday_rolled(1999, 9), 16);
    EXPECT_EQ(second_friday_rolled(1999, 5), 14);
    EXPECT_EQ(expiry_day_of_month(1999, 9, 3), 16);
}

}  // namespace
