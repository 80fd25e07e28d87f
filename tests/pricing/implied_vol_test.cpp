/*
 * Checks the search that finds the volatility for a given premium. The target goes in through
 * cs.calc_premium and the trials run through cs.calc_vol, starting at 0.2 and moving in decimal
 * steps that become finer. The search returns 0.0 when it fails, and the number of evaluations is
 * read separately afterwards. Many tests pin that number as well as the result, so a change to the
 * order of the steps shows even when the answer stays the same.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pricing/closed_form.h"
#include "pricing/implied_vol.h"
#include "pricing/numerics.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// Strike and underlying 100, r 5 %, q 2 %, T 0.25, spot basis.
class ImpliedVol : public ::testing::Test {
protected:
    TestEnv env;

    void SetUp() override
    {
        cs.calc_strike = 100.0;
        cs.calc_underlying = 100.0;
        cs.calc_rate_dom = 0.05;
        cs.calc_rate_for = 0.02;
        cs.calc_carry = 0.03;
        cs.calc_years = 0.25;
        // With CAL set the pricing code draws no panel, so these tests deal with numbers alone.
        cs.CAL = 1;
    }
};

struct SearchCase {
    double target;
    double tolerance;
    double result;
    int put;
    int evaluations;
};

TEST_F(ImpliedVol, DecimalWalkFindsOrFailsAfterItsEvaluations)
{
    // The bound applies to the premium, not the volatility; tightening it takes the first search
    // from 39 to 58 evaluations. The target 0.5 can't be met, because the call is worth about
    // 0.743 even as the volatility nears 0. That walk tries 0.2 and 0.1, then 0.09 down to 0.01:
    // 11 evaluations.
    const SearchCase cases[] = {
        {4.5, 0.00001, 0.2083332, 0, 39},
        {4.5, 0.00001, 0.2460751, 1, 37},
        {0.5, 0.00001, 0.0, 0, 11},                     // below the premium near volatility 0
        {4.5, tenth_power(10), 0.208333163879, 0, 58},  // the bond solver's bound
    };
    for (const auto& c : cases) {
        cs.put_selected = c.put;
        cs.calc_premium = c.target;
        cs.solver_tolerance = c.tolerance;
        double vol = solve_implied_vol();
        EXPECT_NEAR(vol, c.result, 5e-13) << "put " << c.put << " target " << c.target;
        EXPECT_EQ(implied_vol_evaluations(), c.evaluations) << "put " << c.put << " target " << c.target;
        // The target has to survive the search, whether it succeeded or not.
        EXPECT_EQ(cs.calc_premium, c.target);
    }
}

TEST_F(ImpliedVol, UpperBoundEndsTheWalk)
{
    cs.calc_premium = 300.0;
    EXPECT_EQ(solve_implied_vol(), 0.0);
    // 0.2, 0.3, ... 4.9: the step 0.1 upwards until 5.0 passes 4.9999.
    EXPECT_EQ(implied_vol_evaluations(), 48);
    EXPECT_NEAR(cs.calc_vol, 4.9, 1e-9);  // the last trial
}

TEST_F(ImpliedVol, SuccessLeavesThePricesAtTheFoundVolatility)
{
    cs.calc_premium = 4.5;
    double vol = solve_implied_vol();
    ASSERT_NE(vol, 0.0);
    EXPECT_EQ(cs.calc_vol, vol);
    EXPECT_DOUBLE_EQ(cs.calc_vol_pct, vol * 100.0);
    EXPECT_EQ(cs.calc_premium, 4.5);
    EXPECT_NEAR(cs.price_call, 4.5, 0.00001);
    // The logarithm is 0 here and 0.5 is the root of 0.25. For a volatility near 0.20833 this
    // gives about 0.0129254 / 0.1041666 = 0.12408, so the stored d1 belongs to the found
    // volatility and not to an earlier trial.
    EXPECT_NEAR(cs.calc_d1, (std::log(1.0) + (vol * vol / 2 + 0.03) * 0.25) / (0.5 * vol), 1e-12);
    EXPECT_GT(cs.vega_value, 19.0);
}

// Prices at 0.2 first, so that there are results to lose. The trials of a failed search must not
// reach the stored prices and sensitivities, though calc_vol keeps the last value tried.
TEST_F(ImpliedVol, FailureLeavesThePreviousResults)
{
    cs.calc_vol = 0.2;
    ASSERT_NE(price_option(), 0.0);
    const double call = cs.price_call;
    const double gamma = cs.gamma_value;
    const double lambda = cs.lambda_put;

    cs.calc_premium = 0.5;
    EXPECT_EQ(solve_implied_vol(), 0.0);
    EXPECT_EQ(cs.price_call, call);
    EXPECT_EQ(cs.gamma_value, gamma);
    EXPECT_EQ(cs.lambda_put, lambda);
    EXPECT_NEAR(cs.calc_vol, 0.01, 1e-12);  // the last trial
    EXPECT_EQ(cs.calc_premium, 0.5);
}

TEST_F(ImpliedVol, PremiumOnTheDecimalGridIsFoundInAFewSteps)
{
    cs.calc_vol = 0.15;
    ASSERT_EQ(compute_drift_and_d(), 1);
    // model_premium is given no market inputs. It works from cs, so the step before has to have
    // run for the volatility just set.
    cs.calc_premium = model_premium(0);
    double vol = solve_implied_vol();
    // The result stands 0.0000001 above the grid value 0.15 that was hit.
    EXPECT_NEAR(vol, 0.1500001, 1e-12);
    // 0.2, then 0.1 (the step refines on landing there), 0.11 ... 0.15.
    EXPECT_EQ(implied_vol_evaluations(), 7);
}

TEST_F(ImpliedVol, ForwardBasisFindsTheVolatilityOfItsOwnPremium)
{
    cs.forward_basis = 1;
    cs.put_selected = 1;
    cs.calc_vol = 0.2345678;
    ASSERT_NE(price_option(), 0.0);
    // The stored premium carries an added 0.000001. It is taken off so that the target is the bare
    // model value.
    cs.calc_premium = cs.price_put - 0.000001;
    double vol = solve_implied_vol();
    EXPECT_NEAR(vol, 0.2345678, 1e-6);
}

// No difference is smaller than a bound of 0, so the walk can't end by success and stops at its
// cap of 100. It then reports failure, however near the last trial came.
TEST_F(ImpliedVol, NoBoundMeansExactlyOneHundredEvaluations)
{
    cs.solver_tolerance = 0.0;
    cs.calc_premium = 4.5;
    EXPECT_EQ(solve_implied_vol(), 0.0);
    EXPECT_EQ(implied_vol_evaluations(), 100);
}

struct EdgeInputs {
    double k, s, r, q, t, target;
};

TEST_F(ImpliedVol, InputsAtTheEdgeOfTheRangeEndWithinTheLimits)
{
    const EdgeInputs cases[] = {
        {100, 100, 4.99, 4.99, 0.25, 4.5},
        {100, 100, 4.99, 0.0, 1.0 / 365, 1.0},
        {100, 100, 0.0, 4.99, 1.0 / 360, 50.0},
        {1e-6, 100, 0.05, 0.02, 1.0 / 360, 99.0},
        {1e6, 100, 0.05, 0.02, 1.0 / 360, 1.0},
        {100, 100, 0.05, 0.02, 99999.0 / 360, 1e300},
        {100, 100, 0.05, 0.02, 0.25, -1.0},
        {100, 100, 0.05, 0.02, 0.25, 1e-300},
        {100, 100, 0.05, 0.02, 1e-300, 1.0},
    };
    for (int forward = 0; forward <= 1; ++forward) {
        for (int put = 0; put <= 1; ++put) {
            for (const auto& c : cases) {
                cs.calc_strike = c.k;
                cs.calc_underlying = c.s;
                cs.calc_rate_dom = c.r;
                cs.calc_rate_for = c.q;
                cs.calc_carry = c.r - c.q;
                cs.calc_years = c.t;
                cs.forward_basis = forward;
                cs.put_selected = put;
                cs.calc_premium = c.target;
                double vol = solve_implied_vol();
                // Unreachable targets, such as a negative premium or 1e300, may end in 0.0. Any
                // other result has to lie strictly inside the range of the search.
                EXPECT_TRUE(vol == 0.0 || (vol > 0.0001 && vol < 5.0)) << vol;
                EXPECT_LE(implied_vol_evaluations(), 100);
            }
        }
    }
}

}  // namespace
