#include "engine/dates/business_days.h"

#include "engine/dates/date_arith.h"

namespace {

// Non-business days one after the other can be no more than the weekends
// around the at most 51 listed days and their Monday moves; a search for the
// next business day gives up after a year of days, whatever the list holds.
constexpr int max_roll_days = 366;

// From day, the last business day of the month on or before it; the 1st
// when there is none (the list would have to hold the whole month).
int roll_back_in_month(const HolidayTable& table, int year, int month, int day)
{
    while (day > 1 && is_holiday(table, year, month, day) != 0) --day;
    return day;
}

// From day, the first business day on or after it, but never later than
// the month's last day: a month whose remaining days are all non-business
// days ends on its last day.
int roll_forward_in_month(const HolidayTable& table, int year, int month, int day)
{
    int len = month_length(year, month);
    while (day < len && is_holiday(table, year, month, day) != 0) ++day;
    return day;
}

}  // namespace

DayDate next_calendar_day(DayDate date)
{
    int len = month_length(date.year, date.month);
    // A day at or past the month's end (or a month outside 1 to 12) moves
    // to the 1st of the next month.
    if (date.day >= len) {
        date.day = 1;
        if (date.month >= 12) {
            date.month = 1;
            ++date.year;
        } else {
            date.month = date.month < 1 ? 1 : date.month + 1;
        }
    } else {
        ++date.day;
    }
    return date;
}

DayDate add_business_days(const HolidayTable& table, DayDate date, int n)
{
    for (int i = 0; i < n; ++i) {
        date = next_calendar_day(date);
        for (int steps = 0; steps < max_roll_days; ++steps) {
            if (is_holiday(table, date.year, date.month, date.day) == 0) break;
            date = next_calendar_day(date);
        }
    }
    return date;
}

double add_months_rolled(const HolidayTable& table, int year, int month, int day, int k)
{
    // Months are counted from January of the year; the month number of the
    // result stays in 1 to 12.
    long months = static_cast<long>(month) - 1 + (k > 0 ? k : 0);
    if (months < 0) months = 0;
    int ny = year + static_cast<int>(months / 12);
    int nm = static_cast<int>(months % 12) + 1;
    if (ny > 9999) return 0.0;

    int newlen = month_length(ny, nm);
    int oldlen = month_length(year, month);
    int d = day;
    if (d == oldlen) {
        // End of month: the last business day of the new month.
        d = roll_back_in_month(table, ny, nm, newlen);
    } else {
        if (d < 1) d = 1;
        // Following; days past the new month's end are probed by their
        // weekday.  A roll past the end comes back to the month's last
        // business day (modified following).
        while (d <= newlen && is_holiday(table, ny, nm, d) != 0) ++d;
        if (d > newlen) d = roll_back_in_month(table, ny, nm, newlen);
    }
    return date_to_serial(ny, nm, d);
}

int second_friday_rolled(const HolidayTable& table, int year, int month)
{
    int w1 = day_of_week(year, month, 1);
    int day = w1 <= 5 ? 13 - w1 : 14;
    return roll_forward_in_month(table, year, month, day);
}

int third_wednesday_rolled(const HolidayTable& table, int year, int month)
{
    int w1 = day_of_week(year, month, 1);
    int day = w1 <= 3 ? 18 - w1 : 25 - w1;
    return roll_forward_in_month(table, year, month, day);
}

int expiry_day_of_month(const HolidayTable& table, int year, int month, int dsp)
{
    switch (dsp) {
    case 2: return month_length(year, month);  // bond: the last calendar day
    case 3: return third_wednesday_rolled(table, year, month);
    default: return second_friday_rolled(table, year, month);
    }
}
