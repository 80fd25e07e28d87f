// The engines as the option screen calls them: working values in the
// calculation state, screen output to a scripted platform whose captured
// bytes are cleared each time.
#include "compare_engine.h"

#include "frame/platform/platform.h"
#include "frame/platform/scripted_platform.h"
#include "pricing/binomial.h"
#include "pricing/closed_form.h"
#include "pricing/implied_vol.h"
#include "state/calculation_state.h"

namespace {

ScriptedPlatform compare_platform;

// Puts the whole option back before a pricing, since cs is shared between calls. Only the
// underlying varies; put_selected and calc_premium are not set here, so the implied volatility
// call fills them in itself.
void load(double underlying)
{
    compare_platform.output.clear();
    cs.calc_strike = 100.0;
    cs.calc_underlying = underlying;
    cs.calc_rate_dom = 0.05;
    cs.calc_rate_for = 0.02;
    // Carry is entered by hand as 0.05 - 0.02, so it must change whenever either rate does.
    cs.calc_carry = 0.03;
    cs.calc_years = 0.25;
    cs.calc_vol = 0.20;
}

}  // namespace

void compare_engine_setup()
{
    reset_state();
    set_platform(&compare_platform);
    // Clearing a string normally keeps its capacity, so output up to 4096 bytes need not allocate
    // during a timed call.
    compare_platform.output.reserve(4096);
    cs.CAL = 1;  // no analysis panel: the numbers only
}

double ours_call_premium(double underlying)
{
    load(underlying);
    price_option();
    return cs.price_call;
}

double ours_closed_form(double underlying)
{
    load(underlying);
    price_option();
    // The sum mixes units and means nothing as a figure; it only makes the caller depend on every
    // result.
    return cs.price_call + cs.price_put + cs.delta_call_pct + cs.delta_put_pct + cs.gamma_value +
           cs.vega_value + cs.theta_call + cs.theta_put + cs.rho_dom_call + cs.rho_dom_put +
           cs.rho_for_call + cs.rho_for_put;
}

double ours_closed_form_screen(double underlying)
{
    cs.CAL = 0;
    double sum = ours_closed_form(underlying);
    cs.CAL = 1;
    return sum;
}

double ours_implied_vol(double underlying, double call_premium)
{
    load(underlying);
    cs.put_selected = 0;
    cs.calc_premium = call_premium;
    return solve_implied_vol();
}

bool ours_tree_supports(int steps)
{
    // ours_tree does not check its steps, so callers ask here first: 50 passes, 51 does not.
    return steps >= 2 && steps <= 50;
}

double ours_tree(double underlying, int steps)
{
    load(underlying);
    price_binomial(steps);
    return cs.binomial_call + cs.binomial_put;
}
