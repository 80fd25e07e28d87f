#include "engine/pricing/implied_vol_exact.h"

#include <cmath>
#include <limits>

#include "engine/pricing/exact_closed_form.h"

// The method is Jaeckel's "Let's Be Rational" (2015), on the normalised
// Black function of an option out of the money: with x = ln(F/K) <= 0 and
// s = sigma sqrt(T),
//   b(x, s) = e^(x/2) N(x/s + s/2) - e^(-x/2) N(x/s - s/2),
// the undiscounted call over sqrt(F K).  A put, or a call in the money, is
// brought there by put-call parity and the symmetry b_put(x) = b_call(-x).
//   - b and its derivative by s cost one exponential a point: both legs are
//     the common factor e^(-(h^2 + t^2)/2) (h = x/s, t = s/2) times Cody's
//     (1969) scaled complementary error function erfcx, a rational function
//     (for a small argument, the leg's own factor times Cody's rational erf);
//   - the initial guess is the paper's, on four branches of beta split at
//     b_l < b_c < b_u, the values at s_l, at the inflection point
//     s_c = sqrt(2 |x|) and at s_u, where the tangent at s_c meets 0 and the
//     most b can be: the lower branch interpolates the small-s asymptote
//     f = 2 pi / sqrt(27) |x| N(-|x| / (sqrt(3) s))^3 as a rational cubic of
//     beta and inverts it; the two middle branches interpolate s itself as
//     a rational cubic of beta (Delbourgo and Gregory, 1985), its second
//     derivative matched at s_c (0 there); the upper branch interpolates
//     f = N(-s/2) and inverts it;
//   - then third-order Householder steps, at most the paper's two for
//     double precision, on 1/ln b - 1/ln beta in the lower branch,
//     ln((b_max - beta) / (b_max - b)) in the upper and b - beta between;
//     a first step that moved s by less than 2e-4 of itself started within
//     about that of the root, and its error of order 4 leaves some 1e-15:
//     the second is then left out.
// Left out: the paper's asymptotic and Taylor expansions of b for extreme
// |x| / s and tiny s, where the legs cancel; the direct legs keep 1e-12 of
// the premium over the tests' table and the benchmark's targets.

