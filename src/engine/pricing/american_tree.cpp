#include "engine/pricing/american_tree.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/pricing/american_collocation.h"
#include "engine/pricing/exact_closed_form.h"
#include "engine/pricing/tree_nodes.h"

namespace {

// The trees of american_exact: the error of a Leisen-Reimer tree for an
// American option falls about as 1 / steps, so a pair of n1 and n2 steps
// extrapolates to (n2 V2 - n1 V1) / (n2 - n1).  The pairs double from 25
// and 51 steps until two in a row agree to a tenth of the tolerance (1e-6
// of the strike), up to 1663 steps.
constexpr int first_steps = 25;
constexpr int most_doublings = 6;
constexpr double tolerance_of_strike = 1e-6;
constexpr double agreement = 0.1;

// The Peizer-Pratt inversion, method 2: the probability of a binomial
// distribution of n steps that matches the normal's at z.
double peizer_pratt(double z, int n)
{
    const double m = n;
    const double w = z / (m + 1.0 / 3.0 + 0.1 / (m + 1.0));
    const double root = std::sqrt(0.25 - 0.25 * std::exp(-w * w * (m + 1.0 / 6.0)));
    return z >= 0.0 ? 0.5 + root : 0.5 - root;
}

// One level rolled back: node j takes nodes j and j + 1 of the level after
// (j counts the down moves); its price is up[j] x down[j], the tables
// shifted by the caller.
VASKOR_VECTORIZED void roll_back(const double* __restrict up, const double* __restrict down,
                                 const double* __restrict call_after, const double* __restrict put_after,
                                 double* __restrict call_now, double* __restrict put_now, int nodes, double k,
                                 double p_up, double p_down)
{
    for (int j = 0; j < nodes; ++j) {
        const double x = up[j] * down[j];
        call_now[j] = better_of(x - k, call_after[j] * p_up + call_after[j + 1] * p_down);
        put_now[j] = better_of(k - x, put_after[j] * p_up + put_after[j + 1] * p_down);
    }
}

// The drift of the underlying: r - q on the spot basis, none for a forward.
double drift_of(const OptionInputs& in)
{
    return in.forward_basis != 0 ? 0.0 : in.rate_dom - in.rate_for;
}

}  // namespace

AmericanValue leisen_reimer_tree(const OptionInputs& in, int steps)
{
    const int n = steps < 1 ? 1 : (steps % 2 == 0 ? steps + 1 : steps);
    const double s = in.underlying;
    const double k = in.strike;
    const double b = drift_of(in);
    const double dt = in.years / n;
    const double v = in.vol * std::sqrt(in.years);
    const double d1 = (std::log(s / k) + (b + in.vol * in.vol / 2.0) * in.years) / v;
    const double d2 = d1 - v;
    const double p = peizer_pratt(d2, n);
    const double growth = std::exp(b * dt);
    const double u = growth * peizer_pratt(d1, n) / p;
    const double d = (growth - p * u) / (1.0 - p);
    const double discount = std::exp(-in.rate_dom * dt);
    const double p_up = p * discount;
    const double p_down = (1.0 - p) * discount;

    // up[m] = s u^(n - m) and down[m] = d^m: the node with j down moves at
    // level i is up[n - i + j] x down[j].
    const auto size = static_cast<std::size_t>(n) + 1;
    std::vector<double> up(size), down(size), call_after(size), put_after(size), call_now(size), put_now(size);
    for (std::size_t m = 0; m < size; ++m) {
        up[m] = s * std::pow(u, static_cast<double>(size - 1 - m));
        down[m] = std::pow(d, static_cast<double>(m));
        const double x = up[m] * down[m];
        call_after[m] = better_of(x - k, 0.0);
        put_after[m] = better_of(k - x, 0.0);
    }
    AmericanValue value{};
    for (int i = n - 1; i >= 0; --i) {
        if (i == 0) {
            value.delta_call = (call_after[0] - call_after[1]) / (s * (u - d));
            value.delta_put = (put_after[0] - put_after[1]) / (s * (u - d));
        }
        roll_back(up.data() + (n - i), down.data(), call_after.data(), put_after.data(), call_now.data(),
                  put_now.data(), i + 1, k, p_up, p_down);
        call_after.swap(call_now);
        put_after.swap(put_now);
    }
    value.call = call_after[0];
    value.put = put_after[0];
    value.steps = n;
    return value;
}

