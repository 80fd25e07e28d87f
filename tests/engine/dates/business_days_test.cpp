/*
 * Checks stepping through the calendar by days, business days and months, and finding the expiry
 * day of a month. The functions take a holiday table, built here in memory, and weekends count as
 * holidays even when that table is empty. Stepping by business days may run into later months,
 * while rolling a month date or an expiry day stays inside its month. Results come back in three
 * forms: a DayDate, a serial, or a bare day of the month.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/dates/business_days.h"
#include "engine/dates/date_arith.h"

namespace {

// A holiday table of every-year MMDD entries.
HolidayTable listed(std::initializer_list<int> mmdd)
{
    // Zero-initialising matters: count starts at 0 and serves as the index of the next free entry.
    // The list must fit into HolidayTable::capacity.
    HolidayTable table{};
    for (int v : mmdd) {
        int i = table.count++;
        // Year 0 marks an entry that holds in every year; 429 then splits into month 429 / 100 = 4
        // and day 429 % 100 = 29.
        table.year[i] = 0;
        table.month[i] = static_cast<int16_t>(v / 100);
        table.day[i] = static_cast<int16_t>(v % 100);
    }
    return table;
}

struct Triple {
    int y, m, d;
};

TEST(NextCalendarDay, CrossesMonthAndYearEnds)
{
    const Triple cases[][2] = {
        {{2000, 2, 28}, {2000, 2, 29}}, {{2000, 2, 29}, {2000, 3, 1}}, {{1999, 2, 28}, {1999, 3, 1}},
        {{2000, 3, 31}, {2000, 4, 1}},  {{1999, 12, 31}, {2000, 1, 1}}, {{1999, 5, 7}, {1999, 5, 8}},
        {{1999, 0, 0}, {1999, 1, 1}},   // month 0 of a typed date
    };
    for (const auto& c : cases) {
        const DayDate next = next_calendar_day(DayDate{c[0].y, c[0].m, c[0].d});
        EXPECT_EQ(next.year, c[1].y) << c[0].y << "-" << c[0].m << "-" << c[0].d;
        EXPECT_EQ(next.month, c[1].m) << c[0].y << "-" << c[0].m << "-" << c[0].d;
        EXPECT_EQ(next.day, c[1].d) << c[0].y << "-" << c[0].m << "-" << c[0].d;
    }
}

TEST(AddBusinessDays, SecondBusinessDayAfterADate)
{
    // The starting day is not counted, whether it is a business day or not. From Thursday 29 April
    // 1999 the first business day is Friday the 30th; the weekend and the listed 3rd to 5th are
    // skipped, so the second is 6 May.
    const struct {
        HolidayTable table;
        Triple from, to;
    } cases[] = {
        {HolidayTable{}, {1999, 5, 7}, {1999, 5, 11}},              // Friday
        {HolidayTable{}, {1999, 5, 8}, {1999, 5, 11}},              // Saturday
        {listed({429, 503, 504, 505}), {1999, 4, 29}, {1999, 5, 6}},  // a holiday itself
        {listed({429, 503, 504, 505}), {1999, 12, 30}, {2000, 1, 3}}, // across the year end
    };
    for (const auto& c : cases) {
        const DayDate spot = add_business_days(c.table, DayDate{c.from.y, c.from.m, c.from.d}, 2);
        EXPECT_EQ(spot.year, c.to.y) << c.from.m << "-" << c.from.d;
        EXPECT_EQ(spot.month, c.to.m) << c.from.m << "-" << c.from.d;
        EXPECT_EQ(spot.day, c.to.d) << c.from.m << "-" << c.from.d;
    }
}

struct MonthCase {
    Triple from;
    int k;
    Triple to;
};

TEST(AddMonthsRolled, EndOfMonthAndModifiedFollowing)
{
    // A start on the last calendar day of its month lands on the last business day of the target
    // month. Other days keep their number, cut to the month's length, then roll forward, or back
    // if that would leave the month. So 29 January 1999 becomes Sunday 28 February, Monday is
    // already March, and the result is Friday the 26th.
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
    const HolidayTable table{};
    for (const auto& c : cases) {
        EXPECT_EQ(add_months_rolled(table, c.from.y, c.from.m, c.from.d, c.k),
                  date_to_serial(c.to.y, c.to.m, c.to.d))
            << c.from.y << "-" << c.from.m << "-" << c.from.d << " + " << c.k;
    }
}

TEST(AddMonthsRolled, ListedHolidayMovesTheDate)
{
    // 5 May 1999 is a Wednesday, so it is the table entry and not a weekend that moves the date to
    // the 6th.
    const HolidayTable table = listed({505});
    EXPECT_EQ(add_months_rolled(table, 1999, 4, 5, 1), date_to_serial(1999, 5, 6));
}

TEST(AddMonthsRolled, MonthOfHolidaysEndsInsideTheMonth)
{
    HolidayTable table{};
    // With all of May listed no search inside the month can succeed, which tests that the searches
    // end.
    for (int d = 1; d <= 31; ++d) {
        int i = table.count++;
        table.year[i] = 0;
        table.month[i] = 5;
        table.day[i] = static_cast<int16_t>(d);
    }
    // Rolling back stops at the 1st even though that day is a holiday too. The second call first
    // runs forward from the 10th to the month's end and then turns back.
    EXPECT_EQ(add_months_rolled(table, 1999, 4, 30, 1), date_to_serial(1999, 5, 1));
    EXPECT_EQ(add_months_rolled(table, 1999, 4, 10, 1), date_to_serial(1999, 5, 1));
    // Expiry days roll forward without turning back, so they stop at the last day of the month.
    EXPECT_EQ(second_friday_rolled(table, 1999, 5), 31);
    EXPECT_EQ(third_wednesday_rolled(table, 1999, 5), 31);
    // Friday 30 April is the first business day, and the second is Tuesday 1 June.
    const DayDate spot = add_business_days(table, DayDate{1999, 4, 29}, 2);  // the spot date leaves the month behind
    EXPECT_EQ(spot.month, 6);
    EXPECT_EQ(spot.day, 1);
}

TEST(ExpiryDay, ByMarket)
{
    HolidayTable table{};
    EXPECT_EQ(second_friday_rolled(table, 1999, 1), 8);
    EXPECT_EQ(third_wednesday_rolled(table, 1999, 9), 15);
    EXPECT_EQ(second_friday_rolled(table, 1999, 5), 14);
    // The last argument picks the rule: 0 and 1 give the second Friday, 2 the last calendar day, 3
    // the third Wednesday.
    EXPECT_EQ(expiry_day_of_month(table, 1999, 5, 0), 14);
    EXPECT_EQ(expiry_day_of_month(table, 1999, 5, 1), 14);
    EXPECT_EQ(expiry_day_of_month(table, 1999, 7, 2), 31);  // a Saturday, not rolled
    EXPECT_EQ(expiry_day_of_month(table, 2000, 2, 2), 29);
    EXPECT_EQ(expiry_day_of_month(table, 1999, 5, 3), 19);
    table = listed({915, 108});
    EXPECT_EQ(third_wednesday_rolled(table, 1999, 9), 16);
    // Monday 11 January 1999 is itself a second Monday, but those are holidays only from 2000 on.
    EXPECT_EQ(second_friday_rolled(table, 1999, 1), 11);  // Friday listed, then the weekend
}

}  // namespace
