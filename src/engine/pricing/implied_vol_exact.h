// The implied volatility of a premium to the last digits, with the reason
// when there is none: Jaeckel's "Let's Be Rational" (2015) -- a rational
// initial guess on four branches of the normalised Black function, then
// third-order Householder steps on an objective suited to the branch.
// Pure functions of the value types.
#pragma once

#include "engine/pricing/closed_form.h"

enum class ImpliedVolOutcome {
    found,            // vol holds the volatility
    below_intrinsic,  // the premium is at or below the discounted intrinsic value
    above_maximum,    // at or above the most an option is worth: the discounted
                      // underlying for a call, the discounted strike for a put
    no_time_value,    // no time to expiry (days 0)
    bad_inputs,       // an underlying, strike or premium that is not a positive number
};

struct ExactImpliedVol {
    ImpliedVolOutcome outcome;
    double vol;      // fraction a year; 0 unless found
    int iterations;  // Householder steps taken
};

// The volatility at which the exact closed form (exact_closed_form_price)
// prices the call (put 0) or put (put 1) at `premium`, to about 1e-14
// relative in the premium.  The spot basis assumes the driver's carry
// r - q; in.vol is not read.
ExactImpliedVol implied_vol_exact(const OptionInputs& in, int put, double premium);

// The inverse of the cumulative standard normal, to full precision.
double inverse_norm_cdf(double p);
