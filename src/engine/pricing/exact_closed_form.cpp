#include "engine/pricing/exact_closed_form.h"

#include <cmath>

#include "engine/pricing/closed_form_terms.h"

namespace {

// 1 / sqrt(2) as a double and the rest of it.
constexpr double one_over_root_two = 0.70710678118654752440;
constexpr double one_over_root_two_rest = -4.833646656726457e-17;
constexpr double two_over_root_pi = 1.12837916709551257390;
constexpr double one_over_root_two_pi = 0.39894228040143267794;

struct ExactTerms {
    static int d(const OptionInputs& in, OptionResults& out) { return exact_closed_form_d(in, out); }
    static double pdf(double x) { return norm_pdf_exact(x); }
    static void cdf_pair(double x, double& at_x, double& at_minus_x)
    {
        at_x = norm_cdf_exact(x);
        at_minus_x = norm_cdf_exact(-x);
    }
    // Rounding can leave a premium worth nothing a hair below 0.
    static double stored_premium(double premium) { return premium < 0.0 ? 0.0 : premium; }
    static double elasticity(double value, double premium) { return premium != 0.0 ? value / premium : 0.0; }
};

}  // namespace

// In the lower tail the rounding of -x / sqrt(2) would cost erfc 2 z^2 of
// its last digits (1e-13 relative at x = -30): past z = 3 (2e-15 there) the
// rounding e is recovered by a fused multiply-add and taken off with erfc's
// derivative.
double norm_cdf_exact(double x)
{
    const double z = -x * one_over_root_two;
    if (!(z > 3.0) || !std::isfinite(z)) return 0.5 * std::erfc(z);
    const double e = std::fma(-x, one_over_root_two, -z) - x * one_over_root_two_rest;
    return 0.5 * (std::erfc(z) - e * two_over_root_pi * std::exp(-z * z));
}

double norm_pdf_exact(double x)
{
    return one_over_root_two_pi * std::exp(-0.5 * x * x);
}

int exact_closed_form_d(const OptionInputs& in, OptionResults& out)
{
    const double t = in.years;
    const double half_variance = in.vol * in.vol / 2.0;
    out.rbs = in.forward_basis != 0 ? half_variance * t : (half_variance + in.carry) * t;
    const double v = std::sqrt(t) * in.vol;
    out.d1 = (std::log(in.underlying / in.strike) + out.rbs) / v;
    out.d2 = out.d1 - v;
    return std::isfinite(out.d1) && std::isfinite(out.d2) ? 1 : 0;
}

double exact_closed_form_premium(const OptionInputs& in, const OptionResults& at, int put)
{
    const double s = in.underlying;
    const double k = in.strike;
    const double er = std::exp(-in.rate_dom * in.years);
    const double es = in.forward_basis != 0 ? er : std::exp(-in.rate_for * in.years);
    if (put != 0) return k * er * norm_cdf_exact(-at.d2) - s * es * norm_cdf_exact(-at.d1);
    return s * es * norm_cdf_exact(at.d1) - k * er * norm_cdf_exact(at.d2);
}

int exact_closed_form_price(const OptionInputs& in, OptionResults& out)
{
    return closed_form_terms<ExactTerms>(in, out);
}
