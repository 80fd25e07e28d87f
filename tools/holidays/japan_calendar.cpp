#include "holidays/japan_calendar.h"

#include <chrono>

namespace {

// One year of the calendar, indexed by day of the year (0 = 1 January).
struct JapanYear {
    int year;
    int length;
    int kind[366];
    const char* name[366];
};

JapanYear cached_year = {0, 0, {}, {}};

int day_index(int year, int month, int day)
{
    int index = day - 1;
    for (int m = 1; m < month; ++m) index += japan_month_length(year, m);
    return index;
}

// Day of the month of the n-th Monday of a month.
int nth_monday(int year, int month, int n)
{
    const int first_weekday = japan_weekday(year, month, 1);
    return (8 - first_weekday) % 7 + 1 + 7 * (n - 1);
}

void set_national(JapanYear& t, int month, int day, const char* name)
{
    const int i = day_index(t.year, month, day);
    if (t.kind[i] == day_business) {
        t.kind[i] = day_national;
        t.name[i] = name;
    }
}

// The national holidays of the year and the one-off holidays of the
// imperial ceremonies, each by the law in force in that year.
void add_national_holidays(JapanYear& t)
{
    const int y = t.year;
    set_national(t, 1, 1, "New Year's Day");
    // Happy Monday from 2000: the second Monday instead of 15 January.
    set_national(t, 1, y < 2000 ? 15 : nth_monday(y, 1, 2), "Coming of Age Day");
    set_national(t, 2, 11, "National Foundation Day");
    if (y >= 2020) set_national(t, 2, 23, "Emperor's Birthday");
    if (y == 1989) set_national(t, 2, 24, "Funeral of the Showa Emperor");
    set_national(t, 3, vernal_equinox_day(y), "Vernal Equinox Day");
    if (y <= 1988)
        set_national(t, 4, 29, "Emperor's Birthday");
    else if (y <= 2006)
        set_national(t, 4, 29, "Greenery Day");
    else
        set_national(t, 4, 29, "Showa Day");
    if (y == 2019) set_national(t, 5, 1, "Accession Day");
    set_national(t, 5, 3, "Constitution Memorial Day");
    if (y >= 2007) set_national(t, 5, 4, "Greenery Day");
    set_national(t, 5, 5, "Children's Day");
    if (y == 1993) set_national(t, 6, 9, "Crown Prince's Wedding");
    // Marine Day from 1996, on the third Monday of July from 2003; in 2020
    // and 2021 the Olympic games moved it, Sports Day and Mountain Day.
    if (y == 2020) {
        set_national(t, 7, 23, "Marine Day");
        set_national(t, 7, 24, "Sports Day");
        set_national(t, 8, 10, "Mountain Day");
    } else if (y == 2021) {
        set_national(t, 7, 22, "Marine Day");
        set_national(t, 7, 23, "Sports Day");
        set_national(t, 8, 8, "Mountain Day");
    } else {
        if (y >= 1996) set_national(t, 7, y <= 2002 ? 20 : nth_monday(y, 7, 3), "Marine Day");
        if (y >= 2016) set_national(t, 8, 11, "Mountain Day");
    }
    set_national(t, 9, y <= 2002 ? 15 : nth_monday(y, 9, 3), "Respect for the Aged Day");
    set_national(t, 9, autumnal_equinox_day(y), "Autumnal Equinox Day");
    if (y < 2000)
        set_national(t, 10, 10, "Health and Sports Day");
    else if (y <= 2019)
        set_national(t, 10, nth_monday(y, 10, 2), "Health and Sports Day");
    else if (y >= 2022)
        set_national(t, 10, nth_monday(y, 10, 2), "Sports Day");
    if (y == 2019) set_national(t, 10, 22, "Enthronement Ceremony");
    set_national(t, 11, 3, "Culture Day");
    if (y == 1990) set_national(t, 11, 12, "Enthronement Ceremony");
    set_national(t, 11, 23, "Labour Thanksgiving Day");
    if (y >= 1989 && y <= 2018) set_national(t, 12, 23, "Emperor's Birthday");
}

// A national holiday on a Sunday gives a holiday on the next day; from
// 2007 on the next day that is not a national holiday itself.
void add_substitute_holidays(JapanYear& t)
{
    const int jan1_weekday = japan_weekday(t.year, 1, 1);
    for (int i = 0; i < t.length; ++i) {
        if (t.kind[i] != day_national || (jan1_weekday + i) % 7 != 0) continue;
        int j = i + 1;
        if (t.year >= 2007)
            while (j < t.length && t.kind[j] == day_national) ++j;
        if (j < t.length && t.kind[j] == day_business) {
            t.kind[j] = day_substitute;
            t.name[j] = "Substitute Holiday";
        }
    }
}

// From 1986 a day whose day before and day after are national holidays is
// a holiday; until 2006 not when that day is a Sunday.
void add_citizens_holidays(JapanYear& t)
{
    if (t.year < 1986) return;
    const int jan1_weekday = japan_weekday(t.year, 1, 1);
    for (int i = 1; i + 1 < t.length; ++i) {
        if (t.kind[i] != day_business) continue;
        if (t.kind[i - 1] != day_national || t.kind[i + 1] != day_national) continue;
        if (t.year < 2007 && (jan1_weekday + i) % 7 == 0) continue;
        t.kind[i] = day_citizens;
        t.name[i] = "Citizens' Holiday";
    }
}

void add_market_closures(JapanYear& t)
{
    const int new_year[] = {0, 1, 2};
    for (int i : new_year) {
        if (t.kind[i] == day_business) {
            t.kind[i] = day_closure;
            t.name[i] = "New Year Market Holiday";
        }
    }
    const int last = t.length - 1;
    if (t.kind[last] == day_business) {
        t.kind[last] = day_closure;
        t.name[last] = "Year-End Market Holiday";
    }
}

void add_weekends(JapanYear& t)
{
    const int jan1_weekday = japan_weekday(t.year, 1, 1);
    for (int i = 0; i < t.length; ++i) {
        const int w = (jan1_weekday + i) % 7;
        if (t.kind[i] == day_business && (w == 0 || w == 6)) t.kind[i] = day_weekend;
    }
}

const JapanYear& year_table(int year)
{
    if (cached_year.year == year) return cached_year;
    JapanYear& t = cached_year;
    t.year = year;
    t.length = day_index(year, 12, 31) + 1;
    for (int i = 0; i < 366; ++i) {
        t.kind[i] = day_business;
        t.name[i] = nullptr;
    }
    add_national_holidays(t);
    add_substitute_holidays(t);
    add_citizens_holidays(t);
    add_market_closures(t);
    add_weekends(t);
    return t;
}

int valid_date(int year, int month, int day)
{
    return japan_year_supported(year) && month >= 1 && month <= 12 && day >= 1 &&
           day <= japan_month_length(year, month);
}

// Equinoxes: the day of the month is the integer part of
// base + 0.242194 (y - 1980) - floor((y - 1980) / 4).
int equinox_day(int year, double base)
{
    const int n = year - 1980;
    return static_cast<int>(base + 0.242194 * n - n / 4);
}

}  // namespace

int japan_year_supported(int year)
{
    return year >= japan_first_year && year <= japan_last_year;
}

int japan_weekday(int year, int month, int day)
{
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding());
}

int japan_month_length(int year, int month)
{
    static const int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const int leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return lengths[month] + (month == 2 && leap ? 1 : 0);
}

int vernal_equinox_day(int year) { return equinox_day(year, 20.8431); }
int autumnal_equinox_day(int year) { return equinox_day(year, 23.2488); }

int japan_day_kind(int year, int month, int day)
{
    if (!valid_date(year, month, day)) return day_business;
    return year_table(year).kind[day_index(year, month, day)];
}

const char* japan_day_name(int year, int month, int day)
{
    if (!valid_date(year, month, day)) return nullptr;
    return year_table(year).name[day_index(year, month, day)];
}

int japan_market_closed(int year, int month, int day)
{
    return japan_day_kind(year, month, day) != day_business ? 1 : 0;
}
