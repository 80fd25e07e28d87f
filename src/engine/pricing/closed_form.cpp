#include "engine/pricing/closed_form.h"

#include <cmath>

#include "engine/pricing/closed_form_terms.h"
#include "engine/pricing/numerics.h"

int closed_form_d(const OptionInputs& in, OptionResults& out)
{
    double sigma = in.vol;
    double t = in.years;
    double half_variance = int_power(sigma, 2) / 2.0;
    out.rbs = in.forward_basis != 0 ? half_variance * t : (half_variance + in.carry) * t;
    double v = std::sqrt(t) * sigma;
    out.d1 = (std::log(in.underlying / in.strike) + out.rbs) / v;
    out.d2 = out.d1 - v;
    // Written so that a d1 or d2 that is not a number is refused as well.
    if (!(out.d1 > closed_form_d_floor) || !(out.d2 > closed_form_d_floor)) return 0;
    return 1;
}

double closed_form_premium(const OptionInputs& in, const OptionResults& at, int put)
{
    double s = in.underlying;
    double k = in.strike;
    double t = in.years;
    double d1 = at.d1;
    double d2 = at.d2;
    double er = std::exp(-in.rate_dom * t);
    if (in.forward_basis != 0) {
        if (put != 0) return er * (k * norm_cdf(-d2) - s * norm_cdf(-d1));
        return er * (s * norm_cdf(d1) - k * norm_cdf(d2));
    }
    double eq = std::exp(-in.rate_for * t);
    if (put != 0) return k * er * norm_cdf(-d2) - s * eq * norm_cdf(-d1);
    return s * eq * norm_cdf(d1) - k * er * norm_cdf(d2);
}

int closed_form_greeks(const OptionInputs& in, OptionResults& out)
{
    // The one pass of closed_form_price, keeping only its Greeks: the
    // premiums and elasticities of `out` stay as they were.
    OptionResults all = out;
    const int computed = closed_form_price(in, all);
    out.rbs = all.rbs;
    out.d1 = all.d1;
    out.d2 = all.d2;
    if (computed == 0) return 0;
    out.pdf = all.pdf;
    out.delta_call_pct = all.delta_call_pct;
    out.delta_put_pct = all.delta_put_pct;
    out.gamma = all.gamma;
    out.vega = all.vega;
    out.theta_call = all.theta_call;
    out.theta_put = all.theta_put;
    out.theta_call_day = all.theta_call_day;
    out.theta_put_day = all.theta_put_day;
    out.rho_dom_call = all.rho_dom_call;
    out.rho_dom_put = all.rho_dom_put;
    out.rho_for_call = all.rho_for_call;
    out.rho_for_put = all.rho_for_put;
    return 1;
}

namespace {

// The screen's normal approximation, and premiums stored with +0.000001.
struct ScreenTerms {
    static int d(const OptionInputs& in, OptionResults& out) { return closed_form_d(in, out); }
    static double pdf(double x) { return norm_pdf(x); }
    static void cdf_pair(double x, double& at_x, double& at_minus_x) { norm_cdf_pair(x, at_x, at_minus_x); }
    static double stored_premium(double premium) { return (premium * 100000.0 + 0.1) / 100000.0; }
    static double elasticity(double value, double premium) { return value / premium; }
};

}  // namespace

// The Greeks and the premiums of closed_form_premium in one pass: each
// normal value and discount factor is evaluated once, with the same
// arithmetic, so the results are the same bit for bit.
int closed_form_price(const OptionInputs& in, OptionResults& out)
{
    return closed_form_terms<ScreenTerms>(in, out);
}

bool option_results_finite(const OptionResults& r)
{
    const double results[] = {
        r.price_call,   r.price_put,   r.delta_call_pct, r.delta_put_pct,  r.gamma,
        r.vega,         r.theta_call,  r.theta_put,      r.theta_call_day, r.theta_put_day,
        r.rho_dom_call, r.rho_dom_put, r.rho_for_call,   r.rho_for_put,    r.lambda_call,
        r.lambda_put,   r.omega_call,  r.omega_put,
    };
    for (double value : results) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}
