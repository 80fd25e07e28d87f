// Non-business days of the Japanese market: weekends, the listed dates of
// the holiday list (VSHDY.LST), the Monday after a listed Sunday, and from
// 2000 the second Mondays of January and October.  Pure functions over a
// holiday table passed in.
#pragma once

#include <cstdint>
#include <string_view>

// Non-business days listed in the holiday list, in file order (the lookup
// relies on the order).  Year 0 means every year.
struct HolidayTable {
    static constexpr int capacity = 51;
    int16_t year[capacity];
    int16_t month[capacity];
    int16_t day[capacity];
    int16_t count;
};

// Reads the table from the list's text: one entry per line, up to 51.
// Lines starting with "#" are skipped.  The first word of a line gives the
// entry: 4 bytes MMDD (every year), 8 bytes YYYYMMDD; any other word an
// entry that matches no date; no word at all the previous entry again.
// Lines are read in pieces of at most 79 bytes (the rest of a longer line
// is read as a further line), may end in CR LF or LF, and end at a NUL.
HolidayTable parse_holiday_list(std::string_view text);

// 1 for a non-business day of the table's market.
int is_holiday(const HolidayTable& table, int year, int month, int day);
int second_monday(int year, int month);  // day of month

// The last year a holiday list covers: the year of its last dated
// (YYYYMMDD) entry in file order.  Every year up to it counts as covered
// (there is no lower bound).  0 when the list has no dated entry: it then
// claims no reach.
int holiday_list_reach(const HolidayTable& table);
// True when a date of this year lies past the list's reach, so that its
// rolling saw only the weekends and the every-year rules (never for a list
// that claims no reach).
bool beyond_holiday_list(const HolidayTable& table, int year);
