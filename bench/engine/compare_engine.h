// Vaskor's side of the QuantLib comparison: the option engines on their
// value types.  Each returns what it computed, so that nothing can be
// optimised away.
#pragma once

void compare_engine_setup();

// The screen's engines on the first benchmark option (strike 100, rates 5 %
// and 2 %, 90 days on 360, 20 %) at a given underlying.
double ours_call_premium(double underlying);
// Call and put premiums with every Greek.
double ours_closed_form(double underlying);

// One option of the spread comparisons: strike, underlying, r, q and the
// term in years; volatility; on the forward basis (no drift) or spot.
struct CompareOption {
    double strike, underlying, rate_dom, rate_for, years, vol;
    int forward_basis;
};

// The exact closed form's call (put false) or put premium.
double ours_exact_premium(const CompareOption& o, bool put);
// The call's implied volatility of a premium: Let's Be Rational (0 when
// none), and the screen's decimal walk to 0.00001 of the premium.
double ours_exact_implied_vol(const CompareOption& o, double premium);
double ours_walk_implied_vol(const CompareOption& o, double premium);
// American call and put: the exact engine, and the CRR tree of `steps`.
void ours_exact_american(const CompareOption& o, double& call, double& put);
void ours_crr_american(const CompareOption& o, int steps, double& call, double& put);
constexpr int ours_crr_most_steps = 10000;
