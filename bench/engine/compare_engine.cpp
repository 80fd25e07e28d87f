// The engines as the option screen and vaskor-calc call them, on their value
// types.
#include "compare_engine.h"

#include "engine/pricing/american_tree.h"
#include "engine/pricing/binomial.h"
#include "engine/pricing/closed_form.h"
#include "engine/pricing/exact_closed_form.h"
#include "engine/pricing/implied_vol.h"
#include "engine/pricing/implied_vol_exact.h"

namespace {

OptionInputs inputs_at(double underlying)
{
    // Positional, in the field order inputs_of uses: the carry 0.03 is 0.05 - 0.02, and 0.25 years
    // is 90 days over the 360 at the end.
    return OptionInputs{100.0, underlying, 0.05, 0.02, 0.03, 0.25, 0.20, 0, 360.0};
}

OptionInputs inputs_of(const CompareOption& o)
{
    // Carry is derived here, so rates of 5 % and 2 % give 0.03. It is not zeroed on the forward
    // basis; the flag goes along for the engine to act on.
    return OptionInputs{o.strike, o.underlying, o.rate_dom, o.rate_for, o.rate_dom - o.rate_for,
                        o.years,  o.vol,        o.forward_basis, 365.0};
}

}  // namespace

// Nothing to prepare: each call builds its own inputs and results, with no state kept between
// calls.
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

double ours_exact_premium(const CompareOption& o, bool put)
{
    OptionResults r{};
    exact_closed_form_price(inputs_of(o), r);
    return put ? r.price_put : r.price_call;
}

double ours_exact_implied_vol(const CompareOption& o, double premium)
{
    return implied_vol_exact(inputs_of(o), 0, premium).vol;
}

double ours_walk_implied_vol(const CompareOption& o, double premium)
{
    OptionResults r{};
    // The walk also fills r, which is dropped here; only the volatility is returned.
    return implied_vol_search(inputs_of(o), 0, premium, 0.00001, r).vol;
}

void ours_exact_american(const CompareOption& o, double& call, double& put)
{
    const AmericanValue v = american_exact(inputs_of(o));
    call = v.call;
    put = v.put;
}

// The CRR tree drifts at r - q on either basis: an option on a forward is
// one on an underlying with q = r.
void ours_crr_american(const CompareOption& o, int steps, double& call, double& put)
{
    // Works on a copy because the caller's option is const. With r 5 % and q 2 % on a forward, q
    // becomes 5 %, inputs_of then derives a carry of 0, and the cleared flag presents the option
    // as a spot one.
    CompareOption spot = o;
    if (o.forward_basis != 0) {
        spot.rate_for = o.rate_dom;
        spot.forward_basis = 0;
    }
    // One tree run yields both the call and the put.
    const BinomialResult tree = binomial_tree_levels(inputs_of(spot), steps);
    call = tree.call;
    put = tree.put;
}
