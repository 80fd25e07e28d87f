/*
 * Works out where a settlement date falls between a bond's half-yearly coupons by splitting
 * serials into calendar parts, comparing months and days, and converting back. The three functions
 * share no state and can be called in any order.
 */
#include "engine/bond/coupon_schedule.h"

#include "engine/dates/date_arith.h"

double last_coupon_date(double settlement, double maturity)
{
    const CivilDate a = serial_to_date(settlement);
    const CivilDate b = serial_to_date(maturity);
    const int month_b = b.month;
    const int day_b = b.day;
    const int month_a = a.month;
    const int day_a = a.day;
    // The coupon month half a year away from the maturity month.
    const int month_other = month_b > 6 ? month_b - 6 : month_b + 6;

    if (day_a == day_b && (month_a == month_b || month_a == month_other)) return settlement;

    // With a 20 March maturity, settlement on 10 March 2024 comes before that month's coupon, so
    // the result is 20 September 2023.
    int month = 0;
    int year = a.year;
    if (month_a == month_b) {
        if (day_b > day_a) {
            month = month_other;
            if (month_a <= 6) year = a.year - 1;
        } else {
            month = month_b;
        }
    } else if (month_a == month_other) {
        if (day_b > day_a) {
            month = month_b;
            if (month_a <= 6) year = a.year - 1;
        } else {
            month = month_other;
        }
    } else {
        // Here the settlement month has no coupon. The sign of delta picks the nearer earlier
        // coupon month, and gaps over six months reverse the choice: March maturity, November
        // settlement gives -8, hence September.
        const int delta = month_b - month_a;
        month = delta > 0 ? month_other : month_b;
        if (delta < -6) month = month_other;
        if (delta > 6) month = month_b;
        // A coupon month later than the settlement month can only belong to the previous year.
        if (month_a - month < 0) year = a.year - 1;
    }
    return date_to_serial(year, month, day_b);
}

double years_to_maturity(double settlement, double maturity)
{
    const int year_a = serial_to_date(settlement).year;
    const CivilDate b = serial_to_date(maturity);
    const double anniversary = date_to_serial(year_a, b.month, b.day);
    if (anniversary >= settlement) {
        return (b.year - year_a) + (anniversary - settlement) / 365.0;
    }
    // This year's anniversary has passed, so one whole year becomes days: 1 April 2024 to 20 March
    // 2030 gives 5 + 353/365.
    return (b.year - year_a - 1) + (date_to_serial(year_a + 1, b.month, b.day) - settlement) / 365.0;
}

int coupon_count(double settlement, double maturity, int frequency)
{
    if (frequency <= 0) return 0;
    const int year_a = serial_to_date(settlement).year;
    const CivilDate b = serial_to_date(maturity);
    const double anniversary = date_to_serial(year_a, b.month, b.day);
    int count = (b.year - year_a) * frequency;
    // At frequency 2 the threshold is 182.5 days, so 182 adds nothing and 183 adds one.
    if (anniversary - settlement >= 365.0 / frequency) count = count + 1;
    return count;
}
