#include "engine/pricing/binomial.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/pricing/numerics.h"
#include "engine/pricing/tree_nodes.h"

namespace {

// One level rolled back: node j takes nodes j and j + 1 of the level after.
// The node price s u^(i-j) d^j is the product of the table entries
// s u^(i-j) (stored backwards, so that both tables run forward with j) and
// d^j; the arithmetic is that of one node at a time, so that the values do
// not depend on how the loop is run.
VASKOR_VECTORIZED void roll_back(const double* __restrict up_prices, const double* __restrict down_powers,
                                 const double* __restrict call_after, const double* __restrict put_after,
                                 double* __restrict call_now, double* __restrict put_now, int nodes, double k,
                                 double p, double p_down, double growth)
{
    for (int j = 0; j < nodes; ++j) {
        const double x = up_prices[j] * down_powers[j];
        const double call_hold = (call_after[j] * p + call_after[j + 1] * p_down) / growth;
        call_now[j] = better_of(x - k, call_hold);
        const double put_hold = (put_after[j] * p + put_after[j + 1] * p_down) / growth;
        put_now[j] = better_of(k - x, put_hold);
    }
}

}  // namespace

BinomialResult binomial_tree(const OptionInputs& in, int steps, BinomialProgress progress, void* context)
{
    return binomial_tree_levels(in, screen_tree_levels(steps), progress, context);
}

BinomialResult binomial_tree_levels(const OptionInputs& in, int steps, BinomialProgress progress, void* context)
{
    BinomialResult result{};
    const int levels = (steps >= 2 && steps <= binomial_most_levels) ? steps : binomial_max_steps;
    result.levels = levels;

    const double s = in.underlying;
    const double k = in.strike;
    const double r = in.rate_dom;
    const double b = in.rate_dom - in.rate_for;
    result.carry = b;

    const double dt = in.years / levels;
    const double spread = in.vol * std::sqrt(dt);
    const double u = std::exp(b * dt + spread);
    const double d = std::exp(b * dt - spread);
    const double g = std::exp(b * dt);
    const double growth = std::exp(r * dt);
    const double p = (g - d) / (u - d);
    const double p_down = 1.0 - p;

    // The powers once per tree: s u^(levels - m) and d^m at m; and the call
    // and put values of two levels, the one rolled back from and the one
    // rolled back to.  Up to 50 levels on the stack.
    const std::size_t n = static_cast<std::size_t>(levels) + 1;
    constexpr std::size_t small = binomial_max_steps + 1;
    double on_stack[6 * small];
    std::vector<double> on_heap(n > small ? 6 * n : 0);
    double* const up_prices = n > small ? on_heap.data() : on_stack;
    double* const down_powers = up_prices + n;
    double* call_after = down_powers + n;
    double* put_after = call_after + n;
    double* call_now = put_after + n;
    double* put_now = call_now + n;
    for (int m = 0; m <= levels; ++m) {
        up_prices[m] = s * int_power(u, levels - m);
        down_powers[m] = int_power(d, m);
    }
    for (int j = 0; j <= levels; ++j) {
        const double end_price = up_prices[j] * down_powers[j];
        call_after[j] = better_of(end_price - k, 0.0);
        put_after[j] = better_of(k - end_price, 0.0);
    }

    // The two nodes of the first level, for the deltas.
    double call_up = 0.0, call_down = 0.0, put_up = 0.0, put_down = 0.0;
    for (int i = levels - 1; i >= 0; --i) {
        if (i == 0) {
            call_up = call_after[0];
            call_down = call_after[1];
            put_up = put_after[0];
            put_down = put_after[1];
        }
        roll_back(up_prices + (levels - i), down_powers, call_after, put_after, call_now, put_now, i + 1, k, p,
                  p_down, growth);
        std::swap(call_after, call_now);
        std::swap(put_after, put_now);
        if (i % 5 == 0 && progress != nullptr) progress(context, levels - i);
    }

    result.call = call_after[0];
    result.put = put_after[0];
    result.delta_call = (call_up - call_down) / ((u - d) * s);
    result.delta_put = (put_up - put_down) / ((u - d) * s);
    return result;
}
