// American calls and puts to within 1e-6 of the strike of the converged
// value: the Leisen-Reimer (1996) binomial tree, its probabilities from the
// Peizer-Pratt inversion (method 2) of d1 and d2, on pairs of odd step
// counts combined by Richardson extrapolation.  Pure functions of the value
// types.
#pragma once

#include "engine/pricing/closed_form.h"

struct AmericanValue {
    double call, put;              // American premiums
    double delta_call, delta_put;  // by the underlying
    int steps;                     // the largest tree's steps; 0 from the closed form alone
};

// One Leisen-Reimer tree of `steps` levels (made odd: an even count is one
// more), early exercise at every node.  On the spot basis the underlying
// drifts at r - q and is discounted with r; on the forward basis it is a
// forward (no drift).  Reads strike, underlying, rate_dom, rate_for,
// years, vol and forward_basis.
AmericanValue leisen_reimer_tree(const OptionInputs& in, int steps);

// The American values to within 1e-6 of the strike: where early exercise
// can never pay (a call while r >= 0 and the drift b >= r, a put while
// r <= 0 and b <= r) the closed form to full precision, otherwise pairs of
// Leisen-Reimer trees extrapolated, doubled from 25 and 51 steps until two
// pairs in a row agree to 1e-7 of the strike (at most 831 and 1663 steps).
// Long terms with early exercise may still be off by more: see the tests.
// Values that are not numbers when the inputs are not.
AmericanValue american_exact(const OptionInputs& in);
