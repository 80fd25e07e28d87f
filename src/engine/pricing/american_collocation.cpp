#include "engine/pricing/american_collocation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/pricing/exact_closed_form.h"

namespace {

// Chebyshev nodes of the boundary (n + 1, the first at tau = 0), the
// tanh-sinh step of the quadrature and the fixed-point iterations: chosen
// so that every case of the exact engines' table lands well inside 1e-6 of
// the strike.
constexpr int nodes = 16;
constexpr double quad_step = 0.15;
constexpr double quad_reach = 3.3;
constexpr int quad_points = static_cast<int>(2 * quad_reach / quad_step) + 1;
constexpr int most_iterations = 30;
constexpr double settled = 1e-10;  // of the strike, the largest move of an iteration

// Tanh-sinh points on [0, 1]: f, its complement 1 - f (exact near 1) and
// the weight.
struct Quadrature {
    double f[quad_points], comp[quad_points], w[quad_points];
    Quadrature()
    {
        const double half_pi = 2.0 * std::atan(1.0);
        for (int j = 0; j < quad_points; ++j) {
            const double t = -quad_reach + j * quad_step;
            const double g = 2.0 * half_pi * std::sinh(t);
            f[j] = 1.0 / (1.0 + std::exp(-g));
            comp[j] = 1.0 / (1.0 + std::exp(g));
            w[j] = quad_step * 2.0 * half_pi * std::cosh(t) * f[j] * comp[j];
        }
    }
};

const Quadrature& quadrature()
{
    static const Quadrature q;
    return q;
}

// The boundary: H at the Chebyshev-Lobatto nodes z_i = -cos(i pi / n) of
// z = 2 sqrt(tau / T) - 1, interpolated barycentrically.
struct Boundary {
    double x = 0, root_t = 0;
    double z[nodes + 1] = {}, h[nodes + 1] = {};

    // The weights that take the node values of H to H at u: a row of
    // barycentric weights, normalised.
    void weights(double u, double* row) const
    {
        const double zz = 2.0 * std::sqrt(std::max(u, 0.0)) / root_t - 1.0;
        double den = 0.0;
        for (int i = 0; i <= nodes; ++i) {
            const double dz = zz - z[i];
            if (dz == 0.0) {
                std::fill(row, row + nodes + 1, 0.0);
                row[i] = 1.0;
                return;
            }
            row[i] = ((i % 2 == 0) ? 1.0 : -1.0) * ((i == 0 || i == nodes) ? 0.5 : 1.0) / dz;
            den += row[i];
        }
        for (int i = 0; i <= nodes; ++i) row[i] /= den;
    }

    double at(double u) const
    {
        if (u <= 0.0) return x;
        const double zz = 2.0 * std::sqrt(u) / root_t - 1.0;
        double num = 0.0, den = 0.0;
        for (int i = 0; i <= nodes; ++i) {
            const double dz = zz - z[i];
            if (dz == 0.0) return x * std::exp(-std::sqrt(std::max(h[i], 0.0)));
            const double w = ((i % 2 == 0) ? 1.0 : -1.0) * ((i == 0 || i == nodes) ? 0.5 : 1.0) / dz;
            num += w * h[i];
            den += w;
        }
        return x * std::exp(-std::sqrt(std::max(num / den, 0.0)));
    }
};

struct Put {
    double k, s, r, q, t, vol;
    double d_plus(double tt, double ratio) const
    {
        return (std::log(ratio) + (r - q + 0.5 * vol * vol) * tt) / (vol * std::sqrt(tt));
    }
};

// What a node's integrals need at each quadrature point, fixed while the
// boundary moves: the weights of B(u), e^(ru) and e^(qu).
struct NodePoints {
    double row[quad_points][nodes + 1];
    double grow_r[quad_points], grow_q[quad_points];
};

// -ln(B(u) / X) = sqrt(H) at the point whose weights are `row`.
double depth_at(const Boundary& boundary, const double* row)
{
    double h = 0.0;
    for (int i = 0; i <= nodes; ++i) h += row[i] * boundary.h[i];
    return std::sqrt(std::max(h, 0.0));
}

// One step of FP-B at tau for the boundary value b = B(tau):
// K e^-(r-q)tau N / D, where with t = tau - u,
//   N = phi(d2(tau, b/K)) / (v sqrt tau) + r Int e^(ru) phi(d2(t, b/B(u))) / (v sqrt t) du,
//   D = phi(d1(tau, b/K)) / (v sqrt tau) + Phi(d1(tau, b/K))
//       + q Int e^(qu) [Phi(d1(t, b/B(u))) + phi(d1(t, b/B(u))) / (v sqrt t)] du,
// the integrals over u in [0, tau] taken in s = sqrt(tau - u) = sqrt(tau) f.
double fp_b(const Put& p, const Boundary& boundary, const NodePoints& at, double tau, double b)
{
    const Quadrature& quad = quadrature();
    const double root = std::sqrt(tau);
    const double v = p.vol;
    const double d1 = p.d_plus(tau, b / p.k);
    const double d2 = d1 - v * root;
    // ln(b / B(u)) = ln(b / X) + sqrt(H(u)).
    const double above = std::log(b / boundary.x);
    const double drift = p.r - p.q + 0.5 * v * v;
    double n_sum = 0.0, phi_sum = 0.0, cdf_sum = 0.0;
    for (int j = 0; j < quad_points; ++j) {
        const double f = quad.f[j];
        const double tt = tau * f * f;
        const double e1 = (above + depth_at(boundary, at.row[j]) + drift * tt) / (v * root * f);
        const double e2 = e1 - v * root * f;
        n_sum += quad.w[j] * at.grow_r[j] * norm_pdf_exact(e2);
        phi_sum += quad.w[j] * at.grow_q[j] * norm_pdf_exact(e1);
        cdf_sum += quad.w[j] * f * at.grow_q[j] * norm_cdf_exact(e1);
    }
    // Int g / sqrt(tau - u) du = 2 sqrt(tau) Int g df; Int g du = 2 tau Int f g df.
    const double n = norm_pdf_exact(d2) / (v * root) + p.r * 2.0 * root * n_sum / v;
    const double d = norm_pdf_exact(d1) / (v * root) + norm_cdf_exact(d1) +
                     p.q * (2.0 * tau * cdf_sum + 2.0 * root * phi_sum / v);
    return p.k * std::exp(-(p.r - p.q) * tau) * n / d;
}

}  // namespace

