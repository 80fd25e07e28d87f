#include "engine/dates/date_arith.h"

#include <cmath>

namespace {

// The weekdays, then "Non", then the months: the month names start at the
// "Non" slot, so month 0 and weekday slot 7 share it.
const char* const name_table[20] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
                                    "Non", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const* const weekday_names = name_table;
const char* const* const month_names = name_table + 7;

const int month_length_table[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Correction of the moon age by month.
const int moon_month_table[13] = {0, 1, 2, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0};

// Leap years from year 1 up to and including year y (y >= 0).
long leap_years_through(long y)
{
    return y / 4 - y / 100 + y / 400;
}

int year_length(int year)
{
    return is_leap_year(year) != 0 ? 366 : 365;
}

// Serials outside this range are no dates of the program: a fraction of a
// day before 1979, or past 9999-12-31.  They convert to the empty date.
constexpr double first_serial = -366.0;
constexpr double last_serial = 2929244.0;  // 9999-12-31

// Days of a 400-year cycle of the Gregorian calendar.
constexpr long cycle_days = 146097;

}  // namespace

int day_of_week(int year, int month, int day)
{
    int y = year;
    int m = month;
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    int w = (y + y / 4 - y / 100 + y / 400 + (13 * m + 8) / 5 + day) % 7;
    if (w < 0) w += 7;
    return w;
}

int is_leap_year(int year)
{
    return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0;
}

int month_length(int year, int month)
{
    if (month < 0 || month > 12) return 0;
    int len = month_length_table[month];
    if (month == 2 && is_leap_year(year) != 0) ++len;
    return len;
}

int days_before_month(int year, int month)
{
    int days = 0;
    for (int i = 1; i < month && i <= 12; ++i) days += month_length(year, i);
    return days;
}

double date_to_serial(int year, int month, int day)
{
    if (year < 1980) return 0.0;
    long years = static_cast<long>(year) - 1980;
    long leaps = leap_years_through(static_cast<long>(year) - 1) - leap_years_through(1979);
    double serial = static_cast<double>(years * 365 + leaps);
    return serial + days_before_month(year, month) + (static_cast<double>(day) - 1.0);
}

// A fraction of a day is dropped before the conversion (365.7 is still
// 31 December 1980), so a fractional term never yields a day 0.
CivilDate serial_to_date(double serial)
{
    CivilDate date{0, 0, 0, 0};
    if (!(serial >= first_serial && serial <= last_serial)) return date;

    long x = static_cast<long>(std::floor(serial)) + 1;
    int year = 1980;
    // Whole 400-year cycles first, then year by year.
    if (x > cycle_days) {
        long cycles = (x - 1) / cycle_days;
        x -= cycles * cycle_days;
        year += static_cast<int>(cycles * 400);
    }
    while (x > 0) {
        x -= year_length(year);
        ++year;
    }
    --year;
    x += year_length(year);
    if (x == 0) return date;

    // The first month whose cumulative length reaches x.
    int month = 12;
    for (int m = 1; m <= 12; ++m) {
        if (x <= days_before_month(year, m + 1) || m == 12) {
            month = m;
            break;
        }
    }
    date.year = static_cast<int16_t>(year);
    date.year2 = static_cast<int16_t>(year - (year / 100) * 100);
    date.month = static_cast<int16_t>(month);
    date.day = static_cast<int16_t>(x - days_before_month(year, month));
    return date;
}

double moon_age(int year, int month, int day)
{
    int correction = (month >= 0 && month <= 12) ? moon_month_table[month] : 0;
    double x = static_cast<double>(year - 1740) / 19.0 * 210.0 - 2.0 + month + day + correction;
    double age = 30.0 * (x / 30.0 - std::trunc(x / 30.0));
    if (age < 0.0) age += 30.0;
    return age;
}

const char* weekday_name(int weekday)
{
    if (weekday < 0 || weekday > 7) return weekday_names[7];  // "Non"
    return weekday_names[weekday];
}

const char* month_name(int month)
{
    if (month < 0 || month > 12) return month_names[0];
    return month_names[month];
}
