// The implied volatility of a premium by a decimal walk over the closed form.
// A pure function of the value types: no screen, no shared state.
#pragma once

#include "engine/pricing/closed_form.h"

// What a search found.
struct ImpliedVolSearch {
    double vol;          // the volatility found (fraction), 0.0 when none
    double working_vol;  // the volatility the search stopped on
    int converged;       // 1 when the walk met the tolerance
    int evaluations;     // premiums evaluated by the walk
};

// Walks the volatility from 0.2 in steps of 0.1, 0.01, ...: each reversal
// of direction makes the step ten times finer, and a downward step that
// lands exactly on 0.1 does so at once (so that a walk down by 0.1 cannot
// reach 0).  The premium of the side `put` (0 call, 1 put) is compared with
// `target`; the walk stops once they differ by less than `tolerance`.
// in.vol is not read.
//
// On success the volatility plus 0.0000001 (cut to 6 decimals) is
// working_vol and vol, and `out` holds every price and Greek at it.  vol is
// 0.0 when d1 or d2 falls to -37, after 100 evaluations, when the
// volatility leaves (0.0001, 4.9999), or when the closed form refuses the
// volatility found; `out` then keeps the previous results but for rbs, d1
// and d2.
ImpliedVolSearch implied_vol_search(const OptionInputs& in, int put, double target, double tolerance,
                                    OptionResults& out);
