// Non-business days of the Japanese market: weekends, the listed dates of
// VSHDY.LST, the Monday after a listed Sunday, and from 2000 the second
// Mondays of January and October.
#pragma once

// Loads cs.holidays; 1 read, 0 cannot be opened (the table stays empty).
int load_holiday_list(const char* name);
int is_holiday(int year, int month, int day);  // 1 non-business day
int second_monday(int year, int month);        // day of month
