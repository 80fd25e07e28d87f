// Writes american_reference.inc: the converged American values of the cases
// in american_cases.h, by a method of its own, apart from the engines under
// test: the binomial Black-Scholes tree with Richardson extrapolation of
// Broadie and Detemple (1996) -- a CRR tree whose last step takes the
// closed-form European values -- on 20,000 and 40,000 steps, combined as
// 2 V(40,000) - V(20,000).  Run once (half a minute) and commit the output:
//   cmake --build build --target vaskor_american_reference_gen
//   build/tests/vaskor_american_reference_gen > tests/engine/pricing/reference/american_reference.inc
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "american_cases.h"

namespace {

double normal(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// The European premium of a call (put false) or put on an underlying drifting
// at b, discounted with r, over t years.
double european(bool put, double s, double k, double r, double b, double t, double vol)
{
    const double v = vol * std::sqrt(t);
    const double d1 = (std::log(s / k) + (b + vol * vol / 2.0) * t) / v;
    const double d2 = d1 - v;
    const double asset = s * std::exp((b - r) * t);
    const double cash = k * std::exp(-r * t);
    return put ? cash * normal(-d2) - asset * normal(-d1) : asset * normal(d1) - cash * normal(d2);
}

double bbs_tree(const AmericanCase& c, bool put, int n)
{
    const double b = c.forward_basis != 0 ? 0.0 : c.rate_dom - c.rate_for;
    const double dt = c.years / n;
    const double log_u = c.vol * std::sqrt(dt);
    const double u = std::exp(log_u);
    const double d = 1.0 / u;
    const double p = (std::exp(b * dt) - d) / (u - d);
    const double discount = std::exp(-c.rate_dom * dt);
    // Prices s u^m for m from -n to n, capped far out where no value reaches.
    std::vector<double> price(2 * static_cast<std::size_t>(n) + 1);
    for (int m = -n; m <= n; ++m) {
        price[static_cast<std::size_t>(m + n)] = c.underlying * std::exp(std::min(m * log_u, 690.0));
    }
    const auto at = [&](int i, int j) { return price[static_cast<std::size_t>(2 * j - i + n)]; };
    const auto exercise = [&](double x) { return std::max(put ? c.strike - x : x - c.strike, 0.0); };
    std::vector<double> value(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double x = at(n - 1, j);
        value[static_cast<std::size_t>(j)] =
            std::max(exercise(x), european(put, x, c.strike, c.rate_dom, b, dt, c.vol));
    }
    for (int i = n - 2; i >= 0; --i) {
        for (int j = 0; j <= i; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            const double hold = discount * ((1.0 - p) * value[jj] + p * value[jj + 1]);
            value[jj] = std::max(exercise(at(i, j)), hold);
        }
    }
    return value[0];
}

}  // namespace

int main()
{
    std::printf("// Made by american_reference_gen.cpp: the American call and put of each case\n"
                "// of american_cases.h, in order, by the extrapolated binomial Black-Scholes tree.\n");
    for (const AmericanCase& c : american_cases) {
        double v[2];
        for (int side = 0; side < 2; ++side) {
            const bool put = side == 1;
            v[side] = 2.0 * bbs_tree(c, put, 40000) - bbs_tree(c, put, 20000);
        }
        std::printf("{%.17g, %.17g},\n", v[0], v[1]);
        std::fflush(stdout);
    }
    return 0;
}