namespace {

constexpr double root_three = 1.73205080756887729353;
constexpr double one_over_root_two = 0.70710678118654752440;
constexpr double one_over_root_two_pi = 0.39894228040143267794;
constexpr double root_two_pi = 2.50662827463100050242;
constexpr double one_over_root_pi = 0.56418958354775628695;
constexpr double lower_scale = 1.20919957615614523;  // 2 pi / sqrt(27)
// The paper's count for double precision, and the first step's move
// (relative) below which a second would not change the premium.
constexpr int most_iterations = 2;
constexpr double settled_step = 2e-4;

// Cody's ratio of polynomials in z by Horner's scheme: a[k + 1] z^(k + 1)
// + a[0] z^k + ... + a[k] over z^(k + 1) + b[0] z^k + ... + b[k].
double cody_ratio(const double* a, const double* b, int k, double z)
{
    double n = a[k + 1] * z;
    double d = z;
    for (int i = 0; i < k; ++i) {
        n = (n + a[i]) * z;
        d = (d + b[i]) * z;
    }
    return (n + a[k]) / (d + b[k]);
}

// Cody's rational approximations: erf on |y| < 0.5, and erfcx(y) =
// e^(y^2) erfc(y) on y >= 0.5 (both to about 6e-16 relative).
double erf_small(double y)
{
    static const double a[] = {3.16112374387056560e00, 1.13864154151050156e02, 3.77485237685302021e02,
                               3.20937758913846947e03, 1.85777706184603153e-1};
    static const double b[] = {2.36012909523441209e01, 2.44024637934444173e02, 1.28261652607737228e03,
                               2.84423683343917062e03};
    return y * cody_ratio(a, b, 3, y * y);
}

double erfcx_large(double y)
{
    if (y <= 4.0) {
        static const double c[] = {5.64188496988670089e-1, 8.88314979438837594e00, 6.61191906371416295e01,
                                   2.98635138197400131e02, 8.81952221241769090e02, 1.71204761263407058e03,
                                   2.05107837782607147e03, 1.23033935479799725e03, 2.15311535474403846e-8};
        static const double d[] = {1.57449261107098347e01, 1.17693950891312499e02, 5.37181101862009858e02,
                                   1.62138957456669019e03, 3.29079923573345963e03, 4.36261909014324716e03,
                                   3.43936767414372164e03, 1.23033935480374942e03};
        // Both polynomials of degree 8 by Estrin's scheme: a shorter chain
        // of dependent operations than Horner's.
        const double y2 = y * y;
        const double y4 = y2 * y2;
        const double y8 = y4 * y4;
        const double n = (c[7] + c[6] * y) + y2 * (c[5] + c[4] * y) +
                         y4 * ((c[3] + c[2] * y) + y2 * (c[1] + c[0] * y)) + c[8] * y8;
        const double m = (d[7] + d[6] * y) + y2 * (d[5] + d[4] * y) +
                         y4 * ((d[3] + d[2] * y) + y2 * (d[1] + d[0] * y)) + y8;
        return n / m;
    }
    static const double p[] = {3.05326634961232344e-1, 3.60344899949804439e-1, 1.25781726111229246e-1,
                               1.60837851487422766e-2, 6.58749161529837803e-4, 1.63153871373020978e-2};
    static const double q[] = {2.56852019228982242e00, 1.87295284992346725e00, 5.27905102951428412e-1,
                               6.05183413124413191e-2, 2.33520497626869185e-3};
    const double inverse_y = 1.0 / y;
    const double z = inverse_y * inverse_y;
    return (one_over_root_pi - z * cody_ratio(p, q, 4, z)) * inverse_y;
}

// factor N(u), given factor e^(-u^2/2) as `common`.
double scaled_leg(double u, double factor, double common)
{
    const double y = -u * one_over_root_two;  // N(u) = erfc(y) / 2
    if (y >= 0.5) return 0.5 * common * erfcx_large(y);
    if (y > -0.5) return 0.5 * factor * (1.0 - erf_small(y));
    return factor - 0.5 * common * erfcx_large(-y);
}

// N(-z) and the density at z, from one exponential.
void upper_tail(double z, double& tail, double& density)
{
    const double common = std::exp(-0.5 * z * z);
    density = one_over_root_two_pi * common;
    tail = scaled_leg(-z, 1.0, common);
}

// b(x, s) and its derivative by s (the normalised vega) for one x, with
// e^(x/2) and e^(-x/2).
struct Normalised {
    double x, e_plus, e_minus;

