/*
 * Keeps today, the value date and the expiry date in cs as separate year, month and day fields,
 * and passes cs.holidays to the calendar routines. The dates are plain copies: advance_one_day
 * moves the value date but leaves the expiry where it was.
 */
#include "state/value_date.h"

#include "platform/platform.h"
#include "state/calculation_state.h"

void read_today()
{
    int year = 0, month = 0, day = 0;
    platform().read_today(year, month, day);
    cs.today_year = year;
    cs.today_month = month;
    cs.today_day = day;
    cs.today_weekday = day_of_week(year, month, day);
}

void advance_one_day()
{
    const DayDate next = next_calendar_day(DayDate{cs.value_year, cs.value_month, cs.value_day});
    cs.value_year = next.year;
    cs.value_month = next.month;
    cs.value_day = next.day;
}

void set_value_and_expiry_dates(int year, int month, int day, int business_days)
{
    const DayDate value = add_business_days(cs.holidays, DayDate{year, month, day}, business_days);
    cs.value_year = value.year;
    cs.value_month = value.month;
    cs.value_day = value.day;
    // The term counts calendar days through serial numbers, so month ends carry over: 1999-11-30
    // plus 30 days gives 1999-12-30. cs.calc_term_days must be set before the call.
    CivilDate e = serial_to_date(date_to_serial(cs.value_year, cs.value_month, cs.value_day) +
                                 cs.calc_term_days);
    cs.expiry_year = e.year;
    cs.expiry_month = e.month;
    cs.expiry_day = e.day;
}

int is_holiday(int year, int month, int day)
{
    // The extra table argument selects the engine's overload, so this is no recursion.
    return is_holiday(cs.holidays, year, month, day);
}

double add_months_rolled(int year, int month, int day, int k)
{
    return add_months_rolled(cs.holidays, year, month, day, k);
}

int second_friday_rolled(int year, int month)
{
    return second_friday_rolled(cs.holidays, year, month);
}

int third_wednesday_rolled(int year, int month)
{
    return third_wednesday_rolled(cs.holidays, year, month);
}

int expiry_day_of_month(int year, int month, int dsp)
{
    return expiry_day_of_month(cs.holidays, year, month, dsp);
}
