/*
 * Calls price_binomial, price_option and solve_implied_vol directly on the shared record cs,
 * without the screen's key loop. SetUp fills the inputs, a test changes some of them and calls a
 * routine, and the results are read back from cs and, for the tree, from the text the test
 * environment captured. Results stay in cs between calls, so several tests save or plant a value
 * first and check that the next call replaces it or leaves it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/calculation_state.h"
#include "support/test_env.h"
#include "app/workbench/option_pricing.h"

// The option screen's pricing routines over the working values of cs: what
// they leave in the record and what the tree shows while it runs.  The
// figures themselves are the engine's (tests/pricing).

namespace {

// Strike and underlying 100, r 5 %, q 2 %, T 0.25, vol 20 %.
class OptionPricing : public ::testing::Test {
protected:
    TestEnv env;

    void SetUp() override
    {
        cs.calc_strike = 100.0;
        cs.calc_underlying = 100.0;
        cs.calc_rate_dom = 0.05;
        cs.calc_rate_for = 0.02;
        // Starts at 0 so that a tree test can see price_binomial store 0.05 - 0.02 = 0.03 here.
        // The tests that call price_option set the carry by hand.
        cs.calc_carry = 0.0;
        cs.calc_years = 0.25;
        cs.calc_vol = 0.20;
    }

    // The three-digit progress counts written at column 75 of row 8.
    std::vector<std::string> progress() const
    {
        std::vector<std::string> counts;
        // Finds texts that begin at column 75. The opening count of 1 is part of a longer text
        // begun at column 49, so it is not in this list.
        for (const std::string& text : env.plat.texts_at(75, 8)) counts.push_back(text.substr(0, 3));
        return counts;
    }
};

TEST_F(OptionPricing, FiftyStepTreeValuesAndDeltas)
{
    price_binomial(50);
    EXPECT_NEAR(cs.tree.call, 4.34675, 5e-6);
    EXPECT_NEAR(cs.tree.put, 3.66611, 5e-6);
    EXPECT_NEAR(cs.tree.delta_call, 0.54699, 5e-6);
    EXPECT_NEAR(cs.tree.delta_put, -0.45890, 5e-6);
    EXPECT_EQ(cs.ITR, 50);
    EXPECT_EQ(cs.extra_rows[5], 50.0);
    EXPECT_EQ(cs.extra_rows[6], 0.0);
    EXPECT_DOUBLE_EQ(cs.calc_carry, 0.03);

    const std::vector<std::string> expected = {"  5", " 10", " 15", " 20", " 25",
                                               " 30", " 35", " 40", " 45", " 50"};
    EXPECT_EQ(progress(), expected);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(49, 8, 31), " CRRbin Done ! =   (Itr)   50  ");
    // The panel cuts the figures and does not round them: 4.34675 shows as 4.34 and 3.66611 as
    // 3.66.
    EXPECT_EQ(s.text(65, 9, 6), "  4.34");
    EXPECT_EQ(s.text(72, 9, 6), "  3.66");
}

TEST_F(OptionPricing, TenStepTree)
{
    price_binomial(10);
    EXPECT_NEAR(cs.tree.call, 4.31871, 5e-6);
    EXPECT_NEAR(cs.tree.put, 3.63659, 5e-6);
    EXPECT_EQ(cs.ITR, 10);
    EXPECT_EQ(cs.extra_rows[5], 10.0);
    EXPECT_EQ(progress(), (std::vector<std::string>{"  5", " 10"}));
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(49, 8, 31), " CRRbin Done ! =   (Itr)   10  ");
    EXPECT_EQ(s.text(65, 9, 6), "  4.31");
    EXPECT_EQ(s.text(72, 9, 6), "  3.63");
}

TEST_F(OptionPricing, ProgressLineStartsAtOne)
{
    price_binomial(3);
    const std::vector<std::string> at_49 = env.plat.texts_at(49, 8);
    ASSERT_FALSE(at_49.empty());
    EXPECT_EQ(at_49.front(), " Calculating ...   (Itr)    1");
    // Longer trees report at multiples of five; a tree of three steps gets its single count from
    // the last step.
    EXPECT_EQ(progress(), std::vector<std::string>{"  3"});
}

TEST_F(OptionPricing, StepCountsOutsideTheRangeBecomeFifty)
{
    price_binomial(50);
    const double call = cs.tree.call;
    const double put = cs.tree.put;
    for (int steps : {1, 0, -3, 51, 60, 32767}) {
        // Planted so that the 50 checked below must have been written by this call and not left by
        // the one before.
        cs.ITR = 7;
        price_binomial(steps);
        EXPECT_EQ(cs.ITR, 50) << steps;
        EXPECT_EQ(cs.extra_rows[5], 50.0) << steps;
        // Exact equality holds because the replaced step count runs the same 50-step calculation
        // on the same inputs.
        EXPECT_EQ(cs.tree.call, call) << steps;
        EXPECT_EQ(cs.tree.put, put) << steps;
    }
    // 2 is the lowest count taken as given; 1 in the list above already becomes 50.
    price_binomial(2);
    EXPECT_EQ(cs.ITR, 2);
}

TEST_F(OptionPricing, WithoutYieldTheCallIsNeverExercisedEarly)
{
    cs.calc_rate_for = 0.0;
    price_binomial(50);
    EXPECT_NEAR(cs.tree.call, 4.63399, 5e-6);
    const double american_put = cs.tree.put;

    cs.calc_carry = 0.05;
    // A return of 0 means a refusal that keeps the old results, so the comparison below would have
    // no meaning without this check.
    ASSERT_NE(price_option(), 0.0);
    EXPECT_GT(american_put, cs.engine_results.price_put);
}

TEST_F(OptionPricing, ForwardBasisStillDriftsAtTheCarryAndLeavesTheClosedForm)
{
    price_binomial(50);
    const double call = cs.tree.call;
    const double put = cs.tree.put;

    cs.forward_basis = 1;
    // Two planted figures that no calculation gave: the tree has to write its results to cs.tree
    // and leave these fields of the closed form alone.
    cs.engine_results.price_call = 1.25;
    cs.engine_results.delta_put_pct = -12.5;
    price_binomial(50);
    EXPECT_EQ(cs.tree.call, call);
    EXPECT_EQ(cs.tree.put, put);
    EXPECT_EQ(cs.engine_results.price_call, 1.25);
    EXPECT_EQ(cs.engine_results.delta_put_pct, -12.5);
}

struct EdgeInputs {
    double k, s, r, q, t, vol;
};

TEST_F(OptionPricing, InputsAtTheEdgeOfTheRangeDoNotFault)
{
    const EdgeInputs cases[] = {
        {100, 100, 0.05, 0.02, 0.25, 9.99},
        {100, 100, 4.99, 4.99, 0.25, 0.2},
        {100, 100, 4.99, 0.0, 1.0 / 365, 9.99},
        {100, 100, -4.99, 4.99, 99999.0 / 360, 9.99},
        {1e-6, 100, 0.05, 0.02, 1.0 / 360, 0.2},
        {1e6, 100, 0.05, 0.02, 1.0 / 360, 0.2},
        {100, 100, 0.05, 0.02, 0.25, 0.0},  // no volatility: a flat tree
        {100, 100, 0.05, 0.02, 0.0, 0.2},
        {100, 0.0, 0.05, 0.02, 0.25, 0.2},
    };
    // Rates and volatility are fractions here, so 4.99 is 499 % and 9.99 is 999 %. The values of
    // the tree are not checked, just that the run reaches its closing line with 50 steps.
    for (const auto& c : cases) {
        cs.calc_strike = c.k;
        cs.calc_underlying = c.s;
        cs.calc_rate_dom = c.r;
        cs.calc_rate_for = c.q;
        cs.calc_years = c.t;
        cs.calc_vol = c.vol;
        // Without this the closing line of an earlier case would satisfy the search below.
        env.clear_output();
        price_binomial(50);
        EXPECT_EQ(cs.ITR, 50);
        EXPECT_NE(env.drawn().find(" CRRbin Done ! ="), std::string::npos);
    }
}

// The working values of the closed form: the premium of the selected side
// goes to calc_premium; a refusal sets it to 0 and keeps the results.
TEST_F(OptionPricing, ClosedFormKeepsThePremiumOfTheSelectedSide)
{
    cs.calc_carry = 0.03;
    cs.put_selected = 1;
    EXPECT_NEAR(price_option(), 3.592418, 5e-7);
    EXPECT_EQ(cs.calc_premium, cs.engine_results.price_put);
    // With strike and underlying equal the logarithm is 0, which leaves (0.03 + 0.02) * 0.25 /
    // (0.2 * 0.5) = 0.125.
    EXPECT_NEAR(cs.engine_results.d1, 0.125, 1e-12);
    EXPECT_NEAR(cs.engine_results.delta_call_pct, 54.6996, 5e-5);
    EXPECT_EQ(env.drawn(), "");  // the analysis panel is the display's

    const double call = cs.engine_results.price_call;
    cs.calc_underlying = 50.0;
    cs.calc_vol = 0.01;  // d2 far below -37
    EXPECT_EQ(price_option(), 0.0);
    EXPECT_EQ(cs.calc_premium, 0.0);
    // A refused call still stores its own d2, here about -137, while the prices stay those of the
    // call before. After a return of 0 the record therefore mixes two calculations.
    EXPECT_LE(cs.engine_results.d2, -37.0);
    EXPECT_EQ(cs.engine_results.price_call, call);
    EXPECT_EQ(compute_greeks(), 0);
}

// The search reads its target from calc_premium and its bound from the
// record's solver tolerance, which the bond calculation may have set.
TEST_F(OptionPricing, ImpliedVolatilityOfTheWorkingPremium)
{
    struct Case {
        double tolerance;
        double vol;
    };
    cs.calc_carry = 0.03;
    // The two bounds stop the search about 3.6e-8 apart, far more than the 5e-13 allowed below, so
    // a search that ignored the tolerance in cs would fail one of the cases.
    for (Case c : {Case{0.00001, 0.2083332}, Case{0.0000000001, 0.208333163879}}) {
        cs.solver_tolerance = c.tolerance;
        cs.calc_premium = 4.5;
        const double vol = solve_implied_vol();
        EXPECT_NEAR(vol, c.vol, 5e-13);
        EXPECT_EQ(cs.calc_vol, vol);
        EXPECT_DOUBLE_EQ(cs.calc_vol_pct, vol * 100.0);
        // price_option stores its own premium in this field; the search has to leave the target in
        // it.
        EXPECT_EQ(cs.calc_premium, 4.5);
        EXPECT_NEAR(cs.engine_results.price_call, 4.5, 0.00001);
    }

    const double call = cs.engine_results.price_call;
    const double vol_pct = cs.calc_vol_pct;
    cs.calc_premium = 0.5;  // below the premium near volatility 0
    // Near volatility 0 the call is still worth 100 * exp(-0.005) - 100 * exp(-0.0125), about
    // 0.743, so 0.5 cannot be reached. Callers must go by the returned 0, because calc_vol is left
    // at the last trial.
    EXPECT_EQ(solve_implied_vol(), 0.0);
    EXPECT_NEAR(cs.calc_vol, 0.01, 1e-12);  // the last trial
    EXPECT_EQ(cs.calc_vol_pct, vol_pct);
    EXPECT_EQ(cs.engine_results.price_call, call);
    EXPECT_EQ(cs.calc_premium, 0.5);
}

}  // namespace
