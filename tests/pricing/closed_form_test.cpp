/*
 * Checks the closed-form option prices and their sensitivities against fixed numbers, put-call
 * parity and inputs at the edge of the range. Everything passes through the global cs: a test
 * writes the inputs there, calls price_option or compute_greeks, and reads the results from the
 * same structure. A refused calculation returns 0 and leaves the earlier prices and sensitivities
 * in place, so a return value has to be checked before stored results are trusted. The tests also
 * cover the panel that is drawn as a side effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pricing/closed_form.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// Strike and underlying 100, r 5 %, q 2 %, 90 days on 360 (T 0.25), vol 20 %.
class ClosedForm : public ::testing::Test {
protected:
    TestEnv env;

    void SetUp() override { set_inputs(100.0, 100.0, 0.05, 0.02, 0.25, 0.20, 0); }

    // Writes the market inputs but not put_selected, so a test that wants the put premium sets
    // that itself.
    static void set_inputs(double k, double s, double r, double q, double t, double vol, int forward)
    {
        cs.calc_strike = k;
        cs.calc_underlying = s;
        cs.calc_rate_dom = r;
        cs.calc_rate_for = q;
        // The carry is stored apart from the two rates and has to be kept in step with them: 0.05
        // - 0.02 = 0.03.
        cs.calc_carry = r - q;
        cs.calc_years = t;
        cs.calc_vol = vol;
        cs.forward_basis = forward;
    }
};

struct Expected {
    const char* name;
    double value;
    double expected;
    double tolerance;
};

// Takes a pointer with a count, so the caller works out the length from its array.
void expect_all(const Expected* cases, int count)
{
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(cases[i].value, cases[i].expected, cases[i].tolerance) << cases[i].name;
    }
}

// With strike and underlying equal the logarithm is 0, so d1 = (0.03 + 0.2 * 0.2 / 2) * 0.25 /
// (0.2 * 0.5) = 0.0125 / 0.1 = 0.125, and d2 is 0.1 less.
TEST_F(ClosedForm, SpotBasisPremiumsAndGreeks)
{
    EXPECT_NEAR(price_option(), 4.335886, 5e-7);
    // The table copies the values out of cs as it is built, so it has to stand after the pricing
    // call; built earlier it would hold the old results. The day values are the yearly ones over
    // 360: 9.3015 / 360 = 0.025837.
    const Expected cases[] = {
        {"d1", cs.calc_d1, 0.125, 1e-12},
        {"d2", cs.calc_d2, 0.025, 1e-12},
        {"rbs", cs.calc_rbs, 0.0125, 1e-15},
        {"price_call", cs.price_call, 4.335886, 5e-7},
        {"price_put", cs.price_put, 3.592418, 5e-7},
        {"delta_call_pct", cs.delta_call_pct, 54.6996, 5e-5},
        {"delta_put_pct", cs.delta_put_pct, -44.8016, 5e-5},
        {"gamma_value", cs.gamma_value, 0.039386, 5e-7},
        {"vega_value", cs.vega_value, 19.6932, 5e-5},
        {"theta_call", cs.theta_call, 9.3015, 5e-5},
        {"theta_put", cs.theta_put, -6.3536, 5e-5},
        {"theta_call_day", cs.theta_call_day, 0.025837, 5e-7},
        {"theta_put_day", cs.theta_put_day, -0.017649, 5e-7},
        {"rho_dom_call", cs.rho_dom_call, 12.5909, 5e-5},
        {"rho_dom_put", cs.rho_dom_put, -12.0985, 5e-5},
        {"rho_for_call", cs.rho_for_call, -13.6749, 5e-5},
        {"rho_for_put", cs.rho_for_put, 11.2004, 5e-5},
        // Elasticities over the stored premiums, without a dividend factor.
        {"lambda_call", cs.lambda_call, 12.67880, 5e-5},
        {"lambda_put", cs.lambda_put, 12.53367, 5e-5},
        {"omega_call", cs.omega_call, 0.912934, 5e-6},
        {"omega_put", cs.omega_put, 1.101870, 5e-6},
    };
    expect_all(cases, sizeof cases / sizeof cases[0]);
    EXPECT_EQ(cs.calc_premium, cs.price_call);
}

// On the forward basis the carry drops out of d1, which leaves 0.02 * 0.25 / 0.1 = 0.05. With
// forward and strike equal, call and put cost the same, so both are checked against 3.938239.
TEST_F(ClosedForm, ForwardBasisPremiumsAndGreeks)
{
    cs.forward_basis = 1;
    cs.put_selected = 1;
    EXPECT_NEAR(price_option(), 3.938239, 5e-7);
    const Expected cases[] = {
        {"d1", cs.calc_d1, 0.05, 1e-12},
        {"d2", cs.calc_d2, -0.05, 1e-12},
        {"price_call", cs.price_call, 3.938239, 5e-7},
        {"price_put", cs.price_put, 3.938239, 5e-7},
        {"delta_call_pct", cs.delta_call_pct, 51.3480, 5e-5},
        {"delta_put_pct", cs.delta_put_pct, -47.4098, 5e-5},
        {"theta_call", cs.theta_call, 7.6730, 5e-5},
        {"theta_put", cs.theta_put, 7.6730, 5e-5},
        {"rho_dom_call", cs.rho_dom_call, -0.989495, 5e-7},
        {"rho_for_call", cs.rho_for_call, -0.989495, 5e-7},
        {"rho_dom_put", cs.rho_dom_put, -0.989495, 5e-7},
        {"rho_for_put", cs.rho_for_put, -0.989495, 5e-7},
        {"lambda_call", cs.lambda_call, -13.0383, 5e-5},
        {"lambda_put", cs.lambda_put, 12.0383, 5e-5},
    };
    expect_all(cases, sizeof cases / sizeof cases[0]);
    // The two premiums agree to the printed digits, so the exact comparison with the put is what
    // ties calc_premium to put_selected.
    EXPECT_EQ(cs.calc_premium, cs.price_put);
    EXPECT_NEAR(cs.omega_call, 0.999163, 5e-6);
    EXPECT_NEAR(cs.omega_put, cs.omega_call, 1e-9);
}

struct ParityCase {
    double k, s, r, q, t, vol;
};

// Parity needs no reference prices: call less put is fixed by the inputs alone. On the spot basis
// the underlying is discounted with q and the strike with r; on the forward basis r discounts the
// difference of both. For forward 110, strike 90, r 1 % and 1.5 years that is 20 * exp(-0.015),
// about 19.70.
TEST_F(ClosedForm, PutCallParityOnBothBases)
{
    const ParityCase cases[] = {
        {100, 100, 0.05, 0.02, 0.25, 0.20},
        {90, 110, 0.01, 0.04, 1.5, 0.35},
        {120, 95, 0.002, 0.0, 0.05, 0.15},
        {0.8, 0.85, 0.06, 0.03, 2.0, 0.6},
    };
    for (const auto& c : cases) {
        for (int forward = 0; forward <= 1; ++forward) {
            set_inputs(c.k, c.s, c.r, c.q, c.t, c.vol, forward);
            // A refusal would leave the premiums of the round before, and the parity check would
            // then judge those.
            ASSERT_NE(price_option(), 0.0);
            double discount = std::exp(-c.r * c.t);
            double expected = forward != 0 ? discount * (c.s - c.k)
                                           : c.s * std::exp(-c.q * c.t) - c.k * discount;
            // Both stored premiums carry the same +0.000001.
            EXPECT_NEAR(cs.price_call - cs.price_put, expected, 1e-10)
                << "K " << c.k << " S " << c.s << " basis " << forward;
        }
    }
}

// The first pricing fills cs with good results, and the whole state is copied to compare against.
// Halving the underlying at 1 % volatility gives d2 = -0.6856 / 0.005, about -137, so the second
// calculation is refused.
TEST_F(ClosedForm, RefusalLeavesThePreviousResults)
{
    ASSERT_NE(price_option(), 0.0);
    const CalculationState before = cs;
    set_inputs(100.0, 50.0, 0.05, 0.02, 0.25, 0.01, 0);  // d2 far below -37

    EXPECT_EQ(compute_greeks(), 0);
    EXPECT_EQ(price_option(), 0.0);
    EXPECT_EQ(cs.calc_premium, 0.0);
    EXPECT_LE(cs.calc_d2, -37.0);
    // The drift and the d values are worked out before the refusal and do change. From calc_pdf on
    // the earlier values stay.
    EXPECT_NE(cs.calc_rbs, before.calc_rbs);
    EXPECT_EQ(cs.calc_pdf, before.calc_pdf);
    EXPECT_EQ(cs.price_call, before.price_call);
    EXPECT_EQ(cs.price_put, before.price_put);
    EXPECT_EQ(cs.delta_call_pct, before.delta_call_pct);
    EXPECT_EQ(cs.gamma_value, before.gamma_value);
    EXPECT_EQ(cs.theta_put, before.theta_put);
    EXPECT_EQ(cs.rho_for_put, before.rho_for_put);
    EXPECT_EQ(cs.lambda_call, before.lambda_call);
    EXPECT_EQ(cs.omega_put, before.omega_put);
}

// The logarithm gives a NaN, and ordered comparisons with a NaN are false. A lower limit on d2
// written as a plain comparison would therefore not catch this input.
TEST_F(ClosedForm, InputsThatAreNotNumbersAreRefused)
{
    set_inputs(-100.0, 100.0, 0.05, 0.02, 0.25, 0.2, 0);  // log of a negative ratio
    EXPECT_EQ(price_option(), 0.0);
    EXPECT_EQ(cs.price_call, 0.0);
}

TEST_F(ClosedForm, AnalysisPanelBesideTheGreeks)
{
    // Cleared first, so the PDF row below must come from this calculation.
    cs.calc_pdf = 0.0;
    ASSERT_EQ(compute_greeks(), 1);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(49, 16, 29), " RBS           =     0.012500");
    EXPECT_EQ(s.text(49, 17, 29), " RFR           =     0.030000");
    EXPECT_EQ(s.text(49, 18, 29), " D1            =     0.125000");
    EXPECT_EQ(s.text(49, 19, 29), " D2            =     0.025000");
    EXPECT_EQ(s.text(49, 20, 29), " PDF           =     0.395838");
    EXPECT_EQ(s.text(49, 21, 29), " DL1           =    54.699643");
    EXPECT_EQ(s.text(49, 22, 29), " DL2           =   -44.801604");
    // The panel's rows are 29 wide and cover columns 49 to 77; this checks that nothing spills
    // into the last three columns.
    EXPECT_EQ(s.text(78, 16, 3), "   ");
}

// Leaving out the panel must not leave out the arithmetic. The delta is set to 0 before each
// round, so the value checked at the end was worked out anew although nothing was written.
TEST_F(ClosedForm, NoPanelWithTheCalendarOrOnAPalmtop)
{
    struct Case {
        int cal, palmtop;
    };
    for (Case c : {Case{1, 0}, Case{0, 1}, Case{0, 2}}) {
        env.clear_output();
        cs.CAL = c.cal;
        cs.hp_palmtop = c.palmtop;
        cs.delta_call_pct = 0.0;
        EXPECT_NE(price_option(), 0.0);
        EXPECT_EQ(env.plat.output, "") << "CAL " << c.cal << " palmtop " << c.palmtop;
        EXPECT_NEAR(cs.delta_call_pct, 54.6996, 5e-5);
    }
}

struct EdgeCase {
    double k, s, r, q, t, vol;
};

TEST_F(ClosedForm, InputsAtTheEdgeOfTheRangeGiveAResultOrARefusal)
{
    // The last two rows go past what a double holds. 1e300 over 1e-300 overflows, and 1e-300 times
    // the root of 1e-300 underflows to 0, which makes the divisor of d1 zero.
    const EdgeCase cases[] = {
        {100, 100, 0.05, 0.02, 0.25, 9.99},
        {100, 100, 4.99, 4.99, 0.25, 0.2},
        {100, 100, 4.99, 0.0, 1.0 / 365, 0.2},
        {100, 100, 0.0, 4.99, 1.0 / 365, 9.99},
        {100, 100, -4.99, 4.99, 99999.0 / 360, 9.99},
        {1e-6, 100, 0.05, 0.02, 1.0 / 360, 0.2},
        {1e6, 100, 0.05, 0.02, 1.0 / 360, 0.2},
        {100, 1e-6, 0.05, 0.02, 1.0 / 360, 9.99},
        {1e-300, 1e300, 0.05, 0.02, 1.0 / 360, 1e-6},
        {100, 100, 0.05, 0.02, 1e-300, 1e-300},
    };
    for (int forward = 0; forward <= 1; ++forward) {
        for (const auto& c : cases) {
            set_inputs(c.k, c.s, c.r, c.q, c.t, c.vol, forward);
            double premium = price_option();
            // A premium of 0 counts as a refusal and is accepted here; a NaN is not.
            EXPECT_FALSE(std::isnan(premium)) << "K " << c.k << " S " << c.s << " vol " << c.vol;
        }
    }
}

}  // namespace