AmericanValue american_leisen_reimer(const OptionInputs& in)
{
    AmericanValue value{};
    const double close_enough = agreement * tolerance_of_strike * in.strike;
    AmericanValue fewer = leisen_reimer_tree(in, first_steps);
    for (int k = 0; k < most_doublings; ++k) {
        const AmericanValue more = leisen_reimer_tree(in, 2 * fewer.steps + 1);
        const double n1 = fewer.steps;
        const double n2 = more.steps;
        const auto extrapolate = [&](double v1, double v2) { return (n2 * v2 - n1 * v1) / (n2 - n1); };
        const AmericanValue before = value;
        value.call = extrapolate(fewer.call, more.call);
        value.put = extrapolate(fewer.put, more.put);
        value.delta_call = extrapolate(fewer.delta_call, more.delta_call);
        value.delta_put = extrapolate(fewer.delta_put, more.delta_put);
        value.steps = more.steps;
        // Written so that values that are not numbers do not go on.
        if (!std::isfinite(value.call) || !std::isfinite(value.put)) break;
        if (k > 0 && std::fabs(value.call - before.call) <= close_enough &&
            std::fabs(value.put - before.put) <= close_enough) {
            break;
        }
        fewer = more;
    }
    return value;
}

AmericanValue american_exact(const OptionInputs& in)
{
    const double r = in.rate_dom;
    const double b = drift_of(in);
    const double q = r - b;  // the yield: r on the forward basis
    // Early exercise never pays a put while r <= 0 and q >= r: the European
    // put is worth at least K e^(-rT) - S e^(-qT) >= K - S wherever S < K.
    // By the symmetry C(S, K, r, q) = P(K, S, q, r), nor a call while q <= 0
    // and r >= q.  That side is European.
    const bool put_european = r <= 0.0 && q >= r;
    const bool call_european = q <= 0.0 && r >= q;

    AmericanValue value{};
    // The put by collocation of its boundary where r > 0, the call as the
    // put of the symmetry where q > 0; a side it does not cover (two
    // boundaries, q < r <= 0) by the trees.
    CollocatedPut put{}, call{};
    const bool put_done = put_european || american_put_collocation(in.strike, in.underlying, r, q, in.years, in.vol, put);
    const bool call_done =
        call_european || american_put_collocation(in.underlying, in.strike, q, r, in.years, in.vol, call);
    if (!put_done || !call_done) value = american_leisen_reimer(in);
    if (!put_european && put_done) {
        value.put = put.value;
        value.delta_put = put.delta;
    }
    if (!call_european && call_done) {
        // P(K, S, q, r) as a function of its strike S: dC/dS = (P - K dP/dK) / S
        // by the homogeneity of degree one of the put in spot and strike.
        value.call = call.value;
        value.delta_call = (call.value - in.strike * call.delta) / in.underlying;
    }
    if (call_european || put_european) {
        OptionInputs european = in;
        european.carry = b;
        OptionResults r_cf{};
        if (exact_closed_form_price(european, r_cf) == 0) {
            const double nan = std::nan("");
            return AmericanValue{nan, nan, nan, nan, 0};
        }
        if (call_european) {
            value.call = r_cf.price_call;
            value.delta_call = r_cf.delta_call_pct / 100.0;
        }
        if (put_european) {
            value.put = r_cf.price_put;
            value.delta_put = r_cf.delta_put_pct / 100.0;
        }
    }
    return value;
}
