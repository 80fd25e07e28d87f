/*
 * Prices each option leg at a given underlying and sums the legs into a position's value, P&L and
 * Greeks today and its value and P&L at expiry. The cost vector from leg_costs runs parallel to
 * the legs by index, and the P&L functions read it without checking its length, so both must come
 * from the same list. The break-even search solves straight pieces exactly when every leg taking
 * part settles at its payoff, and otherwise samples the curve through position_at. Chart ticks and
 * the time a later leg has left are worked out separately.
 */
#include "engine/pricing/position.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/pricing/exact_closed_form.h"
#include "engine/pricing/option_inputs.h"

namespace {

bool takes_part(const PositionLeg& leg)
{
    // A leg of quantity 0 is passed over, so one that cannot be priced neither clears the flags
    // nor stops the break-even search.
    return leg.quantity != 0.0;
}

// The P&L at expiry as a line on the piece of the underlying that holds s:
// slope and intercept from the legs' payoffs there (only for a linear
// expiry curve).  Each in-the-money call adds q (s - K), each put q (K - s).
void expiry_line(const std::vector<PositionLeg>& legs, const std::vector<double>& costs, double s, double& slope,
                 double& intercept)
{
    slope = 0.0;
    intercept = 0.0;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const PositionLeg& leg = legs[i];
        if (!takes_part(leg)) continue;
        const double q = leg.quantity;
        const double k = leg.option.strike;
        if (leg.put == 0 && s > k) {
            slope += q;
            intercept -= q * k;
        } else if (leg.put != 0 && s < k) {
            slope -= q;
            intercept += q * k;
        }
        // The cost counts on both sides of the strike. One call bought at 5 with strike 100 gives
        // slope 1 and intercept -105 above 100, hence a root at 105.
        intercept -= q * costs[i];
    }
}

double expiry_pnl_at(const std::vector<PositionLeg>& legs, const std::vector<double>& costs, double s)
{
    return position_at(legs, costs, s).expiry_pnl;
}

void add_root(std::vector<double>& roots, double x, double lo, double hi)
{
    // Both ends are excluded, so a root exactly on a strike belongs to neither neighbouring piece
    // and comes only from the kink test in expiry_break_evens.
    if (!(x > lo && x < hi)) return;
    if (!roots.empty() && roots.back() == x) return;
    roots.push_back(x);
}

}  // namespace

// Callers must test the return before using value: it is left as it was when pricing fails, and
// may be set to a number that is not finite when false is returned.
bool leg_value_at(const PositionLeg& leg, double s, double& value, OptionResults& results)
{
    OptionInputs in = leg.option;
    in.underlying = s;
    results = OptionResults{};
    if ((leg.exact != 0 ? exact_closed_form_price(in, results) : closed_form_price(in, results)) == 0) return false;
    value = leg.put != 0 ? results.price_put : results.price_call;
    return std::isfinite(value);
}

std::vector<double> leg_costs(const std::vector<PositionLeg>& legs)
{
    std::vector<double> costs;
    costs.reserve(legs.size());
    for (const PositionLeg& leg : legs) {
        double value = 0.0;
        OptionResults r;
        // A leg that cannot be priced still gets an entry, NaN, which keeps the indices in step
        // with the legs.
        costs.push_back(leg_value_at(leg, leg.option.underlying, value, r) ? value
                                                                            : std::numeric_limits<double>::quiet_NaN());
    }
    return costs;
}

double leg_payoff(const PositionLeg& leg, double s)
{
    const double k = leg.option.strike;
    return leg.put != 0 ? std::max(k - s, 0.0) : std::max(s - k, 0.0);
}

PositionPoint position_at(const std::vector<PositionLeg>& legs, const std::vector<double>& costs, double s)
{
    PositionPoint p{true, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, true, 0.0, 0.0};
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const PositionLeg& leg = legs[i];
        if (!takes_part(leg)) continue;
        const double q = leg.quantity;
        const double cost = costs[i];
        if (!std::isfinite(cost)) {
            // Without a cost the leg has no P&L on either curve, so it is left out of all the sums
            // and both flags fall.
            p.today_ok = false;
            p.expiry_ok = false;
            continue;
        }
        double value = 0.0;
        OptionResults r;
        if (leg_value_at(leg, s, value, r)) {
            p.value += q * value;
            // Quantity carries the sign: -2 options that cost 3 and are now worth 4 add -2 (4 - 3)
            // = -2.
            p.pnl += q * (value - cost);
            p.delta += q * (leg.put != 0 ? r.delta_put_pct : r.delta_call_pct);
            p.gamma += q * r.gamma;
            p.vega += q * r.vega;
            p.theta_day += q * (leg.put != 0 ? r.theta_put_day : r.theta_call_day);
        } else {
            p.today_ok = false;
        }
        double at_expiry = 0.0;
        if (leg.years_left_at_expiry > 0.0) {
            // A leg that outlives the expiry is repriced on a copy with only its time shortened;
            // its volatility and rates stay as they are.
            PositionLeg later = leg;
            later.option.years = leg.years_left_at_expiry;
            OptionResults lr;
            if (!leg_value_at(later, s, at_expiry, lr)) p.expiry_ok = false;
        } else {
            at_expiry = leg_payoff(leg, s);
        }
        p.expiry_value += q * at_expiry;
        p.expiry_pnl += q * (at_expiry - cost);
    }
    return p;
}

