// American calls and puts to within 1e-6 of the strike of the converged
// value (american_exact), and the trees behind it where the collocation of
// the boundary does not reach: the Leisen-Reimer (1996) binomial tree, its probabilities from the
// Peizer-Pratt inversion (method 2) of d1 and d2, on pairs of odd step
// counts combined by Richardson extrapolation.  Pure functions of the value
// types.
#pragma once

#include "engine/pricing/closed_form.h"

struct AmericanValue {
    double call, put;              // American premiums
    double delta_call, delta_put;  // by the underlying
    int steps;                     // the largest tree's steps; 0 without a tree
};

// One Leisen-Reimer tree of `steps` levels (made odd: an even count is one
// more), early exercise at every node.  On the spot basis the underlying
// drifts at r - q and is discounted with r; on the forward basis it is a
// forward (no drift).  Reads strike, underlying, rate_dom, rate_for,
// years, vol and forward_basis.
AmericanValue leisen_reimer_tree(const OptionInputs& in, int steps);

// Pairs of Leisen-Reimer trees extrapolated, doubled from 25 and 51 steps
// until two pairs in a row agree to 1e-7 of the strike (at most 831 and
// 1663 steps); deltas extrapolated alike.  Long terms with early exercise
// may be off by more than 1e-6 of the strike.
AmericanValue american_leisen_reimer(const OptionInputs& in);

// The American values to within 1e-6 of the strike: where early exercise
// can never pay (a put while r <= 0 and q >= r, a call while q <= 0 and
// r >= q, q = r - b the yield) the closed form to full precision; a put
// with r > 0, or a call whose symmetric put P(K, S, q, r) has q > 0, by the
// collocation of the exercise boundary (american_collocation.h), its delta
// from the same integral; any other side (two exercise boundaries, or a
// boundary that does not settle) by american_leisen_reimer.  Values that
// are not numbers when the inputs are not.
AmericanValue american_exact(const OptionInputs& in);
