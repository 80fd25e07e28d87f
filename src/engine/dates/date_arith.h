// Gregorian date arithmetic on serial day numbers (whole days since
// 1980-01-01, day 0; 0 also means "no date").  Pure functions.
#pragma once

#include <cstdint>

// One date of the serial scale split into its parts (serial_to_date).
struct CivilDate {
    int16_t year;   // four digits, 0 for an unset date
    int16_t year2;  // year mod 100
    int16_t month;  // 1 to 12
    int16_t day;    // 1 to 31
};

int day_of_week(int year, int month, int day);   // 0 Sunday .. 6 Saturday
int is_leap_year(int year);
int month_length(int year, int month);
int days_before_month(int year, int month);
double date_to_serial(int year, int month, int day);  // 0.0 before 1980
CivilDate serial_to_date(double serial);
double moon_age(int year, int month, int day);        // days in [0, 30)
// "Sun".."Sat"; month_name(0) is "Non", 1..12 "Jan".."Dec".
const char* weekday_name(int weekday);
const char* month_name(int month);
