/*
 * Prices options with the closed form and holds the premiums, Greeks and elasticities against
 * fixed numbers, put-call parity and the form's own separate steps. The fixture keeps one set of
 * inputs and one of results: a test changes the inputs, calls price_option, then reads the
 * results. A refused calculation returns 0 and leaves the older premiums and Greeks standing, so
 * the returned value has to be looked at before the results mean anything. The last test fills the
 * results by hand and prices nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/pricing/closed_form.h"

namespace {

// Strike and underlying 100, r 5 %, q 2 %, 90 days on 360 (T 0.25), vol 20 %.
class ClosedForm : public ::testing::Test {
protected:
    OptionInputs in{};
    OptionResults r{};
    // set_inputs leaves this alone, so once a test sets it, later calls of price_option return the
    // put.
    int put_selected = 0;

    void SetUp() override { set_inputs(100.0, 100.0, 0.05, 0.02, 0.25, 0.20, 0); }

    // Replaces all the inputs, so a basis set by hand before the call is lost. The carry is
    // derived here and does not follow if a test later changes one of the rates alone.
    void set_inputs(double k, double s, double rate_dom, double rate_for, double t, double vol, int forward)
    {
        in = OptionInputs{k, s, rate_dom, rate_for, rate_dom - rate_for, t, vol, forward, 360.0};
    }

    // The premium of the selected side, 0.0 when refused.
    double price_option()
    {
        if (closed_form_price(in, r) == 0) return 0.0;
        return put_selected != 0 ? r.price_put : r.price_call;
    }
};

struct Expected {
    const char* name;
    double value;
    double expected;
    double tolerance;
};

// The array arrives as a pointer without its length, so the caller must pass the count.
// EXPECT_NEAR lets the loop go on after a miss, and the name tells which value it was.
void expect_all(const Expected* cases, int count)
{
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(cases[i].value, cases[i].expected, cases[i].tolerance) << cases[i].name;
    }
}

TEST_F(ClosedForm, SpotBasisPremiumsAndGreeks)
{
    // By hand: rbs is (0.03 + 0.20^2 / 2) x 0.25 = 0.0125. The log of 100 / 100 is 0, so d1 is
    // 0.0125 / (0.20 x 0.5) = 0.125, and d2 is 0.125 - 0.1 = 0.025. The tolerance of 5e-7 is half
    // a unit of the sixth decimal, the last one written here.
    EXPECT_NEAR(price_option(), 4.335886, 5e-7);
    const Expected cases[] = {
        {"d1", r.d1, 0.125, 1e-12},
        {"d2", r.d2, 0.025, 1e-12},
        {"rbs", r.rbs, 0.0125, 1e-15},
        {"price_call", r.price_call, 4.335886, 5e-7},
        {"price_put", r.price_put, 3.592418, 5e-7},
        {"delta_call_pct", r.delta_call_pct, 54.6996, 5e-5},
        {"delta_put_pct", r.delta_put_pct, -44.8016, 5e-5},
        {"gamma_value", r.gamma, 0.039386, 5e-7},
        {"vega_value", r.vega, 19.6932, 5e-5},
        {"theta_call", r.theta_call, 9.3015, 5e-5},
        {"theta_put", r.theta_put, -6.3536, 5e-5},
        {"theta_call_day", r.theta_call_day, 0.025837, 5e-7},
        {"theta_put_day", r.theta_put_day, -0.017649, 5e-7},
        {"rho_dom_call", r.rho_dom_call, 12.5909, 5e-5},
        {"rho_dom_put", r.rho_dom_put, -12.0985, 5e-5},
        {"rho_for_call", r.rho_for_call, -13.6749, 5e-5},
        {"rho_for_put", r.rho_for_put, 11.2004, 5e-5},
        // Elasticities over the stored premiums, without a dividend factor.
        {"lambda_call", r.lambda_call, 12.67880, 5e-5},
        {"lambda_put", r.lambda_put, 12.53367, 5e-5},
        {"omega_call", r.omega_call, 0.912934, 5e-6},
        {"omega_put", r.omega_put, 1.101870, 5e-6},
    };
    // lambda_call by hand: the delta 54.6996 without its factor e^(-0.005) is 54.9738, and 54.9738
    // / 4.335886 is 12.6788. theta_call_day is 9.3015 / 360.
    expect_all(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(ClosedForm, ForwardBasisPremiumsAndGreeks)
{
    // The carry of 0.03 stays in the inputs but plays no part on this basis: d1 is 0.02 x 0.25 /
    // 0.1 = 0.05. With forward and strike both at 100, call and put cost the same.
    in.forward_basis = 1;
    put_selected = 1;
    EXPECT_NEAR(price_option(), 3.938239, 5e-7);
    const Expected cases[] = {
        {"d1", r.d1, 0.05, 1e-12},
        {"d2", r.d2, -0.05, 1e-12},
        {"price_call", r.price_call, 3.938239, 5e-7},
        {"price_put", r.price_put, 3.938239, 5e-7},
        {"delta_call_pct", r.delta_call_pct, 51.3480, 5e-5},
        {"delta_put_pct", r.delta_put_pct, -47.4098, 5e-5},
        {"theta_call", r.theta_call, 7.6730, 5e-5},
        {"theta_put", r.theta_put, 7.6730, 5e-5},
        {"rho_dom_call", r.rho_dom_call, -0.989495, 5e-7},
        {"rho_for_call", r.rho_for_call, -0.989495, 5e-7},
        {"rho_dom_put", r.rho_dom_put, -0.989495, 5e-7},
        {"rho_for_put", r.rho_for_put, -0.989495, 5e-7},
        {"lambda_call", r.lambda_call, -13.0383, 5e-5},
        {"lambda_put", r.lambda_put, 12.0383, 5e-5},
    };
    expect_all(cases, sizeof cases / sizeof cases[0]);
    EXPECT_NEAR(r.omega_call, 0.999163, 5e-6);
    EXPECT_NEAR(r.omega_put, r.omega_call, 1e-9);
}

struct ParityCase {
    double k, s, r, q, t, vol;
};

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
            // A refusal would leave the results of the case before, and parity would then be
            // checked on the wrong premiums.
            ASSERT_NE(price_option(), 0.0);
            double discount = std::exp(-c.r * c.t);
            double expected = forward != 0 ? discount * (c.s - c.k)
                                           : c.s * std::exp(-c.q * c.t) - c.k * discount;
            // Both stored premiums carry the same +0.000001.
            EXPECT_NEAR(r.price_call - r.price_put, expected, 1e-10)
                << "K " << c.k << " S " << c.s << " basis " << forward;
        }
    }
}

TEST_F(ClosedForm, RefusalLeavesThePreviousResults)
{
    ASSERT_NE(price_option(), 0.0);
    const OptionResults before = r;
    // The log of 50 / 100 is about -0.693; divided by 0.01 x 0.5 = 0.005 it puts d1 and d2 near
    // -137.
    set_inputs(100.0, 50.0, 0.05, 0.02, 0.25, 0.01, 0);  // d2 far below -37

    EXPECT_EQ(closed_form_greeks(in, r), 0);
    EXPECT_EQ(price_option(), 0.0);
    // rbs and d2 are worked out before the refusal, so they already belong to the new inputs,
    // while the values from pdf on must keep their old numbers.
    EXPECT_LE(r.d2, -37.0);
    EXPECT_NE(r.rbs, before.rbs);
    EXPECT_EQ(r.pdf, before.pdf);
    EXPECT_EQ(r.price_call, before.price_call);
    EXPECT_EQ(r.price_put, before.price_put);
    EXPECT_EQ(r.delta_call_pct, before.delta_call_pct);
    EXPECT_EQ(r.gamma, before.gamma);
    EXPECT_EQ(r.theta_put, before.theta_put);
    EXPECT_EQ(r.rho_for_put, before.rho_for_put);
    EXPECT_EQ(r.lambda_call, before.lambda_call);
    EXPECT_EQ(r.omega_put, before.omega_put);
}

TEST_F(ClosedForm, InputsThatAreNotNumbersAreRefused)
{
    set_inputs(-100.0, 100.0, 0.05, 0.02, 0.25, 0.2, 0);  // log of a negative ratio
    EXPECT_EQ(price_option(), 0.0);
    // Nothing was priced before in this test, so the zero the fixture started with must still be
    // there.
    EXPECT_EQ(r.price_call, 0.0);
}

struct EdgeCase {
    double k, s, r, q, t, vol;
};

TEST_F(ClosedForm, InputsAtTheEdgeOfTheRangeGiveAResultOrARefusal)
{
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
            // A refusal comes back as 0.0 and passes, and so would an infinite premium; only NaN
            // fails. put_selected is 0 here, so it is the call that is looked at.
            EXPECT_FALSE(std::isnan(premium)) << "K " << c.k << " S " << c.s << " vol " << c.vol;
        }
    }
}

TEST_F(ClosedForm, PriceInOnePassEqualsItsPartsBitForBit)
{
    // The premiums as closed_form_premium gives them and the Greeks of
    // closed_form_greeks, over both bases and a spread of inputs.
    for (int forward = 0; forward < 2; ++forward) {
        for (double k : {60.0, 97.5, 100.0, 143.0}) {
            for (double vol : {0.03, 0.2, 0.9}) {
                for (double t : {0.01, 0.25, 3.0}) {
                    set_inputs(k, 100.0, 0.05, 0.02, t, vol, forward);
                    OptionResults all{}, greeks{};
                    const int priced = closed_form_price(in, all);
                    // closed_form_premium is handed the results that closed_form_greeks fills
                    // here, so this call has to come before the premiums below.
                    ASSERT_EQ(closed_form_greeks(in, greeks), priced);
                    if (priced == 0) continue;
                    // The stored premium has 0.1 / 100000 = 0.000001 added. The multiplication and
                    // division are repeated here because adding 0.000001 directly could differ in
                    // the last bit, and EXPECT_EQ on doubles allows no difference.
                    EXPECT_EQ(all.price_call, (closed_form_premium(in, greeks, 0) * 100000.0 + 0.1) / 100000.0);
                    EXPECT_EQ(all.price_put, (closed_form_premium(in, greeks, 1) * 100000.0 + 0.1) / 100000.0);
                    const double pairs[][2] = {
                        {all.delta_call_pct, greeks.delta_call_pct}, {all.delta_put_pct, greeks.delta_put_pct},
                        {all.gamma, greeks.gamma},                   {all.vega, greeks.vega},
                        {all.theta_call, greeks.theta_call},         {all.theta_put, greeks.theta_put},
                        {all.rho_dom_call, greeks.rho_dom_call},     {all.rho_for_put, greeks.rho_for_put},
                    };
                    for (const auto& pair : pairs) EXPECT_EQ(pair[0], pair[1]);
                }
            }
        }
    }
}

// The check of what the option table shows: any premium, Greek or
// elasticity that is not finite fails it; the analysis values do not count.
TEST(OptionResultsFinite, EveryShownValueCountsAndTheAnalysisDoesNot)
{
    const double inf = HUGE_VAL;
    const double nan = std::nan("");
    struct Case {
        double OptionResults::*field;
        double value;
        bool finite;
    };
    // The last row shows that size does not matter: 1e308 is huge but still finite.
    const Case cases[] = {
        {&OptionResults::price_call, nan, false},     {&OptionResults::price_put, inf, false},
        {&OptionResults::delta_call_pct, -inf, false}, {&OptionResults::delta_put_pct, nan, false},
        {&OptionResults::gamma, inf, false},          {&OptionResults::vega, nan, false},
        {&OptionResults::theta_call, nan, false},     {&OptionResults::theta_put, inf, false},
        {&OptionResults::theta_call_day, nan, false}, {&OptionResults::theta_put_day, nan, false},
        {&OptionResults::rho_dom_call, inf, false},   {&OptionResults::rho_dom_put, nan, false},
        {&OptionResults::rho_for_call, nan, false},   {&OptionResults::rho_for_put, -inf, false},
        {&OptionResults::lambda_call, nan, false},    {&OptionResults::lambda_put, inf, false},
        {&OptionResults::omega_call, nan, false},     {&OptionResults::omega_put, inf, false},
        {&OptionResults::rbs, nan, true},             {&OptionResults::d1, inf, true},
        {&OptionResults::d2, -inf, true},             {&OptionResults::pdf, nan, true},
        {&OptionResults::gamma, 1e308, true},
    };
    for (const Case& c : cases) {
        OptionResults r{};
        // All zeros must pass first, so a failure after the next line can come only from the one
        // field changed. The results are new in each pass, and no bad value carries over.
        EXPECT_TRUE(option_results_finite(r));
        r.*c.field = c.value;
        EXPECT_EQ(option_results_finite(r), c.finite) << c.value;
    }
}

}  // namespace
