// The closed form's one pass, shared by the screen's closed form and the
// exact one: the formulas of the premiums, Greeks and elasticities once, the
// normal distribution and the premiums' storing given by a policy.
//
// A policy has
//   static int d(const OptionInputs&, OptionResults&);  // rbs, d1, d2; 0 refused
//   static double pdf(double x);
//   static void cdf_pair(double x, double& at_x, double& at_minus_x);
//   static double stored_premium(double premium);
//   static double elasticity(double value, double premium);  // value / premium
// Inline, so that each policy's arithmetic is the same as written out.
#pragma once

#include <cmath>

#include "engine/pricing/closed_form.h"

template <class Policy>
inline int closed_form_terms(const OptionInputs& in, OptionResults& out)
{
    if (Policy::d(in, out) == 0) return 0;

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

    out.pdf = Policy::pdf(d1);
    const double pdf = out.pdf;
    double n_d1 = 0.0, n_minus_d1 = 0.0, n_d2 = 0.0, n_minus_d2 = 0.0;
    Policy::cdf_pair(d1, n_d1, n_minus_d1);
    Policy::cdf_pair(d2, n_d2, n_minus_d2);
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

    out.price_call = Policy::stored_premium(call);
    out.price_put = Policy::stored_premium(put);
    if (forward) {
        out.lambda_call = Policy::elasticity(-er * n_d1 * s, out.price_call);
        out.lambda_put = Policy::elasticity(er * n_minus_d1 * s, out.price_put);
        const double vol_value = er * s * root_t * pdf * sigma;
        out.omega_call = Policy::elasticity(vol_value, out.price_call);
        out.omega_put = Policy::elasticity(vol_value, out.price_put);
    } else {
        out.lambda_call = Policy::elasticity(n_d1 * s, out.price_call);
        out.lambda_put = Policy::elasticity(n_minus_d1 * s, out.price_put);
        const double vol_value = root_t * s * pdf * sigma;
        out.omega_call = Policy::elasticity(vol_value, out.price_call);
        out.omega_put = Policy::elasticity(vol_value, out.price_put);
    }
    return 1;
}
