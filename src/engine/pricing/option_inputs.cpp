#include "engine/pricing/option_inputs.h"

#include <cmath>

#include "engine/dates/date_arith.h"

OptionTerm option_term(int value_year, int value_month, int value_day, double term_days,
                       double days_per_year)
{
    OptionTerm result{term_days / days_per_year, 0, 0, 0, 0};
    if (value_year < 1980 || !(term_days >= 0.0 && term_days <= option_longest_dated_term)) return result;

    double start = date_to_serial(value_year, value_month, value_day);
    CivilDate expiry = serial_to_date(start + std::floor(term_days));
    if (expiry.year == 0) return result;
    result.expiry_set = 1;
    result.expiry_year = expiry.year;
    result.expiry_month = expiry.month;
    result.expiry_day = expiry.day;

    if (expiry.year == value_year) return result;
    // Whole years count as 1 each, whatever their number of days; the rest
    // is the days from the value date to the expiry day in the year before.
    double a = start;
    double b = date_to_serial(value_year, expiry.month, expiry.day);
    int whole_years = expiry.year - value_year;
    if (b >= a) {
        result.years = (b - a) / days_per_year + whole_years;
        return result;
    }
    double n = date_to_serial(value_year + 1, expiry.month, expiry.day);
    result.years = (n - a) / days_per_year + (whole_years - 1);
    return result;
}

UnderlyingPrices derive_underlying(const UnderlyingInputs& in)
{
    double spot = in.spot;
    double forward = in.forward;
    const double carry = in.carry;
    if (in.forward_basis == 1) {
        switch (in.act) {
        case 0: spot = forward * std::exp(-carry * in.years); break;
        case 1: spot = forward - carry * spot * in.term_days / 360.0; break;
        case 2: spot = forward - carry * spot * in.term_days / 365.0; break;
        default: break;
        }
    } else {
        switch (in.act) {
        case 0: forward = spot / std::exp(-carry * in.years); break;
        case 1: forward = spot + carry * spot * in.term_days / 360.0; break;
        case 2: forward = spot + carry * spot * in.term_days / 365.0; break;
        default: break;
        }
    }
    // A price the carry drives out of range (huge rates or terms) is no
    // price: 0, as for a price not set.
    if (!std::isfinite(spot)) spot = 0.0;
    if (!std::isfinite(forward)) forward = 0.0;
    // The basis of both prices cut to 4 decimals.
    double basis = std::floor(forward * 10000.0) / 10000.0 - std::floor(spot * 10000.0) / 10000.0;
    return UnderlyingPrices{spot, forward, std::isfinite(basis) ? basis : 0.0};
}
