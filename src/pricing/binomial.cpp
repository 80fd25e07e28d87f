#include "pricing/binomial.h"

#include <cmath>

#include "frame/screen.h"
#include "pricing/numerics.h"
#include "state/calculation_state.h"

namespace {

constexpr int max_steps = 50;

// The tree of the last run: terminal prices and the call and put values by
// level i and node j (j down moves).  Kept for the whole run, so pricing
// allocates nothing.
double end_prices[max_steps + 1];
double call_values[max_steps + 1][max_steps + 1];
double put_values[max_steps + 1][max_steps + 1];

// The exercise value when it is not below what holding is worth; an
// exercise value that is not a number never wins.
double better_of(double exercise, double hold)
{
    return exercise >= hold ? exercise : hold;
}

}  // namespace

// Values an American call and put on a CRR tree of `steps` levels that
// drifts at r - q on either basis, early exercise at every node.  Writes
// ITR, the iteration and binomial rows, calc_carry and the binomial
// results, and shows the progress on row 8 and the values on row 9.
void price_binomial(int steps)
{
    const int levels = (steps >= 2 && steps <= max_steps) ? steps : max_steps;
    cs.ITR = levels;
    cs.extra_rows[5] = levels;

    const double s = cs.calc_underlying;
    const double k = cs.calc_strike;
    const double r = cs.calc_rate_dom;
    const double b = cs.calc_rate_dom - cs.calc_rate_for;
    cs.calc_carry = b;

    const double dt = cs.calc_years / levels;
    const double spread = cs.calc_vol * std::sqrt(dt);
    const double u = std::exp(b * dt + spread);
    const double d = std::exp(b * dt - spread);
    const double g = std::exp(b * dt);
    const double growth = std::exp(r * dt);
    const double p = (g - d) / (u - d);
    const double p_down = 1.0 - p;

    for (int j = 0; j <= levels; ++j) {
        end_prices[j] = s * int_power(u, levels - j) * int_power(d, j);
        call_values[levels][j] = better_of(end_prices[j] - k, 0.0);
        put_values[levels][j] = better_of(k - end_prices[j], 0.0);
    }

    normal_attr();
    move_cursor(49, 8);
    print_format(" Calculating ...   (Itr)  %3d", 1);

    for (int i = levels - 1; i >= 0; --i) {
        for (int j = 0; j <= i; ++j) {
            const double x = s * int_power(u, i - j) * int_power(d, j);
            const double call_hold =
                (call_values[i + 1][j] * p + call_values[i + 1][j + 1] * p_down) / growth;
            call_values[i][j] = better_of(x - k, call_hold);
            const double put_hold =
                (put_values[i + 1][j] * p + put_values[i + 1][j + 1] * p_down) / growth;
            put_values[i][j] = better_of(k - x, put_hold);
            if (j == 0 && i % 5 == 0) {
                move_cursor(75, 8);
                print_format("%3d", levels - i);
            }
        }
    }

    cs.binomial_call = call_values[0][0];
    cs.binomial_put = put_values[0][0];
    cs.binomial_delta_call = (call_values[1][0] - call_values[1][1]) / ((u - d) * s);
    cs.binomial_delta_put = (put_values[1][0] - put_values[1][1]) / ((u - d) * s);
    cs.extra_rows[6] = 0.0;

    move_cursor(65, 9);
    print_grouped(cs.binomial_call, 6, 2);
    move_cursor(72, 9);
    print_grouped(cs.binomial_put, 6, 2);
    move_cursor(49, 8);
    print_format(" CRRbin Done ! =   (Itr)  %3d  ", cs.ITR);
}
