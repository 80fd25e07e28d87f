/*
 * Checks the exact pricing routines against outside references: published digits, the screen's
 * closed form, a stored table of American values and a plain bisection. The normal distribution
 * comes first, then the European premiums, which in turn serve as a floor for the American values
 * and as input to the implied volatility. That last routine is tested as a round trip: a known
 * volatility gives a premium, the premium a volatility, and this one must give the premium again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/pricing/american_tree.h"
#include "engine/pricing/closed_form.h"
#include "engine/pricing/exact_closed_form.h"
#include "engine/pricing/implied_vol_exact.h"
#include "reference/american_cases.h"

namespace {

// Derives the carry from the two rates so that they cannot disagree, on a year of 365 days. On the
// forward basis s is the forward price itself.
OptionInputs inputs(double k, double s, double r, double q, double t, double vol, int forward)
{
    return OptionInputs{k, s, r, q, r - q, t, vol, forward, 365.0};
}

// The normal distribution against published values, far into both tails.
TEST(ExactClosedForm, NormalDistributionToTheLastDigits)
{
    const struct {
        double x, expected;
    } cases[] = {
        {0.0, 0.5},
        {-1.0, 0.15865525393145705141},
        {1.96, 0.97500210485177956379},
        {-5.0, 2.8665157187919391167e-07},
        {-10.0, 7.6198530241605260660e-24},
        {-30.0, 4.9067139271481870595e-198},
    };
    // The tolerance scales with the value. For x = -30 it is near 2e-213, so a result of 0 fails,
    // which a fixed tolerance of 1e-16 would let through.
    for (const auto& c : cases) EXPECT_NEAR(norm_cdf_exact(c.x), c.expected, 4e-16 * c.expected) << c.x;
    for (double p : {1e-300, 1e-20, 0.001, 0.3, 0.5, 0.77, 0.999999}) {
        EXPECT_NEAR(norm_cdf_exact(inverse_norm_cdf(p)), p, 1e-13 * p) << p;
    }
}

// Positive, negative (the yen's) and zero domestic rates.
struct Rates {
    double r, q;
    double operator[](int i) const { return i == 0 ? r : q; }
};
constexpr Rates rate_pairs[] = {{0.05, 0.02}, {-0.005, 0.04}, {0.0, 0.04}};

// A published example (42, strike 40, 10 %, half a year, 20 %: call
// 4.759422392871532, put 0.808599372900102), the screen's Greeks to the
// screen's approximation, and put-call parity to rounding, on both bases
// and with negative and zero rates.
TEST(ExactClosedForm, PremiumsAndGreeksOnBothBases)
{
    OptionResults r{};
    ASSERT_EQ(exact_closed_form_price(inputs(40, 42, 0.10, 0.0, 0.5, 0.2, 0), r), 1);
    EXPECT_NEAR(r.price_call, 4.759422392871532, 3e-14);
    EXPECT_NEAR(r.price_put, 0.808599372900102, 3e-14);

    for (int forward = 0; forward < 2; ++forward) {
        for (const Rates& rates : rate_pairs) {
            const OptionInputs in = inputs(100, 93, rates[0], rates[1], 0.75, 0.3, forward);
            OptionResults exact{}, screen{};
            ASSERT_EQ(exact_closed_form_price(in, exact), 1);
            ASSERT_EQ(closed_form_price(in, screen), 1);
            const double carry_discount = forward != 0 ? std::exp(-rates[0] * 0.75) : std::exp(-rates[1] * 0.75);
            // Parity needs the underlying discounted in its own way: a forward with the domestic
            // rate, a spot price with the foreign one.
            EXPECT_NEAR(exact.price_call - exact.price_put,
                        93 * carry_discount - 100 * std::exp(-rates[0] * 0.75), 1e-13);
            const double pairs[][2] = {
                {exact.price_call, screen.price_call - 1e-6},   {exact.price_put, screen.price_put - 1e-6},
                {exact.delta_call_pct, screen.delta_call_pct}, {exact.delta_put_pct, screen.delta_put_pct},
                {exact.gamma, screen.gamma},                   {exact.vega, screen.vega},
                {exact.theta_call, screen.theta_call},         {exact.theta_put_day, screen.theta_put_day},
                {exact.rho_dom_call, screen.rho_dom_call},     {exact.rho_for_put, screen.rho_for_put},
                {exact.lambda_call, screen.lambda_call},       {exact.omega_put, screen.omega_put},
            };
            // The 1 + |value| makes the tolerance absolute for small values and relative for large
            // ones: 2e-5 near 0, about 8e-4 for a delta of 40 %.
            for (const auto& p : pairs) EXPECT_NEAR(p[0], p[1], 2e-5 * (1 + std::fabs(p[1]))) << forward;
        }
    }
    // No volatility or no time is refused, as a number that is not one.
    EXPECT_EQ(exact_closed_form_price(inputs(100, 100, 0.01, 0, 0.0, 0.2, 0), r), 0);
    EXPECT_EQ(exact_closed_form_price(inputs(100, 100, 0.01, 0, 1.0, 0.0, 0), r), 0);
}

const double american_reference[][2] = {
#include "reference/american_reference.inc"
};

TEST(AmericanExact, WithinAMillionthOfTheStrikeOfTheExtrapolatedLongTree)
{
    // Reference rows and cases are matched by index alone. This catches a row added to one table
    // only, but not two rows that changed places.
    static_assert(sizeof american_reference / sizeof american_reference[0] ==
                  sizeof american_cases / sizeof american_cases[0]);
    int i = 0;
    for (const AmericanCase& c : american_cases) {
        const OptionInputs in = inputs(c.strike, c.underlying, c.rate_dom, c.rate_for, c.years, c.vol, c.forward_basis);
        const AmericanValue v = american_exact(in);
        // For a strike of 100 this is 0.0001, or 0.001 for the cases american_case_reached turns
        // down.
        const double tolerance = (american_case_reached(i) ? 1e-6 : 1e-5) * c.strike;
        EXPECT_NEAR(v.call, american_reference[i][0], tolerance) << "case " << i;
        EXPECT_NEAR(v.put, american_reference[i][1], tolerance) << "case " << i;
        // Never below the European value, nor below exercise now.
        OptionResults e{};
        ASSERT_EQ(exact_closed_form_price(in, e), 1);
        EXPECT_GE(v.call, std::fmax(e.price_call, c.underlying - c.strike) - tolerance) << "case " << i;
        EXPECT_GE(v.put, std::fmax(e.price_put, c.strike - c.underlying) - tolerance) << "case " << i;
        // A delta by a forward discounted at a negative rate may pass 1.
        const double most = std::fmax(1.0, std::exp(-c.rate_dom * c.years)) + 1e-3;
        // Deltas are fractions here, not percent. A rate of -0.5 % over 30 years would give a
        // limit of e^0.15 + 0.001, about 1.163; a positive rate gives 1.001.
        EXPECT_TRUE(v.delta_call >= -1e-3 && v.delta_call <= most) << "case " << i << " " << v.delta_call;
        EXPECT_TRUE(v.delta_put <= 1e-3 && v.delta_put >= -most) << "case " << i << " " << v.delta_put;
        ++i;
    }
}

// A bisection on the exact closed form: the independent reference.
double bisected_vol(const OptionInputs& in, int put, double premium)
{
    double low = 1e-6, high = 20.0;
    // Each pass halves the bracket, so for a volatility of 0.2 about 57 passes bring its width
    // from 20 down to 2e-16. The count of 200 ends the loop even if rounding keeps the bracket
    // from closing.
    for (int i = 0; i < 200 && high - low > 1e-15 * high; ++i) {
        OptionInputs at = in;
        at.vol = 0.5 * (low + high);
        OptionResults r{};
        // The premium rises with the volatility, so a midpoint priced below the target becomes the
        // low end and any other the high end. The answer must lie between 1e-6 and 20.
        exact_closed_form_price(at, r);
        ((put != 0 ? r.price_put : r.price_call) < premium ? low : high) = at.vol;
    }
    return 0.5 * (low + high);
}

// Over moneyness 0.5 to 2, volatility 1 % to 200 %, terms of a day to 30
// years, both bases, calls and puts, positive, negative and zero rates: the
// volatility found prices back to the premium within 1e-12 of it (or, where
// the premium is a small difference of two large legs, within what the
// closed form itself resolves), and agrees with the bisection.
TEST(ImpliedVolExact, PricesBackToThePremiumOverTheTable)
{
    const double eps = std::numeric_limits<double>::epsilon();
    // The loops make 6 x 6 x 5 x 3 x 2 x 2 = 2160 combinations. The strike stays at 100, so m
    // moves the underlying.
    int found = 0, lost = 0, steps = 0;
    for (double m : {0.5, 0.8, 0.97, 1.0, 1.25, 2.0})
        for (double vol : {0.01, 0.05, 0.2, 0.5, 1.0, 2.0})
            for (double t : {1.0 / 365, 0.1, 1.0, 5.0, 30.0})
                for (const Rates& rates : rate_pairs)
                    for (int forward = 0; forward < 2; ++forward)
                        for (int put = 0; put < 2; ++put) {
                            const OptionInputs in = inputs(100, 100 * m, rates[0], rates[1], t, vol, forward);
                            OptionResults r{};
                            ASSERT_EQ(exact_closed_form_price(in, r), 1);
                            const double premium = put != 0 ? r.price_put : r.price_call;
                            if (!(premium > 1e-250)) continue;
                            const double discount = std::exp(-rates[0] * t);
                            const double forward_price = forward != 0 ? in.underlying : in.underlying * std::exp(in.carry * t);
                            // For a spot call with m 1.25, rates 5 % and 2 % and one year, the
                            // forward is 125 e^0.03 = 128.81 and this is 0.9512 x 28.81, about
                            // 27.40.
                            const double intrinsic = discount * std::fmax(put != 0 ? 100 - forward_price : forward_price - 100, 0.0);
                            const ExactImpliedVol iv = implied_vol_exact(in, put, premium);
                            // Accepted only where the premium equals the intrinsic value to
                            // rounding. Out of the money the intrinsic value is 0 and the premium
                            // is not, so this outcome fails the test there.
                            if (iv.outcome == ImpliedVolOutcome::below_intrinsic) {
                                // The time value is lost in the premium's rounding.
                                EXPECT_LE(premium, intrinsic * (1 + 1e-13)) << m << " " << vol << " " << t;
                                ++lost;
                                continue;
                            }
                            ASSERT_EQ(iv.outcome, ImpliedVolOutcome::found) << m << " " << vol << " " << t << " " << put;
                            ++found;
                            steps += iv.iterations;
                            OptionInputs back = in;
                            back.vol = iv.vol;
                            OptionResults again{};
                            ASSERT_EQ(exact_closed_form_price(back, again), 1);
                            const double legs = discount * (forward_price + 100);
                            const double repriced = put != 0 ? again.price_put : again.price_call;
                            // With legs of 200 the second limit is about 7.1e-13, so it takes over
                            // for premiums below 0.71, where 1e-12 of the premium would ask for
                            // more digits than the subtraction of the legs leaves.
                            EXPECT_NEAR(repriced, premium, std::fmax(1e-12 * premium, 16 * eps * legs))
                                << m << " " << vol << " " << t << " " << put << " " << forward;
                            // Where the premium moves with the volatility, the volatility itself.
                            if (r.vega * vol > 1e-6 * premium && premium > 1e-8 * legs) {
                                // With hardly any vega a wide span of volatilities gives the same
                                // premium, and the two searches could rightly stop at different
                                // ones; hence the condition above.
                                EXPECT_NEAR(iv.vol, bisected_vol(in, put, premium), 1e-9 * vol)
                                    << m << " " << vol << " " << t << " " << put;
                            }
                        }
    // Keeps the test from passing on skipped cases alone. The limit on the steps is an average, so
    // a single case may take more than three.
    EXPECT_GT(found, 1500);
    EXPECT_LE(steps, 3 * found);  // two or three steps each
    EXPECT_LT(lost, found / 5);  // deep in the money, short terms, low volatilities
}

TEST(ImpliedVolExact, SaysWhyThereIsNoVolatility)
{
    const OptionInputs in = inputs(100, 120, -0.005, 0.04, 0.5, 0.0, 0);
    const double discount = std::exp(0.005 * 0.5);
    const double forward = 120 * std::exp(-0.045 * 0.5);
    // The discount is 1.0025 and the forward 117.33, so a call premium must lie between 17.37 and
    // 117.62 and a put premium between 0 and 100.25. The ends themselves are refused, since no
    // finite volatility above 0 reaches them.
    const double call_intrinsic = discount * (forward - 100);
    const struct {
        int put;
        double premium;
        ImpliedVolOutcome outcome;
    } cases[] = {
        {0, 0.999 * call_intrinsic, ImpliedVolOutcome::below_intrinsic},
        {0, call_intrinsic, ImpliedVolOutcome::below_intrinsic},
        {0, discount * forward, ImpliedVolOutcome::above_maximum},
        {0, 1.01 * discount * forward, ImpliedVolOutcome::above_maximum},
        {1, discount * 100, ImpliedVolOutcome::above_maximum},
        {1, 1e-3, ImpliedVolOutcome::found},
        {0, 0.0, ImpliedVolOutcome::bad_inputs},
        {0, -1.0, ImpliedVolOutcome::bad_inputs},
        {0, std::nan(""), ImpliedVolOutcome::bad_inputs},
        {0, std::numeric_limits<double>::infinity(), ImpliedVolOutcome::bad_inputs},
    };
    for (const auto& c : cases) {
        const ExactImpliedVol iv = implied_vol_exact(in, c.put, c.premium);
        EXPECT_EQ(iv.outcome, c.outcome) << c.premium;
        if (c.outcome != ImpliedVolOutcome::found) {
            EXPECT_EQ(iv.vol, 0.0);
        }
    }
    // A premium of 25 lies between the 20 of exercise now and the 120 of the underlying, so only
    // the missing term can be the reason.
    OptionInputs no_time = in;
    no_time.years = 0.0;
    EXPECT_EQ(implied_vol_exact(no_time, 0, 25.0).outcome, ImpliedVolOutcome::no_time_value);
    OptionInputs no_strike = in;
    no_strike.strike = 0.0;
    EXPECT_EQ(implied_vol_exact(no_strike, 0, 25.0).outcome, ImpliedVolOutcome::bad_inputs);
}

}  // namespace
