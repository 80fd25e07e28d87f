#include "pricing/binomial.h"

#include <cmath>

#include "pricing/numerics.h"

namespace {

// The exercise value when it is not below what holding is worth; an
// exercise value that is not a number never wins.
double better_of(double exercise, double hold)
{
    return exercise >= hold ? exercise : hold;
}

}  // namespace

BinomialResult binomial_tree(const OptionInputs& in, int steps, BinomialProgress progress, void* context)
{
    BinomialResult result{};
    const int levels = (steps >= 2 && steps <= binomial_max_steps) ? steps : binomial_max_steps;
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

    // The call and put values of one level by node j (j down moves), rolled
    // back in place: node j of level i takes nodes j and j + 1 of level
    // i + 1, so ascending j reads only values not yet replaced.
    double call_values[binomial_max_steps + 1];
    double put_values[binomial_max_steps + 1];
    for (int j = 0; j <= levels; ++j) {
        const double end_price = s * int_power(u, levels - j) * int_power(d, j);
        call_values[j] = better_of(end_price - k, 0.0);
        put_values[j] = better_of(k - end_price, 0.0);
    }

    // The two nodes of the first level, for the deltas.
    double call_up = 0.0, call_down = 0.0, put_up = 0.0, put_down = 0.0;
    for (int i = levels - 1; i >= 0; --i) {
        if (i == 0) {
            call_up = call_values[0];
            call_down = call_values[1];
            put_up = put_values[0];
            put_down = put_values[1];
        }
        for (int j = 0; j <= i; ++j) {
            const double x = s * int_power(u, i - j) * int_power(d, j);
            const double call_hold = (call_values[j] * p + call_values[j + 1] * p_down) / growth;
            call_values[j] = better_of(x - k, call_hold);
            const double put_hold = (put_values[j] * p + put_values[j + 1] * p_down) / growth;
            put_values[j] = better_of(k - x, put_hold);
            if (j == 0 && i % 5 == 0 && progress != nullptr) progress(context, levels - i);
        }
    }

    result.call = call_values[0];
    result.put = put_values[0];
    result.delta_call = (call_up - call_down) / ((u - d) * s);
    result.delta_put = (put_up - put_down) / ((u - d) * s);
    return result;
}
