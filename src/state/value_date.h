// Today's date, the value (spot) date and the market calendar of the run:
// the engines of dates/ over cs.today_*, cs.value_*, cs.expiry_* and the
// holiday table cs.holidays.
#pragma once

#include "engine/dates/business_days.h"
#include "engine/dates/date_arith.h"
#include "engine/dates/holidays.h"

// Fills cs.today_* from the system date, the weekday from day_of_week.
void read_today();

// Moves the value date one calendar day forward.
void advance_one_day();
// Sets the value date (cs.value_*) to the business_days-th business day
// after (year, month, day) and the expiry date (cs.expiry_*) to the value
// date plus cs.calc_term_days.  (Its engine namesake, add_business_days,
// only counts the days.)
void set_value_and_expiry_dates(int year, int month, int day, int business_days);

// The lookups of business_days.h and holidays.h on cs.holidays.
int is_holiday(int year, int month, int day);  // 1 non-business day
double add_months_rolled(int year, int month, int day, int k);
int second_friday_rolled(int year, int month);
int third_wednesday_rolled(int year, int month);
int expiry_day_of_month(int year, int month, int dsp);
