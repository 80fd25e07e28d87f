#include "engine/pricing/implied_vol_exact.h"

#include <cmath>
#include <limits>

#include "engine/pricing/exact_closed_form.h"

// Everything below works on the normalised Black function of an option out
// of the money: with x = ln(F/K) <= 0 and s = sigma sqrt(T),
//   b(x, s) = e^(x/2) N(x/s + s/2) - e^(-x/2) N(x/s - s/2),
// the undiscounted call over sqrt(F K).  A put, or a call in the money, is
// brought there by put-call parity and the symmetry b_put(x) = b_call(-x).

namespace {

constexpr double root_three = 1.73205080756887729353;
constexpr double one_over_root_two_pi = 0.39894228040143267794;
constexpr double lower_scale = 1.20919957615614523;  // 2 pi / sqrt(27)
// A third-order step from a guess e off leaves an error of about e^4: once
// a step moves s by less than 1e-5 of itself, the next one would not move
// it.  Two steps suffice from the rational guess; four bound the loop.
constexpr int most_iterations = 4;
constexpr double settled_step = 1e-5;

// b(x, s) and its derivative by s (the normalised vega) for one x, its
// exponentials taken once.
struct Normalised {
    double x, e_plus, e_minus;

    Normalised(double x_, double e_plus_, double e_minus_) : x(x_), e_plus(e_plus_), e_minus(e_minus_) {}
    double black(double s) const
    {
        const double h = x / s;
        const double t = s / 2.0;
        return e_plus * norm_cdf_exact(h + t) - e_minus * norm_cdf_exact(h - t);
    }
    double vega(double s) const
    {
        const double h = x / s;
        const double t = s / 2.0;
        return one_over_root_two_pi * std::exp(-0.5 * (h * h + t * t));
    }
};

// Acklam's rational approximation of the inverse normal (relative error
// 1.2e-9), enough for a first guess.
double rough_inverse_norm_cdf(double p)
{
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                               1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                               6.680131188771972e+01,  -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    constexpr double low = 0.02425;
    if (p < low || p > 1.0 - low) {
        const double q = std::sqrt(-2.0 * std::log(p < low ? p : 1.0 - p));
        const double z = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
                         ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
        return p < low ? z : -z;
    }
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

// Delbourgo and Gregory's (1985) rational cubic through (xl, yl) and (xr, yr)
// with slopes dl and dr and control parameter r (3 is the cubic).
double rational_cubic(double x, double xl, double xr, double yl, double yr, double dl, double dr, double r)
{
    const double h = xr - xl;
    if (!(std::fabs(h) > 0.0)) return 0.5 * (yl + yr);
    const double t = (x - xl) / h;
    if (!(r < 1e16)) return yl + t * (yr - yl);
    const double u = 1.0 - t;
    const double numerator =
        yr * t * t * t + (r * yr - h * dr) * t * t * u + (r * yl + h * dl) * t * u * u + yl * u * u * u;
    return numerator / (1.0 + (r - 3.0) * t * u);
}

// The smallest control parameter keeping the interpolant monotone, at least
// 0 (which keeps its denominator positive).
double monotone_floor(double xl, double xr, double yl, double yr, double dl, double dr)
{
    const double slope = (yr - yl) / (xr - xl);
    if (!(std::fabs(slope) > 0.0)) return 0.0;
    const double r = (dl + dr) / slope;
    return r > 0.0 ? r : 0.0;
}

// The control parameter matching the second derivative at the left end
// (left true) or the right end, no lower than the monotone floor.
double fitted_control(double xl, double xr, double yl, double yr, double dl, double dr, double second, bool left)
{
    const double h = xr - xl;
    const double slope = (yr - yl) / h;
    const double numerator = 0.5 * h * second + (dr - dl);
    const double denominator = left ? slope - dl : dr - slope;
    double r = std::fabs(denominator) > 0.0 ? numerator / denominator : std::numeric_limits<double>::infinity();
    const double floor = monotone_floor(xl, xr, yl, yr, dl, dr);
    if (!(r >= floor)) r = floor;
    return r;
}

// The lower branch's map: f(s) = 2 pi / sqrt(27) |x| N(-z)^3 with
// z = |x| / (sqrt(3) s), which b approaches as s goes to 0, with its
// derivatives by s.
struct MapValue {
    double f, f1, f2;
};

MapValue lower_map(double x, double s)
{
    const double ax = std::fabs(x);
    const double z = ax / (root_three * s);
    const double a = norm_cdf_exact(-z);
    const double phi = norm_pdf_exact(z);
    const double c = lower_scale * ax;
    MapValue m{};
    m.f = c * a * a * a;
    m.f1 = 3.0 * c * a * a * phi * z / s;
    m.f2 = 3.0 * c * (2.0 * a * phi * phi * z * z + a * a * phi * z * (z * z - 2.0)) / (s * s);
    return m;
}

double inverse_lower_map(double x, double f)
{
    const double ax = std::fabs(x);
    const double a = std::cbrt(f / (lower_scale * ax));
    return ax / (root_three * -rough_inverse_norm_cdf(a));
}

// The upper branch's map: f(s) = N(-s/2).
MapValue upper_map(double s)
{
    const double phi = norm_pdf_exact(s / 2.0);
    return MapValue{norm_cdf_exact(-s / 2.0), -0.5 * phi, s / 8.0 * phi};
}

// b''/b' and b'''/b' at s.
void curvature(double x, double s, double& h2, double& h3)
{
    const double xx = x * x;
    h2 = xx / (s * s * s) - s / 4.0;
    h3 = h2 * h2 - 3.0 * xx / (s * s * s * s) - 0.25;
}

enum class Branch { lower, middle, upper };

// The normalised volatility of beta in (0, e^(x/2)) for x <= 0, given
// e^(x/2) (which is also the most b can be) and e^(-x/2).
double normalised_vol(double x, double beta, double e_plus, double e_minus, int& iterations)
{
    const Normalised bx(x, e_plus, e_minus);
    const double b_max = e_plus;
    double s = 0.0;
    Branch branch = Branch::middle;
    if (x == 0.0) {
        // At the money b = 1 - 2 N(-s/2).
        s = -2.0 * rough_inverse_norm_cdf((1.0 - beta) / 2.0);
        branch = beta > 0.5 ? Branch::upper : Branch::middle;
    } else {
        // At s_c = sqrt(2 |x|) d1 is 0: b_c = e^(x/2) / 2 - e^(-x/2) N(-s_c),
        // and the vega is e^(x/2) / sqrt(2 pi).
        const double s_c = std::sqrt(2.0 * std::fabs(x));
        const double b_c = 0.5 * bx.e_plus - bx.e_minus * norm_cdf_exact(-s_c);
        const double v_c = one_over_root_two_pi * bx.e_plus;
        const double s_l = s_c - b_c / v_c;
        const double s_u = s_c + (b_max - b_c) / v_c;
        // Only the bound on beta's side of b_c.
        const double b_l = beta <= b_c && s_l > 0.0 ? bx.black(s_l) : 0.0;
        const double b_u = beta > b_c ? bx.black(s_u) : b_max;
        if (beta < b_l) {
            branch = Branch::lower;
            const double v_l = bx.vega(s_l);
            double c2 = 0.0, c3 = 0.0;
            curvature(x, s_l, c2, c3);
            const MapValue m = lower_map(x, s_l);
            const double d_l = m.f1 / v_l;
            const double second = (m.f2 - m.f1 * c2) / (v_l * v_l);
            const double r = fitted_control(0.0, b_l, 0.0, m.f, 1.0, d_l, second, false);
            const double f = rational_cubic(beta, 0.0, b_l, 0.0, m.f, 1.0, d_l, r);
            s = f > 0.0 ? inverse_lower_map(x, f) : s_l / 2.0;
        } else if (beta <= b_u) {
            const bool left = beta <= b_c;
            const double s0 = left ? s_l : s_c;
            const double s1 = left ? s_c : s_u;
            const double b0 = left ? b_l : b_c;
            const double b1 = left ? b_c : b_u;
            const double v0 = left ? bx.vega(s0) : v_c;
            const double v1 = left ? v_c : bx.vega(s1);
            double c2 = 0.0, c3 = 0.0;
            curvature(x, left ? s0 : s1, c2, c3);
            const double v_end = left ? v0 : v1;
            const double second = -c2 / (v_end * v_end);
            const double r = fitted_control(b0, b1, s0, s1, 1.0 / v0, 1.0 / v1, second, left);
            s = rational_cubic(beta, b0, b1, s0, s1, 1.0 / v0, 1.0 / v1, r);
        } else {
            branch = Branch::upper;
            const double v_u = bx.vega(s_u);
            double c2 = 0.0, c3 = 0.0;
            curvature(x, s_u, c2, c3);
            const MapValue m = upper_map(s_u);
            const double d_u = m.f1 / v_u;
            const double second = (m.f2 - m.f1 * c2) / (v_u * v_u);
            const double r = fitted_control(b_u, b_max, m.f, 0.0, d_u, -0.5, second, true);
            const double f = rational_cubic(beta, b_u, b_max, m.f, 0.0, d_u, -0.5, r);
            s = f > 0.0 && f < 0.5 ? -2.0 * rough_inverse_norm_cdf(f) : s_u;
        }
    }
    if (!(s > 0.0) || !std::isfinite(s)) s = std::sqrt(2.0 * std::fabs(x)) + 0.1;

    // Householder's third-order steps on g(b(s)): G'' / G' and G''' / G'
    // give the objective's ratios from those of b.
    const double log_beta = std::log(beta);
    for (iterations = 0; iterations < most_iterations;) {
        const double b = bx.black(s);
        const double v = bx.vega(s);
        if (!(v > 0.0) || !(b > 0.0)) break;
        double c2 = 0.0, c3 = 0.0;
        curvature(x, s, c2, c3);
        double g = 0.0, g1 = 1.0, q2 = 0.0, q3 = 0.0;  // G, G', G''/G', G'''/G'
        if (branch == Branch::lower) {
            const double l = std::log(b);
            g = 1.0 / l - 1.0 / log_beta;
            g1 = -1.0 / (b * l * l);
            q2 = -(l + 2.0) / (b * l);
            q3 = (2.0 * l * l + 6.0 * l + 6.0) / (b * b * l * l);
        } else if (branch == Branch::upper) {
            const double room = b_max - b;
            if (!(room > 0.0)) break;
            g = std::log((b_max - beta) / room);
            g1 = 1.0 / room;
            q2 = 1.0 / room;
            q3 = 2.0 / (room * room);
        } else {
            g = b - beta;
        }
        double nu = -g / (g1 * v);
        const double h2 = q2 * v + c2;
        const double h3 = q3 * v * v + 3.0 * q2 * v * c2 + c3;
        if (nu < -0.5 * s) nu = -0.5 * s;
        const double step = nu * (1.0 + 0.5 * h2 * nu) / (1.0 + nu * (h2 + h3 * nu / 6.0));
        const double moved = std::isfinite(step) && s + step > 0.0 ? step : nu;
        s += moved;
        ++iterations;
        if (std::fabs(moved) <= settled_step * s) break;
    }
    return s;
}

}  // namespace

// Acklam's approximation, then one Halley step on the exact distribution.
double inverse_norm_cdf(double p)
{
    if (!(p > 0.0)) return -std::numeric_limits<double>::infinity();
    if (!(p < 1.0)) return std::numeric_limits<double>::infinity();
    double z = rough_inverse_norm_cdf(p);
    // e = N(z) - p over the density; in the upper half on the complement,
    // which keeps its digits.
    const double e = p < 0.5 ? norm_cdf_exact(z) - p : (1.0 - p) - norm_cdf_exact(-z);
    const double u = e / norm_pdf_exact(z);
    if (std::isfinite(u)) z -= u / (1.0 + z * u / 2.0);
    return z;
}

ExactImpliedVol implied_vol_exact(const OptionInputs& in, int put, double premium)
{
    ExactImpliedVol result{ImpliedVolOutcome::bad_inputs, 0.0, 0};
    const double t = in.years;
    if (!(in.underlying > 0.0) || !(in.strike > 0.0) || !std::isfinite(in.underlying) ||
        !std::isfinite(in.strike) || !(premium > 0.0) || !std::isfinite(premium) || !std::isfinite(in.rate_dom) ||
        !std::isfinite(in.carry) || std::isnan(t)) {
        return result;
    }
    if (!(t > 0.0)) {
        result.outcome = ImpliedVolOutcome::no_time_value;
        return result;
    }
    const double forward = in.forward_basis != 0 ? in.underlying : in.underlying * std::exp(in.carry * t);
    const double discount = std::exp(-in.rate_dom * t);
    const double root_fk = std::sqrt(forward * in.strike);
    const double beta_given = premium / discount / root_fk;
    const double x = std::log(forward / in.strike);
    // e^(x/2) and e^(-x/2) without exponentials.
    const double e_half = std::sqrt(forward / in.strike);
    const double e_minus_half = std::sqrt(in.strike / forward);
    if (!std::isfinite(beta_given) || !std::isfinite(x) || !(root_fk > 0.0) || !std::isfinite(e_half) ||
        !(e_minus_half > 0.0)) {
        return result;
    }

    const double intrinsic = std::fmax((put != 0 ? in.strike - forward : forward - in.strike) / root_fk, 0.0);
    const double most = put != 0 ? e_minus_half : e_half;
    if (beta_given <= intrinsic) {
        result.outcome = ImpliedVolOutcome::below_intrinsic;
        return result;
    }
    if (beta_given >= most) {
        result.outcome = ImpliedVolOutcome::above_maximum;
        return result;
    }
    // Out of the money: the time value alone, as a call at -|x|.
    const double beta = beta_given - intrinsic;
    const double e_plus = std::fmin(e_half, e_minus_half);
    const double e_minus = std::fmax(e_half, e_minus_half);
    if (!(beta < e_plus)) {
        result.outcome = ImpliedVolOutcome::above_maximum;
        return result;
    }
    const double s = normalised_vol(-std::fabs(x), beta, e_plus, e_minus, result.iterations);
    result.vol = s / std::sqrt(t);
    result.outcome = std::isfinite(result.vol) && result.vol > 0.0 ? ImpliedVolOutcome::found
                                                                   : ImpliedVolOutcome::bad_inputs;
    if (result.outcome != ImpliedVolOutcome::found) result.vol = 0.0;
    return result;
}
