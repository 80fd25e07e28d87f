// The engines as the option screen calls them, on their value types.
#include "compare_engine.h"

#include "engine/pricing/binomial.h"
#include "engine/pricing/closed_form.h"
#include "engine/pricing/implied_vol.h"

namespace {

OptionInputs inputs_at(double underlying)
{
    return OptionInputs{100.0, underlying, 0.05, 0.02, 0.03, 0.25, 0.20, 0, 360.0};
}

}  // namespace

void compare_engine_setup() {}

double ours_call_premium(double underlying)
{
    OptionResults r{};
    closed_form_price(inputs_at(underlying), r);
    return r.price_call;
}

double ours_closed_form(double underlying)
{
    OptionResults r{};
    closed_form_price(inputs_at(underlying), r);
    return r.price_call + r.price_put + r.delta_call_pct + r.delta_put_pct + r.gamma + r.vega + r.theta_call +
           r.theta_put + r.rho_dom_call + r.rho_dom_put + r.rho_for_call + r.rho_for_put;
}

double ours_implied_vol(double underlying, double call_premium)
{
    OptionResults r{};
    return implied_vol_search(inputs_at(underlying), 0, call_premium, 0.00001, r).vol;
}

bool ours_tree_supports(int steps)
{
    return steps >= 2 && steps <= binomial_most_levels;
}

double ours_tree(double underlying, int steps)
{
    const BinomialResult tree = binomial_tree_levels(inputs_at(underlying), steps);
    return tree.call + tree.put;
}
