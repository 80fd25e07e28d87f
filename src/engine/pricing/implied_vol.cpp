/*
 * Walks a private copy of the inputs, each round taking d1 and d2 first because the premium reads
 * them from `out`. Full pricing runs only after the walk has converged, so a failed walk leaves
 * the other results alone. Only the last return sets vol.
 */
#include "engine/pricing/implied_vol.h"

#include <cmath>

#include "engine/pricing/numerics.h"

namespace {

constexpr int max_evaluations = 100;
constexpr double lowest_vol = 0.0001;
constexpr double highest_vol = 4.9999;

}  // namespace

ImpliedVolSearch implied_vol_search(const OptionInputs& in, int put, double target, double tolerance,
                                    OptionResults& out)
{
    ImpliedVolSearch search{0.0, 0.0, 0, 0};
    OptionInputs at = in;
    double sigma = 0.2;
    int n = 1;
    bool moved_up = false;
    bool moved_down = false;

    for (;;) {
        at.vol = sigma;
        search.working_vol = sigma;
        if (closed_form_d(at, out) == 0) return search;
        double difference = closed_form_premium(at, out, put) - target;

        if (difference < 0.0) {
            // Landing on 0.1 from above has already refined the step, so turning back up from
            // there must not refine it twice: 0.2, 0.1, then 0.11.
            if (moved_down && sigma != 0.1) ++n;
            sigma += tenth_power(n);
            moved_up = true;
            moved_down = false;
        } else if (difference > 0.0) {
            if (moved_up) ++n;
            sigma -= tenth_power(n);
            if (sigma == 0.1) ++n;
            moved_up = false;
            moved_down = true;
        }

        ++search.evaluations;
        if (search.evaluations >= max_evaluations) return search;
        if (sigma <= lowest_vol || sigma >= highest_vol) return search;
        // The difference belongs to the volatility before this round's step, and the limits above
        // are tested first, so a hundredth evaluation fails even within tolerance.
        if (std::fabs(difference) < tolerance) break;
    }

    at.vol = (sigma * 1000000.0 + 0.1) / 1000000.0;
    search.working_vol = at.vol;
    search.converged = 1;
    // The moved volatility is priced afresh; should the closed form refuse
    // it (or price the side at exactly 0), the search has found nothing
    // usable.
    if (closed_form_price(at, out) == 0) return search;
    if ((put != 0 ? out.price_put : out.price_call) == 0.0) return search;
    search.vol = at.vol;
    return search;
}