    Normalised(double x_, double e_plus_, double e_minus_) : x(x_), e_plus(e_plus_), e_minus(e_minus_) {}
    // b at s; its vega into `vega`.
    double black(double s, double& vega) const { return black(s, vega, 1.0 / s); }
    double black(double s, double& vega, double inverse_s) const
    {
        const double h = x * inverse_s;
        const double t = 0.5 * s;
        const double common = std::exp(-0.5 * (h * h + t * t));
        vega = one_over_root_two_pi * common;
        return scaled_leg(h + t, e_plus, common) - scaled_leg(h - t, e_minus, common);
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

// The same of a p under 1/2 given by its logarithm: the tail's formula
// wants only that.
double inverse_norm_cdf_of_log(double log_p)
{
    constexpr double log_low = -3.71929985498627;  // ln 0.02425
    if (!(log_p < log_low)) return rough_inverse_norm_cdf(std::exp(log_p));
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                               -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    const double q = std::sqrt(-2.0 * log_p);
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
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

// The smallest control parameter keeping the interpolant monotone and,
// where the data are, convex or concave; at least 0, which keeps its
// denominator positive.
double shape_floor(double xl, double xr, double yl, double yr, double dl, double dr)
{
    const double slope = (yr - yl) / (xr - xl);
    double r = 0.0;
    if (dl * slope >= 0.0 && dr * slope >= 0.0 && std::fabs(slope) > 0.0) r = (dl + dr) / slope;
    const bool convex = dl <= slope && slope <= dr;
    const bool concave = dl >= slope && slope >= dr;
    if ((convex || concave) && std::fabs(slope - dl) > 0.0 && std::fabs(dr - slope) > 0.0) {
        // (Comparisons rather than std::fmax, a call into the library here.)
        const double a = std::fabs((dr - dl) / (dr - slope));
        const double b = std::fabs((dr - dl) / (slope - dl));
        const double convex_floor = a > b ? a : b;
        if (convex_floor > r) r = convex_floor;
    }
    return r > 0.0 ? r : 0.0;
}

// The control parameter matching the second derivative at the left end
// (left true) or the right end, no lower than the shape's floor.
double fitted_control(double xl, double xr, double yl, double yr, double dl, double dr, double second, bool left)
{
    const double h = xr - xl;
    const double slope = (yr - yl) / h;
    const double numerator = 0.5 * h * second + (dr - dl);
    const double denominator = left ? slope - dl : dr - slope;
    double r = std::fabs(denominator) > 0.0 ? numerator / denominator : std::numeric_limits<double>::infinity();
    const double floor = shape_floor(xl, xr, yl, yr, dl, dr);
    if (!(r >= floor)) r = floor;
    return r;
}

// b''/b' and b'''/b' at s.
void curvature(double x, double s, double& h2, double& h3)
{
    const double xx = x * x;
    const double s2 = s * s;
    h2 = xx / (s2 * s) - 0.25 * s;
    h3 = h2 * h2 - 3.0 * xx / (s2 * s2) - 0.25;
}

enum class Branch { lower, middle, upper };

struct Guess {
    double s;
    Branch branch;
};

// The lower branch: f(s) = 2 pi / sqrt(27) |x| N(-z)^3 with
// z = |x| / (sqrt(3) s), which b approaches as s goes to 0, interpolated in
// beta between (0, 0) with slope 1 and (b_l, f(s_l)), then inverted.
double lower_guess(double x, double beta, double s_l, double b_l, double v_l)
{
    const double ax = -x;
    const double inverse_s = 1.0 / s_l;
    const double inverse_v = 1.0 / v_l;
    const double z = ax * inverse_s * (1.0 / root_three);
    double a = 0.0, phi = 0.0;
    upper_tail(z, a, phi);
    const double c = lower_scale * ax;
    const double inverse_c = 1.0 / c;
    const double f = c * a * a * a;
    const double f1 = 3.0 * c * a * a * phi * z * inverse_s;
    const double f2 = 3.0 * c * (2.0 * a * phi * phi * z * z + a * a * phi * z * (z * z - 2.0)) * inverse_s * inverse_s;
    double c2 = 0.0, c3 = 0.0;
    curvature(x, s_l, c2, c3);
    const double d_l = f1 * inverse_v;
    const double second = (f2 - f1 * c2) * inverse_v * inverse_v;
    const double r = fitted_control(0.0, b_l, 0.0, f, 1.0, d_l, second, false);
    double g = rational_cubic(beta, 0.0, b_l, 0.0, f, 1.0, d_l, r);
    if (!(g > 0.0)) {
        // Rounding far out (|x| in the hundreds): the quadratic through the
        // same ends with slope 1 at 0.
        const double u = beta / b_l;
        g = (f * u + b_l * (1.0 - u)) * u;
    }
    // N(-z) = (g / c)^(1/3), by its logarithm (no cube root).
    const double guess = ax / (root_three * -inverse_norm_cdf_of_log(std::log(g * inverse_c) * (1.0 / 3.0)));
    return guess > 0.0 && guess < s_l ? guess : 0.5 * s_l;
}

// The upper branch: f(s) = N(-s/2), interpolated in beta between
// (b_u, f(s_u)) and (b_max, 0) with slope -1/2, then inverted.
double upper_guess(double x, double beta, double s_u, double b_u, double v_u, double b_max)
{
    double f = 0.0, phi = 0.0;
    upper_tail(0.5 * s_u, f, phi);
    const double f1 = -0.5 * phi;
    const double f2 = s_u / 8.0 * phi;
    double c2 = 0.0, c3 = 0.0;
    curvature(x, s_u, c2, c3);
    const double d_u = f1 / v_u;
    const double second = (f2 - f1 * c2) / (v_u * v_u);
    const double r = fitted_control(b_u, b_max, f, 0.0, d_u, -0.5, second, true);
    const double g = rational_cubic(beta, b_u, b_max, f, 0.0, d_u, -0.5, r);
    return g > 0.0 && g < 0.5 ? -2.0 * rough_inverse_norm_cdf(g) : s_u;
}

// The initial guess of s for beta in (0, e^(x/2)), x < 0.
Guess initial_guess(const Normalised& bx, double beta)
{
    const double x = bx.x;
    const double b_max = bx.e_plus;
    // At s_c d1 is 0: b_c = e^(x/2) / 2 - e^(-x/2) N(-s_c), the legs'
    // common factor is e^(x/2) and the vega e^(x/2) / sqrt(2 pi), whose
    // inverse is sqrt(2 pi) e^(-x/2).
    const double s_c = std::sqrt(-2.0 * x);
    const double b_c = 0.5 * b_max - scaled_leg(-s_c, bx.e_minus, b_max);
    const double inverse_v_c = root_two_pi * bx.e_minus;
    if (beta <= b_c) {
        const double s_l = s_c - b_c * inverse_v_c;
        double v_l = 0.0;
        const double b_l = s_l > 0.0 ? bx.black(s_l, v_l) : 0.0;
        if (beta < b_l) return Guess{lower_guess(x, beta, s_l, b_l, v_l), Branch::lower};
        // s(beta) from b_l to b_c, with s'' = 0 at s_c (b's inflection).
        const double r = fitted_control(b_l, b_c, s_l, s_c, 1.0 / v_l, inverse_v_c, 0.0, false);
        return Guess{rational_cubic(beta, b_l, b_c, s_l, s_c, 1.0 / v_l, inverse_v_c, r), Branch::middle};
    }
    const double s_u = s_c + (b_max - b_c) * inverse_v_c;
    double v_u = 0.0;
    const double b_u = bx.black(s_u, v_u);
    if (beta > b_u) return Guess{upper_guess(x, beta, s_u, b_u, v_u, b_max), Branch::upper};
    const double r = fitted_control(b_c, b_u, s_c, s_u, inverse_v_c, 1.0 / v_u, 0.0, true);
    return Guess{rational_cubic(beta, b_c, b_u, s_c, s_u, inverse_v_c, 1.0 / v_u, r), Branch::middle};
}

// The normalised volatility of beta in (0, e^(x/2)) for x <= 0, given
// e^(x/2) (which is also the most b can be) and e^(-x/2).
double normalised_vol(double x, double beta, double e_plus, double e_minus, int& iterations)
{
    const Normalised bx(x, e_plus, e_minus);
    const double b_max = e_plus;
    Guess guess{0.0, Branch::middle};
    if (x == 0.0) {
        // At the money b = 1 - 2 N(-s/2).
        guess.s = -2.0 * rough_inverse_norm_cdf(0.5 * (1.0 - beta));
        guess.branch = beta > 0.5 ? Branch::upper : Branch::middle;
    } else {
        guess = initial_guess(bx, beta);
    }
    double s = guess.s;
    if (!(s > 0.0) || !std::isfinite(s)) s = std::sqrt(2.0 * std::fabs(x)) + 0.1;

    // Householder's third-order steps on G(b(s)): nu the Newton step of G,
    // h2 = G''/G' and h3 = G'''/G' (derivatives by s) from b''/b', b'''/b'
    // and the objective's own ratios, arranged for few divisions.
    const double inverse_log_beta = guess.branch == Branch::lower ? 1.0 / std::log(beta) : 0.0;
    const double log_room = guess.branch == Branch::upper ? std::log(b_max - beta) : 0.0;
    for (iterations = 0; iterations < most_iterations;) {
        const double inverse_s = 1.0 / s;
        double v = 0.0;
        const double b = bx.black(s, v, inverse_s);
        if (!(v > 0.0) || !(b > 0.0)) break;
        const double inverse_v = 1.0 / v;
        const double h = x * inverse_s;
        const double hh_s = h * h * inverse_s;
        double h2 = hh_s - 0.25 * s;                          // b''/b'
        double h3 = h2 * h2 - 3.0 * hh_s * inverse_s - 0.25;  // b'''/b'
        double nu = 0.0;
        if (guess.branch == Branch::lower) {
            // G = 1/ln b - 1/ln beta.
            const double l = std::log(b);
            const double il = 1.0 / l;
            const double vb = v / b;
            nu = l * (1.0 - l * inverse_log_beta) * b * inverse_v;
            const double q2 = -(l + 2.0) * il * vb;  // G''/G' times b'
            const double q3 = (2.0 * l * l + 6.0 * l + 6.0) * il * il * vb * vb;
            h3 += q3 + 3.0 * q2 * h2;
            h2 += q2;
        } else if (guess.branch == Branch::upper) {
            // G = ln(b_max - beta) - ln(b_max - b).
            const double room = b_max - b;
            if (!(room > 0.0)) break;
            const double q2 = v / room;
            nu = -(log_room - std::log(room)) * room * inverse_v;
            h3 += 2.0 * q2 * q2 + 3.0 * q2 * h2;
            h2 += q2;
        } else {
            nu = (beta - b) * inverse_v;
        }
        if (nu < -0.5 * s) nu = -0.5 * s;
        const double step = nu * (1.0 + 0.5 * h2 * nu) / (1.0 + nu * (h2 + h3 * nu * (1.0 / 6.0)));
        const double moved = std::isfinite(step) && s + step > 0.0 ? step : nu;
        s += moved;
        ++iterations;
        if (!(std::fabs(moved) > settled_step * s)) break;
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
    const double inverse_root_t = 1.0 / std::sqrt(t);  // off the solver's path
    const double root_fk = std::sqrt(forward * in.strike);
    const double beta_given = premium / (discount * root_fk);
    const double x = std::log(forward / in.strike);
    // e^(x/2) and e^(-x/2) without exponentials.
    const double e_half = std::sqrt(forward / in.strike);
    const double e_minus_half = std::sqrt(in.strike / forward);
    if (!std::isfinite(beta_given) || !std::isfinite(x) || !(root_fk > 0.0) || !std::isfinite(e_half) ||
        !(e_minus_half > 0.0)) {
        return result;
    }

    const double in_the_money = (put != 0 ? in.strike - forward : forward - in.strike) / root_fk;
    const double intrinsic = in_the_money > 0.0 ? in_the_money : 0.0;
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
    const double e_plus = e_half < e_minus_half ? e_half : e_minus_half;
    const double e_minus = e_half < e_minus_half ? e_minus_half : e_half;
    if (!(beta < e_plus)) {
        result.outcome = ImpliedVolOutcome::above_maximum;
        return result;
    }
    const double s = normalised_vol(-std::fabs(x), beta, e_plus, e_minus, result.iterations);
    result.vol = s * inverse_root_t;
    result.outcome = std::isfinite(result.vol) && result.vol > 0.0 ? ImpliedVolOutcome::found
                                                                   : ImpliedVolOutcome::bad_inputs;
    if (result.outcome != ImpliedVolOutcome::found) result.vol = 0.0;
    return result;
}