bool american_put_collocation(double k, double s, double r, double q, double t, double vol, CollocatedPut& out)
{
    const auto positive = [](double x) { return std::isfinite(x) && x > 0.0; };
    if (!positive(k) || !positive(s) || !positive(t) || !positive(vol) || !positive(r) || !std::isfinite(q)) {
        return false;
    }
    const Put p{k, s, r, q, t, vol};
    Boundary boundary;
    boundary.x = q > r ? k * r / q : k;
    boundary.root_t = std::sqrt(t);
    const Quadrature& quad = quadrature();
    const double d1 = p.d_plus(t, s / k);
    const double d2 = d1 - vol * boundary.root_t;
    const double european = k * std::exp(-r * t) * norm_cdf_exact(-d2) - s * std::exp(-q * t) * norm_cdf_exact(-d1);
    // With q >= 0 the premium of early exercise is at most
    // Int r K e^(-r t') Phi(-d2(t', S/X)) du, as B(u) <= X: where that is
    // below 1e-8 of the strike the put is the European one.
    if (q >= 0.0 && s > boundary.x) {
        double bound = 0.0;
        for (int j = 0; j < quad_points; ++j) {
            const double f = quad.f[j];
            const double tt = t * f * f;
            const double e2 = p.d_plus(tt, s / boundary.x) - vol * boundary.root_t * f;
            bound += quad.w[j] * f * r * k * std::exp(-r * tt) * norm_cdf_exact(-e2);
        }
        if (2.0 * t * bound < 1e-8 * k) {
            out = {european, -std::exp(-q * t) * norm_cdf_exact(-d1)};
            return true;
        }
    }
    const double pi = 4.0 * std::atan(1.0);
    double tau[nodes + 1] = {};
    for (int i = 0; i <= nodes; ++i) {
        boundary.z[i] = -std::cos(i * pi / nodes);
        const double xi = boundary.root_t * 0.5 * (1.0 + boundary.z[i]);
        tau[i] = xi * xi;
    }
    tau[0] = 0.0;
    std::vector<NodePoints> points(nodes + 1);
    for (int i = 1; i <= nodes; ++i) {
        NodePoints& at = points[static_cast<std::size_t>(i)];
        for (int j = 0; j < quad_points; ++j) {
            const double u = tau[i] * quad.comp[j] * (1.0 + quad.f[j]);
            boundary.weights(u, at.row[j]);
            at.grow_r[j] = std::exp(r * u);
            at.grow_q[j] = std::exp(q * u);
        }
    }
    bool converged = false;
    double b[nodes + 1], next[nodes + 1];
    std::fill(b, b + nodes + 1, boundary.x);
    for (int iteration = 0; iteration < most_iterations; ++iteration) {
        double moved = 0.0;
        next[0] = b[0];
        for (int i = 1; i <= nodes; ++i) {
            next[i] = std::min(fp_b(p, boundary, points[static_cast<std::size_t>(i)], tau[i], b[i]), boundary.x);
            if (!(next[i] > 0.0)) return false;
            moved = std::max(moved, std::fabs(next[i] - b[i]));
        }
        std::copy(next, next + nodes + 1, b);
        for (int i = 0; i <= nodes; ++i) {
            const double l = std::log(b[i] / boundary.x);
            boundary.h[i] = l * l;
        }
        if (moved <= settled * k) {
            converged = true;
            break;
        }
    }
    if (!converged) return false;

    if (s <= b[nodes]) {
        out = {k - s, -1.0};
        return true;
    }
    // The price: the European put plus, with t' = T - u,
    //   Int [r K e^(-r t') Phi(-d2(t', S/B(u))) - q S e^(-q t') Phi(-d1(t', S/B(u)))] du,
    // and its delta from the derivative of the same integrand.
    const double root = boundary.root_t;
    double premium = 0.0, slope_smooth = 0.0, slope_singular = 0.0;
    for (int j = 0; j < quad_points; ++j) {
        const double f = quad.f[j];
        const double tt = t * f * f;
        const double u = t * quad.comp[j] * (1.0 + f);
        const double e1 = p.d_plus(tt, s / boundary.at(u));
        const double e2 = e1 - vol * root * f;
        const double cash = r * k * std::exp(-r * tt);
        const double asset = q * std::exp(-q * tt);
        premium += quad.w[j] * f * (cash * norm_cdf_exact(-e2) - asset * s * norm_cdf_exact(-e1));
        slope_smooth += quad.w[j] * f * asset * norm_cdf_exact(-e1);
        slope_singular += quad.w[j] * (asset * norm_pdf_exact(e1) - cash * norm_pdf_exact(e2) / s) / vol;
    }
    out.value = european + 2.0 * t * premium;
    out.delta = -std::exp(-q * t) * norm_cdf_exact(-d1) - 2.0 * t * slope_smooth + 2.0 * root * slope_singular;
    return true;
}
