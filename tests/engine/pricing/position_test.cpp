/*
 * Checks positions of several option legs: value and sensitivities today, value at the nearest
 * expiry, break-evens and axis ticks. The usual path builds legs, takes their costs once from
 * leg_costs, then passes both to position_at or expiry_break_evens for each underlying price, so
 * costs must stay in step with the legs they came from. Expected values come from an independent
 * pricing formula, from single options priced alone, or from a plain bisection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/pricing/position.h"

namespace {

// Generalised Black-Scholes with the error function of the C library: the
// reference the legs are checked against (the engine uses a polynomial).
double reference_price(double s, double k, double r, double q, double t, double vol, bool put)
{
    const double v = vol * std::sqrt(t);
    const double d1 = (std::log(s / k) + (r - q + vol * vol / 2.0) * t) / v;
    const double d2 = d1 - v;
    // N(x) is written as erfc(-x / sqrt 2) / 2, which keeps its precision far out on the negative
    // side, where 1 - N(-x) would lose it.
    auto n = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    if (put) return k * std::exp(-r * t) * n(-d2) - s * std::exp(-q * t) * n(-d1);
    return s * std::exp(-q * t) * n(d1) - k * std::exp(-r * t) * n(d2);
}

// The README's example: strike 100, underlying 100, 5 % and 2 %, T 0.25, 20 %.
PositionLeg leg(int put, double quantity, double strike = 100.0, double years = 0.25, double left = 0.0)
{
    // The underlying, rates and volatility are the same for each leg. A negative quantity is a
    // sold leg, and left is the time a leg still has at the nearer expiry, 0 for one that ends
    // there.
    return PositionLeg{OptionInputs{strike, 100.0, 0.05, 0.02, 0.03, years, 0.20, 0, 360.0}, put, quantity, left};
}

TEST(Position, OneBoughtCallIsTheOptionAloneAndItsPayoffAtExpiry)
{
    const std::vector<PositionLeg> legs{leg(0, 1.0)};
    const std::vector<double> costs = leg_costs(legs);
    // A copy, so that moving its underlying leaves the leg, and the costs taken from it, at 100.
    OptionInputs alone = legs[0].option;
    for (double s : {80.0, 95.0, 100.0, 104.0, 120.0}) {
        alone.underlying = s;
        OptionResults r{};
        ASSERT_EQ(closed_form_price(alone, r), 1);
        const PositionPoint p = position_at(legs, costs, s);
        ASSERT_TRUE(p.today_ok && p.expiry_ok);
        // Bit for bit the option priced alone.
        EXPECT_EQ(p.value, r.price_call) << s;
        EXPECT_EQ(p.delta, r.delta_call_pct) << s;
        EXPECT_EQ(p.gamma, r.gamma) << s;
        EXPECT_EQ(p.vega, r.vega) << s;
        EXPECT_EQ(p.theta_day, r.theta_call_day) << s;
        // The premiums carry +0.000001 and the polynomial normal: 1e-5 a leg.
        EXPECT_NEAR(p.value, reference_price(s, 100.0, 0.05, 0.02, 0.25, 0.20, false), 1e-5) << s;
        // The cost is fixed at the entry price of 100, while the value moves with s.
        EXPECT_EQ(p.pnl, p.value - costs[0]);
        EXPECT_EQ(p.expiry_value, s > 100.0 ? s - 100.0 : 0.0) << s;
        EXPECT_EQ(p.expiry_pnl, p.expiry_value - costs[0]);
    }
    // At the entry price the value and the cost are the same calculation, so the difference is
    // exactly 0.
    EXPECT_EQ(position_at(legs, costs, 100.0).pnl, 0.0);
}

TEST(Position, SoldLegsAndSpreadsAreSumsOfTheLegs)
{
    // A call spread (+C 100 / -C 110) and a straddle sold (-C 100 / -P 100).
    const std::vector<std::vector<PositionLeg>> cases{
        {leg(0, 1.0), leg(0, -1.0, 110.0)},
        {leg(0, -1.0), leg(1, -1.0)},
        {leg(0, 2.0), leg(1, 0.0, 95.0)},
    };
    for (const auto& legs : cases) {
        const std::vector<double> costs = leg_costs(legs);
        for (double s : {85.0, 100.0, 107.5, 125.0}) {
            double value = 0.0, expiry = 0.0, delta = 0.0;
            for (const PositionLeg& l : legs) {
                value += l.quantity * reference_price(s, l.option.strike, 0.05, 0.02, 0.25, 0.20, l.put != 0);
                expiry += l.quantity * (l.put != 0 ? std::max(l.option.strike - s, 0.0)
                                                   : std::max(s - l.option.strike, 0.0));
                // A position of one leg already carries that leg's quantity in its delta, so the
                // delta is added as it is, while the value and payoff above are multiplied by the
                // quantity here.
                const PositionPoint alone = position_at({l}, {leg_costs({l})[0]}, s);
                delta += l.quantity == 0.0 ? 0.0 : alone.delta;
            }
            const PositionPoint p = position_at(legs, costs, s);
            // Twice the 1e-5 allowed for one option: each case holds two single legs, or one leg
            // of quantity 2 beside a leg of quantity 0.
            EXPECT_NEAR(p.value, value, 2e-5) << s;
            // The payoff uses no normal distribution, so only rounding is allowed for.
            EXPECT_DOUBLE_EQ(p.expiry_value, expiry) << s;
            EXPECT_NEAR(p.delta, delta, 1e-9) << s;
        }
        EXPECT_NEAR(position_at(legs, costs, 100.0).pnl, 0.0, 1e-12);
    }
}

TEST(Position, ALaterLegIsValuedAtTheNearerExpiryWithItsTimeLeft)
{
    // A calendar spread: -C 100 of 0.25 years, +C 100 of 0.5 (0.25 left).
    const std::vector<PositionLeg> legs{leg(0, -1.0), leg(0, 1.0, 100.0, 0.5, 0.25)};
    // The bought call still has time value when the sold one expires, so the curve bends between
    // strikes and is no chain of straight pieces.
    EXPECT_FALSE(expiry_curve_linear(legs));
    const std::vector<double> costs = leg_costs(legs);
    for (double s : {90.0, 100.0, 110.0}) {
        // The sold call is down to its payoff and the bought one is priced with 0.25 years left.
        // At 100 that is 0 + 4.336.
        const double expected = -std::max(s - 100.0, 0.0) + reference_price(s, 100.0, 0.05, 0.02, 0.25, 0.20, false);
        EXPECT_NEAR(position_at(legs, costs, s).expiry_value, expected, 2e-5) << s;
    }
}

// Break-evens by bisection on the P&L at expiry, written for the test.
double bisect(const std::vector<PositionLeg>& legs, const std::vector<double>& costs, double a, double b)
{
    // Needs one sign change between a and b. An interval of 50 is down to neighbouring doubles
    // after some 50 halvings, and the remaining rounds change nothing that matters.
    for (int i = 0; i < 200; ++i) {
        const double m = (a + b) / 2.0;
        // If the midpoint has the sign of a, the crossing lies above it and a moves up; otherwise
        // b moves down. The crossing stays between the two.
        const bool same = (position_at(legs, costs, m).expiry_pnl < 0.0) ==
                          (position_at(legs, costs, a).expiry_pnl < 0.0);
        (same ? a : b) = m;
    }
    return (a + b) / 2.0;
}

TEST(Position, BreakEvensAtExpirySolvedOnEachPiece)
{
    // One call: strike plus its premium, to the last bit.
    {
        const std::vector<PositionLeg> legs{leg(0, 1.0)};
        const std::vector<double> costs = leg_costs(legs);
        const std::vector<double> be = expiry_break_evens(legs, costs, 80.0, 120.0);
        // The size is asserted first, because be[0] on an empty vector would be undefined.
        ASSERT_EQ(be.size(), 1u);
        EXPECT_EQ(be[0], 100.0 + costs[0]);
        // The premium is about 4.336, so the break-even near 104.336 lies outside 80 to 100.
        EXPECT_TRUE(expiry_break_evens(legs, costs, 80.0, 100.0).empty());
    }
    // A bought straddle: strike minus and plus both premiums.
    {
        const std::vector<PositionLeg> legs{leg(0, 1.0), leg(1, 1.0)};
        const std::vector<double> costs = leg_costs(legs);
        const std::vector<double> be = expiry_break_evens(legs, costs, 50.0, 150.0);
        ASSERT_EQ(be.size(), 2u);
        // The premiums are about 4.336 and 3.592, which puts the break-evens near 92.07 and
        // 107.93.
        EXPECT_DOUBLE_EQ(be[0], 100.0 - costs[0] - costs[1]);
        EXPECT_DOUBLE_EQ(be[1], 100.0 + costs[0] + costs[1]);
        EXPECT_DOUBLE_EQ(be[0], bisect(legs, costs, 50.0, 100.0));
    }
    // A calendar spread's bent curve: bisection agrees with the reference.
    {
        const std::vector<PositionLeg> legs{leg(0, -1.0), leg(0, 1.0, 100.0, 0.5, 0.25)};
        const std::vector<double> costs = leg_costs(legs);
        const std::vector<double> be = expiry_break_evens(legs, costs, 70.0, 130.0);
        // The spread gains near the strike and loses far out on both sides, so there is one
        // crossing below 100 and one above, and each bisection starts from 100 as its common end.
        ASSERT_EQ(be.size(), 2u);
        EXPECT_NEAR(be[0], bisect(legs, costs, 70.0, 100.0), 1e-9);
        EXPECT_NEAR(be[1], bisect(legs, costs, 100.0, 130.0), 1e-9);
    }
}

TEST(Position, AxisTicksAtNiceSteps)
{
    struct Case {
        double lo, hi;
        int most;
        double first, step;
        int count;
    };
    // The step is the finest that keeps within the cap: from 16800 to 25200 a step of 1000 would
    // give nine ticks, over the cap of 8, so 2000 gives 18000 to 24000, four ticks.
    const Case cases[] = {
        {80.0, 120.0, 9, 80.0, 5.0, 9},      {80.0, 120.0, 5, 80.0, 10.0, 5},
        {-4.3, 15.7, 6, 0.0, 5.0, 4},        {0.0, 1.0, 5, 0.0, 0.25, 5},
        {16800.0, 25200.0, 8, 18000.0, 2000.0, 4}, {-0.013, 0.004, 5, -0.01, 0.005, 3},
    };
    for (const Case& c : cases) {
        const AxisTicks t = axis_ticks(c.lo, c.hi, c.most);
        EXPECT_DOUBLE_EQ(t.first, c.first) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.lo << " " << c.hi;
        EXPECT_EQ(t.count, c.count) << c.lo << " " << c.hi;
        EXPECT_LE(t.count, c.most);
        EXPECT_GE(t.first, c.lo);
        // The last tick may land on the end itself, as 80 + 8 * 5 = 120 does, so rounding gets a
        // small allowance, with an absolute part for ends near 0.
        EXPECT_LE(t.first + (t.count - 1) * t.step, c.hi * (1 + 1e-12) + 1e-12);
    }
    // A range of no width still gets one tick.
    EXPECT_EQ(axis_ticks(5.0, 5.0, 5).count, 1);
}

}  // namespace
