#include "dates/business_days.h"

// Placeholder until this routine group is written.
void advance_one_day() {}
void add_business_days(int /*year*/, int /*month*/, int /*day*/, int /*n*/) {}
double add_months_rolled(int /*year*/, int /*month*/, int /*day*/, int /*k*/) { return 0.0; }
int second_friday_rolled(int /*year*/, int /*month*/) { return 0; }
int third_wednesday_rolled(int /*year*/, int /*month*/) { return 0; }
int expiry_day_of_month(int /*year*/, int /*month*/, int /*dsp*/) { return 0; }
