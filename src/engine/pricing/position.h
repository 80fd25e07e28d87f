// A position of European options (legs) valued across the underlying:
// today with the closed form of each leg at the point, and at the nearest
// leg's expiry with the payoff of the legs that expire then and the closed
// form of the later ones over their remaining time.  The profit or loss of
// a leg is its value less its own value at the current point, so the
// position's P&L is 0 there.  Pure functions of value types.
#pragma once

#include <vector>

#include "engine/pricing/closed_form.h"

// One leg: an option as its column holds it, its side and its quantity
// (+1 bought, -1 sold, 0 left out; any other number scales the leg).
struct PositionLeg {
    OptionInputs option;   // at the current point: underlying S0, years T
    int put;               // 0 call, 1 put
    double quantity;
    // Years this leg has left at the position's expiry: 0 for the legs
    // that expire first, T - T_near (as the caller counts it) for a later one.
    double years_left_at_expiry;
    // 1: the closed form to full precision (exact_closed_form_price), else
    // the screen's.
    int exact = 0;
};

// The position's numbers at one underlying.  Greeks are sums of the legs'
// Greeks times their quantities, in the units of the closed form: delta
// times 100, gamma, vega per 1.00 of volatility, theta per day of the day
// count.
struct PositionPoint {
    bool today_ok;         // false when a leg's closed form refused the point
    double value, pnl, delta, gamma, vega, theta_day;
    bool expiry_ok;
    double expiry_value, expiry_pnl;
};

// The value of one leg's option (quantity not applied) at underlying s:
// the closed-form premium of its side, as the option calculation gives it.
// False when the closed form refuses the point.
bool leg_value_at(const PositionLeg& leg, double s, double& value, OptionResults& results);

// Each leg's own value at its current point (the cost the P&L is measured
// from), in leg order; a leg whose point is refused gets NaN.
std::vector<double> leg_costs(const std::vector<PositionLeg>& legs);

// The position at underlying s; costs from leg_costs.  Legs of quantity 0
// take no part.
PositionPoint position_at(const std::vector<PositionLeg>& legs, const std::vector<double>& costs, double s);

// The payoff of a leg's option at its expiry at underlying s.
double leg_payoff(const PositionLeg& leg, double s);

// True when every leg that takes part expires at the position's expiry:
// its expiry curve is then piecewise linear with kinks at the strikes.
bool expiry_curve_linear(const std::vector<PositionLeg>& legs);

// The underlyings in (lo, hi) where the P&L at expiry crosses 0 (or
// touches it at a kink), ascending.  A linear expiry curve is solved
// exactly on each piece between the strikes; otherwise the sign changes on
// 2000 steps are narrowed by bisection to the last bit.
std::vector<double> expiry_break_evens(const std::vector<PositionLeg>& legs, const std::vector<double>& costs,
                                       double lo, double hi);

// Ticks of an axis from lo to hi: a step of 1, 2, 2.5 or 5 times a power of
// ten giving at most max_ticks ticks inside the range, and the first tick
// (a multiple of the step at or above lo).  A range of no width gets a
// step of its own size (or 1).
struct AxisTicks {
    double first;
    double step;
    int count;
};
AxisTicks axis_ticks(double lo, double hi, int max_ticks);

// The years a leg of later_days has left when a leg of near_days from the
// same value date expires: its remaining days counted from the nearer
// expiry date as option_term counts a term (over days_per_year when the
// nearer term has no expiry date of its own).
double years_left_after(int value_year, int value_month, int value_day, double near_days, double later_days,
                        double days_per_year);
