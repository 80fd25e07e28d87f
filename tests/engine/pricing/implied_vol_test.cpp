/*
 * Runs the implied volatility search on one small option and checks the volatility returned, the
 * evaluations spent and the results left behind. The fixture holds the shared state: a test
 * changes the inputs, calls solve, then reads r and last. GoogleTest builds a new fixture for each
 * test, so no change carries over. A returned volatility of 0.0 stands for a failed search.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/pricing/closed_form.h"
#include "engine/pricing/implied_vol.h"
#include "engine/pricing/numerics.h"

namespace {

// The solver tolerance the program starts with.
constexpr double start_tolerance = 0.00001;

// Strike and underlying 100, r 5 %, q 2 %, T 0.25, spot basis.
class ImpliedVol : public ::testing::Test {
protected:
    // The carry 0.03 is 0.05 - 0.02. The volatility is 0.0 here, as the search tries values of its
    // own.
    OptionInputs in{100.0, 100.0, 0.05, 0.02, 0.03, 0.25, 0.0, 0, 360.0};
    OptionResults r{};
    int put = 0;
    ImpliedVolSearch last{};

    double solve(double target, double tolerance = start_tolerance)
    {
        last = implied_vol_search(in, put, target, tolerance, r);
        return last.vol;
    }
    double price_option()
    {
        // A failed pricing gives 0.0, which the tests catch with ASSERT_NE before they use the
        // results.
        if (closed_form_price(in, r) == 0) return 0.0;
        return put != 0 ? r.price_put : r.price_call;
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
    // The target 0.5 has no solution: as the volatility nears 0 the call is still worth 100
    // e^-0.005 - 100 e^-0.0125, about 0.7435.
    const SearchCase cases[] = {
        {4.5, 0.00001, 0.2083332, 0, 39},
        {4.5, 0.00001, 0.2460751, 1, 37},
        {0.5, 0.00001, 0.0, 0, 11},                     // below the premium near volatility 0
        {4.5, tenth_power(10), 0.208333163879, 0, 58},  // the bond solver's bound
    };
    for (const auto& c : cases) {
        put = c.put;
        double vol = solve(c.target, c.tolerance);
        EXPECT_NEAR(vol, c.result, 5e-13) << "put " << c.put << " target " << c.target;
        EXPECT_EQ(last.evaluations, c.evaluations) << "put " << c.put << " target " << c.target;
    }
}

TEST_F(ImpliedVol, UpperBoundEndsTheWalk)
{
    // A call is worth at most its discounted underlying, about 99.5 here, so no trial can reach
    // 300.
    EXPECT_EQ(solve(300.0), 0.0);
    // 0.2, 0.3, ... 4.9: the step 0.1 upwards until 5.0 passes 4.9999.
    EXPECT_EQ(last.evaluations, 48);
    EXPECT_NEAR(last.working_vol, 4.9, 1e-9);  // the last trial
    EXPECT_EQ(last.converged, 0);
}

TEST_F(ImpliedVol, SuccessLeavesThePricesAtTheFoundVolatility)
{
    double vol = solve(4.5);
    ASSERT_NE(vol, 0.0);
    EXPECT_EQ(last.working_vol, vol);
    EXPECT_EQ(last.converged, 1);
    EXPECT_NEAR(r.price_call, 4.5, 0.00001);
    EXPECT_NEAR(r.d1, (std::log(1.0) + (vol * vol / 2 + 0.03) * 0.25) / (0.5 * vol), 1e-12);
    // The textbook vega, 100 e^-0.005 times the density at d1 times 0.5, is about 19.7 here.
    EXPECT_GT(r.vega, 19.0);
}

TEST_F(ImpliedVol, FailureLeavesThePreviousResults)
{
    in.vol = 0.2;
    ASSERT_NE(price_option(), 0.0);
    const double call = r.price_call;
    const double gamma = r.gamma;
    const double lambda = r.lambda_put;

    EXPECT_EQ(solve(0.5), 0.0);
    EXPECT_EQ(r.price_call, call);
    EXPECT_EQ(r.gamma, gamma);
    EXPECT_EQ(r.lambda_put, lambda);
    EXPECT_NEAR(last.working_vol, 0.01, 1e-12);  // the last trial
}

TEST_F(ImpliedVol, PremiumOnTheDecimalGridIsFoundInAFewSteps)
{
    in.vol = 0.15;
    ASSERT_EQ(closed_form_d(in, r), 1);
    // The result sits 1e-7 above the 0.15 that made the target, and the narrow tolerance below
    // holds it there.
    double vol = solve(closed_form_premium(in, r, 0));
    EXPECT_NEAR(vol, 0.1500001, 1e-12);
    // 0.2, then 0.1 (the step refines on landing there), 0.11 ... 0.15.
    EXPECT_EQ(last.evaluations, 7);
}

TEST_F(ImpliedVol, ForwardBasisFindsTheVolatilityOfItsOwnPremium)
{
    in.forward_basis = 1;
    put = 1;
    in.vol = 0.2345678;
    ASSERT_NE(price_option(), 0.0);
    // The 0.000001 carried by the price is taken off again. A price bound of 0.00001 over a vega
    // near 20 leaves about 5e-7 in the volatility.
    double vol = solve(r.price_put - 0.000001);
    EXPECT_NEAR(vol, 0.2345678, 1e-6);
}

TEST_F(ImpliedVol, NoBoundMeansExactlyOneHundredEvaluations)
{
    EXPECT_EQ(solve(4.5, 0.0), 0.0);
    EXPECT_EQ(last.evaluations, 100);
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
        // The loop runs on the fixture's own put, because solve reads it from there.
        for (put = 0; put <= 1; ++put) {
            for (const auto& c : cases) {
                in = OptionInputs{c.k, c.s, c.r, c.q, c.r - c.q, c.t, 0.0, forward, 360.0};
                double vol = solve(c.target);
                // A NaN fails this check too, since its comparisons are all false.
                EXPECT_TRUE(vol == 0.0 || (vol > 0.0001 && vol < 5.0)) << vol;
                EXPECT_LE(last.evaluations, 100);
            }
        }
    }
}

}  // namespace
