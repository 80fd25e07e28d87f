// European premiums and Greeks in closed form, on the spot basis (the
// underlying is the spot S, discounted with the foreign rate q) or the
// forward basis (the underlying is the forward F, discounted with r).
// Pure functions of the value types below: no screen, no shared state.
#pragma once

// The inputs of one valuation.
struct OptionInputs {
    double strike;         // K
    double underlying;     // S on the spot basis, F on the forward basis
    double rate_dom;       // r, fraction per year
    double rate_for;       // q, fraction per year
    double carry;          // b, the spot basis's drift (the driver sets r - q)
    double years;          // T, time to expiry in years
    double vol;            // sigma, fraction per year
    int forward_basis;     // 0 underlying is spot, non-zero forward
    double days_per_year;  // YRS: the thetas per day are the thetas over this
};

// The results of a valuation.  A refused valuation changes rbs, d1 and d2
// only, so a caller that starts from the previous results keeps them.
struct OptionResults {
    // Analysis values.
    double rbs;  // drift term of d1: (sigma^2 / 2 [+ b]) T
    double d1, d2;
    double pdf;  // normal density at d1
    // Premiums, each with +0.000001 (closed_form_price only).
    double price_call, price_put;
    // Greeks (closed_form_greeks and closed_form_price).
    double delta_call_pct, delta_put_pct;  // delta x 100
    double gamma;                          // same for call and put
    double vega;                           // per 1.00 of volatility
    double theta_call, theta_put;          // per year
    double theta_call_day, theta_put_day;  // per year / days_per_year
    double rho_dom_call, rho_dom_put, rho_for_call, rho_for_put;
    // Elasticities (closed_form_price only).
    double lambda_call, lambda_put, omega_call, omega_put;
};

// True when every premium, Greek and elasticity of r is a finite number:
// the values the option table shows.  The analysis values (rbs, d1, d2,
// pdf) are not looked at.  A new result of the struct goes in here too.
bool option_results_finite(const OptionResults& r);

// d1 and d2 at or below this are refused: the normal tail is then beyond
// what the approximation and the exponentials can carry.
constexpr double closed_form_d_floor = -37.0;

// rbs, d1 and d2 into out.  1 when they can be priced, 0 when d1 or d2 is
// at or below -37 (or not a number).
int closed_form_d(const OptionInputs& in, OptionResults& out);
// Premium of the call (put 0) or the put (put 1) at the d1 and d2 of `at`,
// without the stored premiums' +0.000001.
double closed_form_premium(const OptionInputs& in, const OptionResults& at, int put);
// Density, deltas, gamma, vega, thetas and rhos.  1 computed, 0 refused.
int closed_form_greeks(const OptionInputs& in, OptionResults& out);
// The Greeks, then both premiums (each with +0.000001, which also keeps the
// elasticities from dividing by an exact zero), Lamda and Omega.  1
// computed, 0 refused (only rbs, d1 and d2 have changed).
int closed_form_price(const OptionInputs& in, OptionResults& out);
