// Gregorian date arithmetic on serial day numbers (whole days since
// 1980-01-01, day 0; 0 also means "no date").
#pragma once

#include "state/calculation_state.h"

int day_of_week(int year, int month, int day);   // 0 Sunday .. 6 Saturday
int is_leap_year(int year);
int month_length(int year, int month);
int days_before_month(int year, int month);
double date_to_serial(int year, int month, int day);  // 0.0 before 1980
CivilDate serial_to_date(double serial);
double moon_age(int year, int month, int day);        // days in [0, 30)
// "Sun".."Sat"; month_name(0) is "Non", 1..12 "Jan".."Dec".
const char* weekday_name(int weekday);
// Fills cs.today_* from the system date, the weekday from day_of_week.
void read_today();
const char* month_name(int month);