bool expiry_curve_linear(const std::vector<PositionLeg>& legs)
{
    for (const PositionLeg& leg : legs) {
        if (takes_part(leg) && leg.years_left_at_expiry > 0.0) return false;
    }
    return true;
}

std::vector<double> expiry_break_evens(const std::vector<PositionLeg>& legs, const std::vector<double>& costs,
                                       double lo, double hi)
{
    std::vector<double> roots;
    if (!(lo < hi)) return roots;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        // The list is also empty here, so an empty result does not by itself mean that the curve
        // never crosses 0.
        if (takes_part(legs[i]) && !std::isfinite(costs[i])) return roots;
    }
    if (expiry_curve_linear(legs)) {
        // The pieces between the strikes inside the range.
        std::vector<double> edges{lo};
        for (const PositionLeg& leg : legs) {
            if (takes_part(leg) && leg.option.strike > lo && leg.option.strike < hi) edges.push_back(leg.option.strike);
        }
        edges.push_back(hi);
        std::sort(edges.begin(), edges.end());
        // Legs sharing a strike give one edge; a piece of no width would put the midpoint on the
        // strike, where expiry_line counts neither side as in the money.
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
            const double a = edges[e];
            const double b = edges[e + 1];
            // A kink where the curve touches 0.
            if (e > 0 && expiry_pnl_at(legs, costs, a) == 0.0) add_root(roots, a, lo, hi);
            double slope = 0.0, intercept = 0.0;
            expiry_line(legs, costs, (a + b) / 2.0, slope, intercept);
            // A flat piece has no single crossing, even when it lies on 0; its ends inside the
            // range are still found by the kink test.
            if (slope == 0.0) continue;
            add_root(roots, -intercept / slope, std::max(a, lo), std::min(b, hi));
        }
        std::sort(roots.begin(), roots.end());
        return roots;
    }
    // A later leg bends the curve: sign changes on a fine grid, then
    // bisection to where the two ends meet.
    constexpr int steps = 2000;
    double a = lo;
    double fa = expiry_pnl_at(legs, costs, a);
    for (int i = 1; i <= steps; ++i) {
        const double b = i == steps ? hi : lo + (hi - lo) * i / steps;
        const double fb = expiry_pnl_at(legs, costs, b);
        // A zero on a grid point is recorded once: in the next step fa is 0, which rules out the
        // sign test.
        if (fb == 0.0) {
            add_root(roots, b, lo, hi);
        } else if (fa != 0.0 && std::isfinite(fa) && std::isfinite(fb) && (fa < 0.0) != (fb < 0.0)) {
            double x0 = a, x1 = b, f0 = fa;
            for (int n = 0; n < 200; ++n) {
                const double m = x0 + (x1 - x0) / 2.0;
                // The midpoint has rounded onto an end, so no double lies between them and the
                // bracket cannot shrink further.
                if (m <= x0 || m >= x1) break;
                const double fm = expiry_pnl_at(legs, costs, m);
                if (fm == 0.0) {
                    x0 = x1 = m;
                    break;
                }
                // x0 keeps the sign of f0 and x1 the other, so the root stays between them.
                if ((fm < 0.0) == (f0 < 0.0)) {
                    x0 = m;
                    f0 = fm;
                } else {
                    x1 = m;
                }
            }
            add_root(roots, x0 + (x1 - x0) / 2.0, lo, hi);
        }
        a = b;
        fa = fb;
    }
    return roots;
}

AxisTicks axis_ticks(double lo, double hi, int max_ticks)
{
    if (max_ticks < 2) max_ticks = 2;
    double span = hi - lo;
    if (!(span > 0.0) || !std::isfinite(span)) {
        const double step = std::fabs(lo) > 0.0 && std::isfinite(lo) ? std::fabs(lo) : 1.0;
        return {lo, step, 1};
    }
    // The smallest nice step that keeps the ticks within max_ticks.
    const double raw = span / (max_ticks - 1);
    // For 0 to 97 with 6 ticks, raw is 19.4 and power 10; the multiple 2 gives step 20 and five
    // ticks, 0 to 80.
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    static const double multiples[] = {1.0, 2.0, 2.5, 5.0, 10.0};
    double step = power * 10.0;
    for (double m : multiples) {
        if (power * m >= raw) {
            step = power * m;
            break;
        }
    }
    for (;;) {
        const double first = std::ceil(lo / step) * step;
        // The small allowance keeps a last tick that rounding would lose: 0.3 / 0.1 comes out just
        // under 3.
        const int count = static_cast<int>(std::floor((hi - first) / step + 1e-9)) + 1;
        // The comparison turns a negative zero, as from a lo of -3 with step 5, into plain 0.
        if (count <= max_ticks) return {first == 0.0 ? 0.0 : first, step, count};
        step = step * 2.0;  // rounding let one more tick in: a wider step
    }
}

double years_left_after(int value_year, int value_month, int value_day, double near_days, double later_days,
                        double days_per_year)
{
    const double left = later_days - near_days;
    if (!(left > 0.0)) return 0.0;
    const OptionTerm near = option_term(value_year, value_month, value_day, near_days, days_per_year);
    if (near.expiry_set == 0) return left / days_per_year;
    // The remaining days are counted from the near expiry date, so the whole-year rule of
    // option_term applies from there and not from the value date.
    return option_term(near.expiry_year, near.expiry_month, near.expiry_day, left, days_per_year).years;
}
