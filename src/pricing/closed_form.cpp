#include "pricing/closed_form.h"

#include <cmath>

#include "frame/screen.h"
#include "pricing/numerics.h"
#include "state/calculation_state.h"

namespace {

// d1 and d2 at or below this are refused: the normal tail is then beyond
// what the approximation and the exponentials can carry.
constexpr double d_floor = -37.0;

// The analysis panel beside the Greeks, rows 16 to 22 from column 49.
void show_analysis_panel()
{
    static const char* const labels[7] = {
        " RBS           = ", " RFR           = ", " D1            = ", " D2            = ",
        " PDF           = ", " DL1           = ", " DL2           = ",
    };
    const double values[7] = {cs.calc_rbs, cs.calc_carry,     cs.calc_d1,      cs.calc_d2,
                              cs.calc_pdf, cs.delta_call_pct, cs.delta_put_pct};
    normal_attr();
    for (int i = 0; i < 7; ++i) {
        move_cursor(49, 16 + i);
        put_text(labels[i]);
        print_number("%12.6lf", values[i], 12);
    }
}

}  // namespace

int compute_drift_and_d()
{
    double sigma = cs.calc_vol;
    double t = cs.calc_years;
    double half_variance = int_power(sigma, 2) / 2.0;
    cs.calc_rbs = cs.forward_basis != 0 ? half_variance * t : (half_variance + cs.calc_carry) * t;
    double v = std::sqrt(t) * sigma;
    cs.calc_d1 = (std::log(cs.calc_underlying / cs.calc_strike) + cs.calc_rbs) / v;
    cs.calc_d2 = cs.calc_d1 - v;
    // Written so that a d1 or d2 that is not a number is refused as well.
    if (!(cs.calc_d1 > d_floor) || !(cs.calc_d2 > d_floor)) return 0;
    return 1;
}

double model_premium(int put)
{
    double s = cs.calc_underlying;
    double k = cs.calc_strike;
    double t = cs.calc_years;
    double d1 = cs.calc_d1;
    double d2 = cs.calc_d2;
    double er = std::exp(-cs.calc_rate_dom * t);
    if (cs.forward_basis != 0) {
        if (put != 0) return er * (k * norm_cdf(-d2) - s * norm_cdf(-d1));
        return er * (s * norm_cdf(d1) - k * norm_cdf(d2));
    }
    double eq = std::exp(-cs.calc_rate_for * t);
    if (put != 0) return k * er * norm_cdf(-d2) - s * eq * norm_cdf(-d1);
    return s * eq * norm_cdf(d1) - k * er * norm_cdf(d2);
}

// Density, deltas, gamma, vega, thetas and rhos at the working values.
// On refusal only calc_rbs, calc_d1 and calc_d2 have changed.
int compute_greeks()
{
    if (compute_drift_and_d() == 0) return 0;

    const bool forward = cs.forward_basis != 0;
    const double s = cs.calc_underlying;  // the forward F on the forward basis
    const double k = cs.calc_strike;
    const double r = cs.calc_rate_dom;
    const double q = cs.calc_rate_for;
    const double t = cs.calc_years;
    const double sigma = cs.calc_vol;
    const double d1 = cs.calc_d1;
    const double d2 = cs.calc_d2;
    const double root_t = std::sqrt(t);
    const double v = root_t * sigma;

    cs.calc_pdf = norm_pdf(d1);
    const double pdf = cs.calc_pdf;
    const double n_d1 = norm_cdf(d1);
    const double n_d2 = norm_cdf(d2);
    const double n_minus_d1 = norm_cdf(-d1);
    const double n_minus_d2 = norm_cdf(-d2);

    // The deltas discount with r on the forward basis and with q on spot.
    const double e = std::exp(-(forward ? r : q) * t);
    cs.delta_call_pct = n_d1 * e * 100.0;
    cs.delta_put_pct = -n_minus_d1 * e * 100.0;

    if (cs.CAL == 0 && cs.hp_palmtop == 0) show_analysis_panel();

    cs.gamma_value = e * pdf / (s * v);
    cs.vega_value = e * s * root_t * pdf;

    const double er = std::exp(-r * t);
    if (forward) {
        // Both thetas are the change of the premium with the remaining term.
        const double decay = s * pdf * sigma / (2.0 * root_t);
        cs.theta_call = er * (-r * (s * n_d1 - k * n_d2) + decay);
        cs.theta_put = er * (r * (s * n_minus_d1 - k * n_minus_d2) + decay);
    } else {
        // The call theta runs with the remaining term, the put theta with
        // calendar time.
        const double eq = std::exp(-q * t);
        const double decay = s * eq * pdf * sigma / (2.0 * root_t);
        cs.theta_call = -q * s * eq * n_d1 + r * k * er * n_d2 + decay;
        cs.theta_put = -q * s * eq * n_minus_d1 + r * k * er * n_minus_d2 - decay;
    }
    cs.theta_call_day = cs.theta_call / cs.YRS;
    cs.theta_put_day = cs.theta_put / cs.YRS;

    if (forward) {
        // One rho per side, discounted with the carry, for both rates.
        const double eb = std::exp(-cs.calc_carry * t);
        const double rho_call = -t * eb * (s * n_d1 - k * n_d2);
        const double rho_put = t * eb * (s * n_minus_d1 - k * n_minus_d2);
        cs.rho_dom_call = rho_call;
        cs.rho_for_call = rho_call;
        cs.rho_dom_put = rho_put;
        cs.rho_for_put = rho_put;
    } else {
        const double eq = std::exp(-q * t);
        cs.rho_dom_call = k * t * er * n_d2;
        cs.rho_dom_put = -k * t * er * n_minus_d2;
        cs.rho_for_call = -s * t * eq * n_d1;
        cs.rho_for_put = s * t * eq * n_minus_d1;
    }
    return 1;
}

// Greeks, then the premiums (each stored with +0.000001, which also keeps
// the elasticities below from dividing by an exact zero), Lamda and Omega.
// 0.0 when refused; the results of the previous calculation then remain.
double price_option()
{
    cs.calc_premium = 0.0;
    if (compute_greeks() == 0) return 0.0;

    const double s = cs.calc_underlying;
    const double t = cs.calc_years;
    const double sigma = cs.calc_vol;
    const double d1 = cs.calc_d1;
    const double pdf = cs.calc_pdf;
    const double root_t = std::sqrt(t);

    const double call = model_premium(0);
    const double put = model_premium(1);
    cs.price_call = (call * 100000.0 + 0.1) / 100000.0;
    cs.price_put = (put * 100000.0 + 0.1) / 100000.0;

    const double n_d1 = norm_cdf(d1);
    const double n_minus_d1 = norm_cdf(-d1);
    if (cs.forward_basis != 0) {
        const double er = std::exp(-cs.calc_rate_dom * t);
        cs.lambda_call = -er * n_d1 * s / cs.price_call;
        cs.lambda_put = er * n_minus_d1 * s / cs.price_put;
        const double vol_value = er * s * root_t * pdf * sigma;
        cs.omega_call = vol_value / cs.price_call;
        cs.omega_put = vol_value / cs.price_put;
    } else {
        cs.lambda_call = n_d1 * s / cs.price_call;
        cs.lambda_put = n_minus_d1 * s / cs.price_put;
        const double vol_value = root_t * s * pdf * sigma;
        cs.omega_call = vol_value / cs.price_call;
        cs.omega_put = vol_value / cs.price_put;
    }

    cs.calc_premium = cs.put_selected != 0 ? cs.price_put : cs.price_call;
    return cs.calc_premium;
}
