#include "pricing/implied_vol.h"

#include <cmath>

#include "pricing/closed_form.h"
#include "pricing/numerics.h"
#include "state/calculation_state.h"

namespace {

constexpr int max_evaluations = 100;
constexpr double lowest_vol = 0.0001;
constexpr double highest_vol = 4.9999;

int last_evaluations = 0;

}  // namespace

int implied_vol_evaluations()
{
    return last_evaluations;
}

// Walks the volatility from 0.2 in steps of 0.1, 0.01, ...: each reversal of
// direction makes the step ten times finer, and a downward step that lands
// exactly on 0.1 does so at once (so that a walk down by 0.1 cannot reach
// 0).  Reads the target from cs.calc_premium and the bound from
// cs.solver_tolerance.  On success the volatility plus 0.0000001 is left in
// calc_vol and calc_vol_pct with every price and Greek computed at it, and
// calc_premium holds the target again.  0.0 when d1 or d2 falls to -37,
// after 100 evaluations, or when the volatility leaves (0.0001, 4.9999);
// the results of the previous calculation then remain.
double solve_implied_vol()
{
    const double target = cs.calc_premium;
    double sigma = 0.2;
    int n = 1;
    bool moved_up = false;
    bool moved_down = false;
    last_evaluations = 0;

    for (;;) {
        cs.calc_vol = sigma;
        if (compute_drift_and_d() == 0) return 0.0;
        double difference = model_premium(cs.put_selected) - target;

        if (difference < 0.0) {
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

        ++last_evaluations;
        if (last_evaluations >= max_evaluations) return 0.0;
        if (sigma <= lowest_vol || sigma >= highest_vol) return 0.0;
        if (std::fabs(difference) < cs.solver_tolerance) break;
    }

    cs.calc_vol = (sigma * 1000000.0 + 0.1) / 1000000.0;
    cs.calc_vol_pct = cs.calc_vol * 100.0;
    double priced = price_option();
    cs.calc_premium = target;
    // The moved volatility is priced afresh; should the closed form refuse
    // it, the search has found nothing usable.
    if (priced == 0.0) return 0.0;
    return cs.calc_vol;
}
