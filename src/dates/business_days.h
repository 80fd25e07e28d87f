// Market conventions on the calendar: spot date, rolled month adds and the
// monthly option expiry days.
#pragma once

// Moves the value date one calendar day forward.
void advance_one_day();
// Value date = n-th business day after (y, m, d); expiry = value + calc_term_days.
void add_business_days(int year, int month, int day, int n);
// Serial of the date k months later, end-of-month and modified following.
double add_months_rolled(int year, int month, int day, int k);
int second_friday_rolled(int year, int month);
int third_wednesday_rolled(int year, int month);
// Option expiry day of the month for the market dsp.
int expiry_day_of_month(int year, int month, int dsp);
