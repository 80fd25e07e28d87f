/*
 * Sorts calculations that ended without a usable result into a single reason, and turns a reason
 * into fixed words. Both classifiers rest on the same European premium bounds: one takes a premium
 * for which a volatility search has already come up empty, the other takes results already priced.
 * Neither searches or prices anything itself, so the results have to be filled in before they are
 * checked.
 */
#include "engine/pricing/failure_reason.h"

#include <cmath>
#include <initializer_list>

const char* failure_words(FailureReason reason)
{
    switch (reason) {
    case FailureReason::none: return "";
    case FailureReason::premium_below_intrinsic: return "the premium is below the option's discounted intrinsic value";
    case FailureReason::call_premium_at_bound: return "the call premium is at or above the discounted underlying";
    case FailureReason::put_premium_at_bound: return "the put premium is at or above the discounted strike";
    case FailureReason::no_vol_in_bounds: return "no volatility between 0.01% and 499.99% gives this premium";
    case FailureReason::days_zero: return "the term is 0 days";
    case FailureReason::d_below_floor: return "d1 or d2 is at or below -37, beyond the reach of the closed form";
    case FailureReason::premium_out_of_bounds:
        return "a premium came out below 0 or above its bound (the discounted underlying for a call, "
               "the discounted strike for a put)";
    case FailureReason::not_finite: return "a result is not a finite number";
    case FailureReason::no_coupon_period: return "no coupon period is left before maturity";
    case FailureReason::no_positive_price: return "no positive price for this yield";
    case FailureReason::yield_not_settled: return "the yield iteration did not settle";
    case FailureReason::amount_too_large: return "the amount reaches 999,999,999,999";
    case FailureReason::no_fee_data: return "no fee data in the fee table: the fee and taxes are not calculated";
    }
    // Reached only by a value outside the enumerators, as the switch has a case for each of them.
    return "";
}

PremiumBounds premium_bounds(const OptionInputs& in)
{
    const double t = in.years;
    const double strike = in.strike * std::exp(-in.rate_dom * t);
    // The underlying discounted as the closed form discounts it.
    const double underlying =
        in.underlying * std::exp(-(in.forward_basis != 0 ? in.rate_dom : in.rate_for) * t);
    PremiumBounds b;
    // With an underlying of 100, a strike of 90 and both rates 0, the call lies between 10 and 100
    // and the put between 0 and 90.
    b.call_low = std::fmax(0.0, underlying - strike);
    b.call_high = underlying;
    b.put_low = std::fmax(0.0, strike - underlying);
    b.put_high = strike;
    return b;
}

FailureReason implied_vol_failure(const OptionInputs& in, int put, double premium)
{
    const PremiumBounds b = premium_bounds(in);
    const double low = put != 0 ? b.put_low : b.call_low;
    const double high = put != 0 ? b.put_high : b.call_high;
    // The lower bound itself is not below intrinsic: with call bounds of 10 and 100, a premium of
    // 9 stops here, 100 is at the bound, and exactly 10 falls through to no_vol_in_bounds.
    if (premium < low) return FailureReason::premium_below_intrinsic;
    if (premium >= high) return put != 0 ? FailureReason::put_premium_at_bound : FailureReason::call_premium_at_bound;
    return FailureReason::no_vol_in_bounds;
}

namespace {

// The premiums carry +0.000001 (closed_form_price); a premium at its bound
// up to that and the rounding of the discount factors is at the bound.
constexpr double stored_addition = 0.000001;

bool above(double premium, double bound)
{
    return premium - stored_addition > bound + std::fabs(bound) * 1.0e-12;
}

}  // namespace

FailureReason priced_results_failure(const OptionInputs& in, const OptionResults& r)
{
    // The table's values, then the analysis panel's.
    if (!option_results_finite(r)) return FailureReason::not_finite;
    // These four are not covered by option_results_finite. Finiteness has to be settled before the
    // bounds, because a comparison with NaN is false and would let it pass as usable.
    for (double v : {r.rbs, r.d1, r.d2, r.pdf}) {
        if (!std::isfinite(v)) return FailureReason::not_finite;
    }
    const PremiumBounds b = premium_bounds(in);
    if (r.price_call < 0.0 || r.price_put < 0.0 || above(r.price_call, b.call_high) ||
        above(r.price_put, b.put_high)) {
        return FailureReason::premium_out_of_bounds;
    }
    return FailureReason::none;
}
