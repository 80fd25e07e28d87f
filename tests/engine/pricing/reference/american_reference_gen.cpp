// Writes american_reference.inc: the converged American values of the cases
// in american_cases.h, by methods of its own, apart from the engines under
// test.  The value is the Leisen-Reimer (1996) tree (Peizer-Pratt inversion,
// method 2) on 40,001 and 80,001 steps combined by Richardson extrapolation,
// (n2 V2 - n1 V1) / (n2 - n1), as its error falls about as 1 / n.  Two
// checks go to standard error beside it: the same extrapolation one
// doubling lower (20,001 and 40,001 steps), and the binomial Black-Scholes
// tree with Richardson extrapolation of Broadie and Detemple (1996) on
// 40,000 and 80,000 steps; their disagreements with the value, as fractions
// of the strike, bound what the fixture can be trusted to.  Eight threads,
// a few minutes; run once and commit the output:
//   cmake --build build --target vaskor_american_reference_gen
//   build/tests/vaskor_american_reference_gen > tests/engine/pricing/reference/american_reference.inc
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "american_cases.h"

namespace {

double normal(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

double drift(const AmericanCase& c)
{
    return c.forward_basis != 0 ? 0.0 : c.rate_dom - c.rate_for;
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
    const double b = drift(c);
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

double peizer_pratt(double z, int n)
{
    const double m = n;
    const double w = z / (m + 1.0 / 3.0 + 0.1 / (m + 1.0));
    const double root = std::sqrt(0.25 - 0.25 * std::exp(-w * w * (m + 1.0 / 6.0)));
    return z >= 0.0 ? 0.5 + root : 0.5 - root;
}

// The Leisen-Reimer tree of n (odd) steps: the call into v[0], the put into v[1].
void lr_tree(const AmericanCase& c, int n, double v[2])
{
    const double b = drift(c);
    const double t = c.years;
    const double sd = c.vol * std::sqrt(t);
    const double d1 = (std::log(c.underlying / c.strike) + (b + c.vol * c.vol / 2.0) * t) / sd;
    const double p = peizer_pratt(d1 - sd, n);
    const double growth = std::exp(b * t / n);
    const double log_u = std::log(growth * peizer_pratt(d1, n) / p);
    const double log_d = std::log((growth - p * std::exp(log_u)) / (1.0 - p));
    const double discount = std::exp(-c.rate_dom * t / n);
    const double pu = p * discount, pd = (1.0 - p) * discount;
    const auto size = static_cast<std::size_t>(n) + 1;
    std::vector<double> call(size), put(size);
    // Prices capped far out where no value reaches (a call's there stays
    // huge, a put's 0), so that a long, volatile tree does not overflow.
    const auto price = [&](int i, int j) {
        return c.underlying * std::exp(std::min((i - j) * log_u + j * log_d, 690.0));
    };
    for (int j = 0; j <= n; ++j) {
        const double x = price(n, j);
        call[static_cast<std::size_t>(j)] = std::max(x - c.strike, 0.0);
        put[static_cast<std::size_t>(j)] = std::max(c.strike - x, 0.0);
    }
    for (int i = n - 1; i >= 0; --i) {
        const double step = std::exp(log_d - log_u);
        double x = 0;
        for (int j = 0; j <= i; ++j, x *= step) {
            // Exact every 64 nodes, so that rounding does not build up.
            if (j % 64 == 0) x = price(i, j);
            const auto jj = static_cast<std::size_t>(j);
            call[jj] = std::max(x - c.strike, pu * call[jj] + pd * call[jj + 1]);
            put[jj] = std::max(c.strike - x, pu * put[jj] + pd * put[jj + 1]);
        }
    }
    v[0] = call[0];
    v[1] = put[0];
}

struct Row {
    double value[2], lower[2], bbs[2];
};

Row reference_of(const AmericanCase& c)
{
    Row row{};
    double a[2], b[2], z[2];
    lr_tree(c, 20001, z);
    lr_tree(c, 40001, a);
    lr_tree(c, 80001, b);
    for (int side = 0; side < 2; ++side) {
        row.value[side] = (80001 * b[side] - 40001 * a[side]) / 40000;
        row.lower[side] = (40001 * a[side] - 20001 * z[side]) / 20000;
        row.bbs[side] = 2.0 * bbs_tree(c, side == 1, 80000) - bbs_tree(c, side == 1, 40000);
    }
    return row;
}

}  // namespace

int main()
{
    constexpr std::size_t count = sizeof american_cases / sizeof american_cases[0];
    std::vector<Row> rows(count);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) rows[i] = reference_of(american_cases[i]);
        });
    }
    for (auto& t : threads) t.join();
    std::printf("// Made by american_reference_gen.cpp: the American call and put of each case\n"
                "// of american_cases.h, in order, by Leisen-Reimer trees of 40,001 and 80,001\n"
                "// steps combined by Richardson extrapolation.\n");
    double worst = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Row& r = rows[i];
        std::printf("{%.17g, %.17g},\n", r.value[0], r.value[1]);
        const double k = american_cases[i].strike;
        std::fprintf(stderr, "case %2zu  lower doubling %9.2e %9.2e  BBS-R %9.2e %9.2e (of the strike)\n", i,
                     (r.lower[0] - r.value[0]) / k, (r.lower[1] - r.value[1]) / k, (r.bbs[0] - r.value[0]) / k,
                     (r.bbs[1] - r.value[1]) / k);
        worst = std::max({worst, std::fabs(r.lower[0] - r.value[0]) / k, std::fabs(r.lower[1] - r.value[1]) / k});
    }
    std::fprintf(stderr, "largest disagreement one doubling lower: %.2e of the strike\n", worst);
    return 0;
}
