// Writing VSHDY.LST from the holiday law's calendar: only the days that
// the program's own rules (weekends, the Monday after a listed Sunday, the
// second Mondays of January and October from 2000) do not already close.
#pragma once

#include <string>
#include <vector>

// One line of the list: year 0 for an every-year (MMDD) entry.
struct HolidayLine {
    int year;
    int month;
    int day;
    const char* name;
};

enum HolidayListStatus {
    list_ok = 0,
    list_bad_years,  // outside 1980..2099, or the last year before the first
    list_too_long,   // more lines than the program reads
    list_conflict,   // the program closes a day on which the market is open
};

struct HolidayList {
    int status;
    int first_year;
    int last_year;
    std::vector<HolidayLine> lines;  // every-year entries first, then by date
    // list_conflict: the open day that the program would close.
    int conflict_year;
    int conflict_month;
    int conflict_day;
};

// Builds the list for first_year..last_year.  lines holds every line the
// years need even when they are more than the program reads (list_too_long).
HolidayList build_holiday_list(int first_year, int last_year);

// Last year up to which a list from first_year fits; first_year - 1 when
// not even first_year does.
int last_fitting_year(int first_year);

// Day by day over the list's years: 1 when the program's is_holiday, with
// the lines loaded as its table, gives the law's calendar on every real date.
int holiday_list_agrees(const HolidayList& list);

// The file text: a "#" header naming the years, then "YYYYMMDD Name" or
// "MMDD Name" lines ending in LF.
std::string format_holiday_list(const HolidayList& list);

// The command: vaskor-holidays [-o FILE] [FIRST_YEAR [LAST_YEAR]].
// this_year is the year used when none is given.  Writes the list to out (or
// FILE) and messages to err; returns the exit status.
int run_holiday_command(int argc, const char* const* argv, int this_year, std::string& out,
                        std::string& err);
