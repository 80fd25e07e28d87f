/*
 * Checks the date arithmetic that turns calendar dates into day serials and back, along with
 * weekdays, leap years, month lengths, moon age and names. Serial 0 is 1 January 1980, and a
 * serial may carry a fraction of a day, which the way back ignores. The two directions are first
 * tested on chosen values and then against each other over a long run of days. Input outside the
 * supported range gives a fixed result such as 0, the empty date or "Non".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/dates/date_arith.h"

namespace {

struct SerialCase {
    int year, month, day;
    double serial;
};

TEST(DateToSerial, CountsDaysFromFirstJanuary1980)
{
    // 2000-02-29 is 20 x 365 + 5 leap days = 7305 for the years, plus 31 for January and 28 for
    // the days before the 29th, which makes 7364. Years before 1980 give 0, the same serial as 1
    // January 1980.
    const SerialCase cases[] = {
        {1980, 1, 1, 0},       {1980, 12, 31, 365},  {1981, 1, 1, 366},
        {2000, 3, 1, 7365},    {2000, 2, 29, 7364},  {1999, 5, 7, 7066},
        {1980, 0, 0, -1},      // month 0 adds nothing, day 0 is the day before the 1st
        {1999, 0, 0, 6939},    // = 1998-12-31
        {1979, 12, 31, 0},     {1900, 6, 1, 0},      // before 1980: no date
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date_to_serial(c.year, c.month, c.day), c.serial)
            << c.year << "-" << c.month << "-" << c.day;
    }
    // 2100 is a common year: 1 March follows 28 February.
    EXPECT_EQ(date_to_serial(2100, 3, 1) - date_to_serial(2100, 2, 28), 1.0);
    // 2000 is divisible by 400 and so has the 29th in between.
    EXPECT_EQ(date_to_serial(2000, 3, 1) - date_to_serial(2000, 2, 28), 2.0);
}

struct CivilCase {
    double serial;
    int year, year2, month, day;
};

TEST(DateFromSerial, SplitsSerialIntoYearMonthDay)
{
    // The way back reaches a year further than date_to_serial: -1 to -365 are the days of 1979.
    // The second year field is the year modulo 100, so 2000 gives 0.
    const CivilCase cases[] = {
        {0, 1980, 80, 1, 1},      {365, 1980, 80, 12, 31},  {366, 1981, 81, 1, 1},
        {7364, 2000, 0, 2, 29},   {7365.4, 2000, 0, 3, 1},  {-1, 1979, 79, 12, 31},
        {-365, 1979, 79, 1, 1},   {7066, 1999, 99, 5, 7},
        // A fraction of a day after a year end stays on the last day of the year.
        {365.7, 1980, 80, 12, 31}, {7670.99, 2000, 0, 12, 31},
    };
    for (const auto& c : cases) {
        CivilDate d = serial_to_date(c.serial);
        EXPECT_EQ(d.year, c.year) << c.serial;
        EXPECT_EQ(d.year2, c.year2) << c.serial;
        EXPECT_EQ(d.month, c.month) << c.serial;
        EXPECT_EQ(d.day, c.day) << c.serial;
    }
}

TEST(DateFromSerial, RoundTripsEveryDayOfThreeCenturies)
{
    // The serial is counted up independently, one per day, so errors in the two functions cannot
    // cancel each other out. The range includes 2100, 2200 and 2300, which are common years.
    // ASSERT stops at the first mismatch, since one slip would shift the days after it as well.
    double serial = 0;
    for (int y = 1980; y <= 2300; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= month_length(y, m); ++d) {
                ASSERT_EQ(date_to_serial(y, m, d), serial);
                CivilDate c = serial_to_date(serial);
                ASSERT_EQ(c.year, y);
                ASSERT_EQ(c.month, m);
                ASSERT_EQ(c.day, d);
                serial += 1;
            }
        }
    }
}

TEST(DateFromSerial, ValuesThatAreNoDateGiveTheEmptyDate)
{
    const double inf = std::numeric_limits<double>::infinity();
    // -366 is the first serial below 1979. Infinities, NaN and 1e300 do not fit an integer, and
    // converting them is undefined in C++, so they have to be turned away before any conversion.
    for (double s : {-366.0, -1e9, 1e300, inf, -inf, std::nan(""), 3e6}) {
        CivilDate d = serial_to_date(s);
        EXPECT_EQ(d.year, 0) << s;
        EXPECT_EQ(d.month, 0) << s;
        EXPECT_EQ(d.day, 0) << s;
    }
    // 9999-12-31 is the last date accepted; one day more gives the empty date.
    CivilDate last = serial_to_date(date_to_serial(9999, 12, 31));
    EXPECT_EQ(last.year, 9999);
    EXPECT_EQ(last.month, 12);
    EXPECT_EQ(last.day, 31);
    EXPECT_EQ(serial_to_date(date_to_serial(9999, 12, 31) + 1).year, 0);
}

TEST(DateDayOfWeek, ZeroIsSunday)
{
    EXPECT_EQ(day_of_week(1999, 1, 1), 5);   // Friday
    EXPECT_EQ(day_of_week(1999, 5, 7), 5);
    EXPECT_EQ(day_of_week(2000, 2, 29), 2);  // Tuesday
    EXPECT_EQ(day_of_week(1980, 1, 1), 2);
    EXPECT_EQ(day_of_week(2026, 12, 20), 0);
    EXPECT_EQ(day_of_week(0, 0, 0), 3);      // the empty date shows "Wed"
    // Days past the month's end follow on: 30 February 1999 is 2 March.
    EXPECT_EQ(day_of_week(1999, 2, 30), day_of_week(1999, 3, 2));
    // In C++ the remainder of a negative number is negative or zero, so days before the 1st need a
    // correction to land in 0 to 6.
    for (int d = -40; d < 40; ++d) {
        int w = day_of_week(1999, 1, d);
        EXPECT_TRUE(w >= 0 && w <= 6) << d;
    }
}

TEST(DateLeapYear, GregorianRule)
{
    // Centuries are leap years only when divisible by 400, which separates 2000 from 1900 and
    // 2100.
    EXPECT_EQ(is_leap_year(1900), 0);
    EXPECT_EQ(is_leap_year(1996), 1);
    EXPECT_EQ(is_leap_year(1999), 0);
    EXPECT_EQ(is_leap_year(2000), 1);
    EXPECT_EQ(is_leap_year(2100), 0);
}

TEST(DateMonthLength, ByMonthWithLeapFebruary)
{
    // Index 0 stands for the month 0 of an empty date, which has no days.
    const int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 0; m <= 12; ++m) EXPECT_EQ(month_length(1999, m), lengths[m]) << m;
    EXPECT_EQ(month_length(2000, 2), 29);
    EXPECT_EQ(month_length(1999, 13), 0);
    EXPECT_EQ(month_length(1999, -1), 0);
    EXPECT_EQ(days_before_month(1999, 1), 0);
    EXPECT_EQ(days_before_month(1999, 0), 0);
    EXPECT_EQ(days_before_month(1999, 3), 59);
    EXPECT_EQ(days_before_month(2000, 3), 60);
    // Month 13 is accepted here and gives the length of the whole year, although
    // month_length(1999, 13) is 0.
    EXPECT_EQ(days_before_month(2000, 13), 366);
}

TEST(DateMoonAge, NineteenYearCycleModuloThirtyDays)
{
    EXPECT_NEAR(moon_age(1999, 1, 1), 13.63, 0.01);
    for (int y : {1600, 1980, 1999, 2026}) {
        for (int m = 1; m <= 12; ++m) {
            double age = moon_age(y, m, 15);
            // The upper bound is exclusive: a remainder that comes out negative or as a full 30
            // fails.
            EXPECT_TRUE(age >= 0.0 && age < 30.0) << y << "-" << m;
        }
    }
}

TEST(DateNames, WeekdaysAndMonthsShareTheNonSlot)
{
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Non"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::string(weekday_name(i)), days[i]);
    const char* months[] = {"Non", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(std::string(month_name(i)), months[i]);
    // No std::string is built here, so C strings are compared by address: both functions must
    // return the very same "Non" entry, not just equal text.
    EXPECT_EQ(weekday_name(7), month_name(0));
    EXPECT_EQ(std::string(month_name(13)), "Non");
    EXPECT_EQ(std::string(weekday_name(-1)), "Non");
}

}  // namespace
