// Why a calculation of the engines gives no result, and the words that say
// it.  Every front end takes the reason from here: the option screen decides
// with it whether a calculation succeeded, and vaskor-calc says the words on
// standard error and in its JSON.  Pure functions of the value types.
#pragma once

#include "engine/pricing/closed_form.h"

enum class FailureReason : unsigned char {
    none,
    premium_below_intrinsic,  // a premium below the option's discounted intrinsic value
    call_premium_at_bound,    // a call premium at or above the discounted underlying
    put_premium_at_bound,     // a put premium at or above the discounted strike
    no_vol_in_bounds,         // no volatility in the implied search's range gives the premium
    days_zero,                // a term of 0 days
    d_below_floor,            // d1 or d2 at or below the closed form's floor (-37)
    premium_out_of_bounds,    // a premium priced below 0 or above its bound
    not_finite,               // a premium, Greek or analysis value that is not a finite number
    no_coupon_period,         // a bond with no coupon period left before maturity
    no_positive_price,        // a simple yield that leaves the bond no positive price
    yield_not_settled,        // the bond's yield iteration did not settle
    amount_too_large,         // a contract amount at or beyond 999,999,999,999
    no_fee_data,              // a fee table without fee tiers
};

// The words of a reason: one line, lower case, no full stop ("" for none).
const char* failure_words(FailureReason reason);

// The bounds of European premiums at the inputs (in.vol is not read): from
// the discounted intrinsic value up to the discounted underlying for a call
// (S e^(-qT) on the spot basis, F e^(-rT) on the forward basis) and up to
// the discounted strike K e^(-rT) for a put.
struct PremiumBounds {
    double call_low, call_high;
    double put_low, put_high;
};
PremiumBounds premium_bounds(const OptionInputs& in);

// Why no volatility could be implied from `premium` for the side `put`
// (0 call, 1 put), once the search has found none: below the discounted
// intrinsic value, at or above the side's bound, else none in the search's
// range.
FailureReason implied_vol_failure(const OptionInputs& in, int put, double premium);

// Why the results of closed_form_price at `in` are not results: a premium,
// Greek, elasticity or analysis value (rbs, d1, d2, the density) that is
// not a finite number, or a premium (less the stored +0.000001) below 0 or
// above its bound.  none when they are usable.
FailureReason priced_results_failure(const OptionInputs& in, const OptionResults& results);
