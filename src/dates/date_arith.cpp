#include "dates/date_arith.h"

// Placeholder until this routine group is written.
int day_of_week(int /*year*/, int /*month*/, int /*day*/) { return 0; }
int is_leap_year(int /*year*/) { return 0; }
int month_length(int /*year*/, int /*month*/) { return 0; }
int days_before_month(int /*year*/, int /*month*/) { return 0; }
double date_to_serial(int /*year*/, int /*month*/, int /*day*/) { return 0.0; }
CivilDate serial_to_date(double /*serial*/) { return CivilDate{}; }
double moon_age(int /*year*/, int /*month*/, int /*day*/) { return 0.0; }
const char* weekday_name(int /*weekday*/) { return ""; }
const char* month_name(int /*month*/) { return ""; }
