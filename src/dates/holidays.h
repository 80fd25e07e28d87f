// Non-business days of the Japanese market: weekends, the listed dates of
// VSHDY.LST, the Monday after a listed Sunday, and from 2000 the second
// Mondays of January and October.
#pragma once

#include "state/calculation_state.h"

// The last year a holiday list covers: the year of its last dated
// (YYYYMMDD) entry in file order.  Every year up to it counts as covered
// (there is no lower bound).  0 when the list has no dated entry: it then
// claims no reach.
int holiday_list_reach(const HolidayTable& table);
// True when a date of this year lies past the list's reach, so that its
// rolling saw only the weekends and the rules of the program's own (never
// for a list that claims no reach).
bool beyond_holiday_list(const HolidayTable& table, int year);

// Loads cs.holidays; 1 read, 0 cannot be opened (the table stays empty).
int load_holiday_list(const char* name);
int is_holiday(int year, int month, int day);  // 1 non-business day
int second_monday(int year, int month);        // day of month
