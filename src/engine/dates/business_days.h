// Market conventions on the calendar: spot date, rolled month adds and the
// monthly option expiry days.  Pure functions over a holiday table passed in.
#pragma once

#include "engine/dates/holidays.h"

// A date as year, month and day (not necessarily a real one).
struct DayDate {
    int year, month, day;
};

// One calendar day later.  A day at or past the month's end (or a month
// outside 1 to 12) moves to the 1st of the next month.
DayDate next_calendar_day(DayDate date);
// The n-th business day after `date` (a search for the next business day
// gives up after a year of days, whatever the table holds).
DayDate add_business_days(const HolidayTable& table, DayDate date, int n);
// The money-market and swap tenors in months: 1, 3, 6, 9 and 12 months,
// 2, 3, 4, 5, 7 and 10 years (the Money/SWAP table and vaskor-calc tenors).
inline constexpr int swap_tenor_count = 11;
inline constexpr int swap_tenor_months[swap_tenor_count] = {1, 3, 6, 9, 12, 24, 36, 48, 60, 84, 120};

// Serial of the date k months later, end-of-month and modified following.
double add_months_rolled(const HolidayTable& table, int year, int month, int day, int k);
int second_friday_rolled(const HolidayTable& table, int year, int month);
int third_wednesday_rolled(const HolidayTable& table, int year, int month);
// Option expiry day of the month for the market dsp (DSP).
int expiry_day_of_month(const HolidayTable& table, int year, int month, int dsp);
