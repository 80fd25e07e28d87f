#include "engine/pricing/closed_form.h"

#include <cmath>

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

// The Greeks and the premiums of closed_form_premium in one pass: each
// normal value and discount factor is evaluated once, with the same
// arithmetic, so the results are the same bit for bit.
int closed_form_price(const OptionInputs& in, OptionResults& out)
{
    if (closed_form_d(in, out) == 0) return 0;

    const bool forward = in.forward_basis != 0;
    const double s = in.underlying;  // the forward F on the forward basis
    const double k = in.strike;
    const double r = in.rate_dom;
    const double q = in.rate_for;
    const double t = in.years;
    const double sigma = in.vol;
    const double d1 = out.d1;
    const double d2 = out.d2;
    const double root_t = std::sqrt(t);
    const double v = root_t * sigma;

    out.pdf = norm_pdf(d1);
    const double pdf = out.pdf;
    double n_d1 = 0.0, n_minus_d1 = 0.0, n_d2 = 0.0, n_minus_d2 = 0.0;
    norm_cdf_pair(d1, n_d1, n_minus_d1);
    norm_cdf_pair(d2, n_d2, n_minus_d2);
    const double er = std::exp(-r * t);
    const double eq = forward ? 0.0 : std::exp(-q * t);

    // The deltas discount with r on the forward basis and with q on spot.
    const double e = forward ? er : eq;
    out.delta_call_pct = n_d1 * e * 100.0;
    out.delta_put_pct = -n_minus_d1 * e * 100.0;
    out.gamma = e * pdf / (s * v);
    out.vega = e * s * root_t * pdf;

    double call = 0.0, put = 0.0;
    if (forward) {
        const double decay = s * pdf * sigma / (2.0 * root_t);
        out.theta_call = er * (-r * (s * n_d1 - k * n_d2) + decay);
        out.theta_put = er * (r * (s * n_minus_d1 - k * n_minus_d2) + decay);
        const double eb = std::exp(-in.carry * t);
        const double rho_call = -t * eb * (s * n_d1 - k * n_d2);
        const double rho_put = t * eb * (s * n_minus_d1 - k * n_minus_d2);
        out.rho_dom_call = rho_call;
        out.rho_for_call = rho_call;
        out.rho_dom_put = rho_put;
        out.rho_for_put = rho_put;
        call = er * (s * n_d1 - k * n_d2);
        put = er * (k * n_minus_d2 - s * n_minus_d1);
    } else {
        const double decay = s * eq * pdf * sigma / (2.0 * root_t);
        out.theta_call = -q * s * eq * n_d1 + r * k * er * n_d2 + decay;
        out.theta_put = -q * s * eq * n_minus_d1 + r * k * er * n_minus_d2 - decay;
        out.rho_dom_call = k * t * er * n_d2;
        out.rho_dom_put = -k * t * er * n_minus_d2;
        out.rho_for_call = -s * t * eq * n_d1;
        out.rho_for_put = s * t * eq * n_minus_d1;
        call = s * eq * n_d1 - k * er * n_d2;
        put = k * er * n_minus_d2 - s * eq * n_minus_d1;
    }
    out.theta_call_day = out.theta_call / in.days_per_year;
    out.theta_put_day = out.theta_put / in.days_per_year;

    out.price_call = (call * 100000.0 + 0.1) / 100000.0;
    out.price_put = (put * 100000.0 + 0.1) / 100000.0;
    if (forward) {
        out.lambda_call = -er * n_d1 * s / out.price_call;
        out.lambda_put = er * n_minus_d1 * s / out.price_put;
        const double vol_value = er * s * root_t * pdf * sigma;
        out.omega_call = vol_value / out.price_call;
        out.omega_put = vol_value / out.price_put;
    } else {
        out.lambda_call = n_d1 * s / out.price_call;
        out.lambda_put = n_minus_d1 * s / out.price_put;
        const double vol_value = root_t * s * pdf * sigma;
        out.omega_call = vol_value / out.price_call;
        out.omega_put = vol_value / out.price_put;
    }
    return 1;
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
