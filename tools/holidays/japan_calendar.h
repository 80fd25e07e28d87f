// The calendar of the Tokyo market under Japan's national holiday law as
// amended up to now, for the years 1980 to 2099: the national holidays, the
// substitute holidays, the citizens' holidays between two holidays, the
// one-off holidays of the imperial ceremonies, and the exchange's own
// closures on 1 to 3 January and 31 December.  Weekends are closed too.
//
// This calendar is independent of the program's is_holiday: the holiday
// list generator compares the two and writes what the program lacks.
#pragma once

constexpr int japan_first_year = 1980;
constexpr int japan_last_year = 2099;

enum JapanDayKind {
    day_business = 0,  // the market is open
    day_weekend,       // Saturday or Sunday and nothing else
    day_national,      // a national holiday (or a one-off holiday by its own law)
    day_substitute,    // the holiday for a national holiday that fell on a Sunday
    day_citizens,      // a day between two national holidays
    day_closure,       // the exchange's New Year or year-end closure
};

// 1 for the years the calendar knows (1980 to 2099).
int japan_year_supported(int year);

// Kind of a real date (1 <= day <= days of the month); a named holiday on a
// weekend gives its holiday kind.  Outside the known years or for an
// impossible date: day_business.
int japan_day_kind(int year, int month, int day);

// Name of the holiday or closure of a date ("Marine Day", "Substitute
// Holiday", ...), or nullptr on a business day or a plain weekend day.
const char* japan_day_name(int year, int month, int day);

// 1 when the market is closed on that date: weekend, holiday or closure.
int japan_market_closed(int year, int month, int day);

// Equinox days by the standard formula for 1980 to 2099 (day of March and
// of September).
int vernal_equinox_day(int year);
int autumnal_equinox_day(int year);

// Calendar helpers of this calendar's own, kept apart from the program's
// date arithmetic so that the comparison checks one against the other.
int japan_weekday(int year, int month, int day);  // 0 Sunday .. 6 Saturday
int japan_month_length(int year, int month);      // 0 for a month outside 1..12
