// American calls and puts to within 1e-6 of the strike of the converged
// value: the Leisen-Reimer (1996) binomial tree, its probabilities from the
// Peizer-Pratt inversion (method 2) of d1 and d2, on two odd step counts
// combined by Richardson extrapolation.  Pure functions of the value types.
#pragma once

#include "engine/pricing/closed_form.h"

struct AmericanValue {
    double call, put;              // American premiums
    double delta_call, delta_put;  // by the underlying
    int steps;                     // the larger tree's steps; 0 from the closed form alone
};

// One Leisen-Reimer tree of `steps` levels (made odd: an even count is one
// more), early exercise at every node.  On the spot basis the underlying
// drifts at r - q and is discounted with r; on the forward basis it is a
// forward (no drift).  Reads strike, underlying, rate_dom, rate_for,
// years, vol and forward_basis.
AmericanValue leisen_reimer_tree(const OptionInputs& in, int steps);

// The American values to within 1e-6 of the strike: where early exercise
// can never pay (a call with r >= 0 and r - q <= ... see the source) the
// closed form to full precision, otherwise two Leisen-Reimer trees
// extrapolated.  Values that are not numbers when the inputs are not.
AmericanValue american_exact(const OptionInputs& in);
