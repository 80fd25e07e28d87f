#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/dates/date_arith.h"
#include "screen/texts.h"
#include "engine/pricing/numerics.h"
#include "state/calculation_state.h"
#include "support/test_env.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_driver.h"

namespace {

// Strike 100, underlying 100, rates 5 and 2, 90 days, volatility 20, in
// both columns; YRS 360, so the term is a quarter of a year.
void set_example()
{
    init_field_formats();
    build_labels(1);
    for (auto& column : cs.option_param) {
        column[item_strike] = 100.0;
        column[item_underlying] = 100.0;
        column[item_rate_dom] = 5.0;
        column[item_rate_for] = 2.0;
        column[item_term] = 90.0;
        column[item_vol] = 20.0;
    }
    cs.value_year = 1999;
    cs.value_month = 5;
    cs.value_day = 11;
}

TEST(CalculateOption, PriceModeFillsBothColumnsWithCallAndPutResults)
{
    TestEnv env;
    set_example();
    calculate_option(0, 0);
    const double* call = cs.option_param[0];
    const double* put = cs.option_param[1];
    EXPECT_NEAR(cs.calc_years, 0.25, 1e-12);
    EXPECT_NEAR(call[item_premium], 4.335886, 1e-6);
    EXPECT_EQ(put[item_premium], 0.0);  // only the calculated column's premium
    struct Row {
        int item;
        double call, put;
    } rows[] = {
        {item_price, 4.335886, 3.592418},   {item_delta, 54.6996, -44.8016},
        {item_gamma, 0.039386, 3.9386},     {item_vega, 19.6932, 0.196932},
        {item_theta, 9.3015, -6.3536},      {item_theta_day, 0.025837, -0.017649},
        {item_rho_dom, 12.5909, -12.0985},  {item_rho_for, -13.6749, 11.2004},
    };
    auto call_row = [](int item) { return option_result_value(0, item); };
    auto put_row = [](int item) { return option_result_value(1, item); };
    for (const auto& r : rows) {
        EXPECT_NEAR(call_row(r.item), r.call, 1e-4) << r.item;
        EXPECT_NEAR(put_row(r.item), r.put, 1e-4) << r.item;
    }
    // Lamda and omega are the premiums' elasticities.
    double n_d1 = norm_cdf(0.125);
    EXPECT_NEAR(call_row(item_lambda), n_d1 * 100.0 / call_row(item_price), 1e-9);
    EXPECT_NEAR(put_row(item_lambda), (1.0 - n_d1) * 100.0 / put_row(item_price), 1e-6);
    double omega = 0.5 * 100.0 * norm_pdf(0.125) * 0.2;
    EXPECT_NEAR(call_row(item_omega), omega / call_row(item_price), 1e-6);
    EXPECT_NEAR(put_row(item_omega), omega / put_row(item_price), 1e-6);
    // The forward and the basis go to the term panel rows.
    EXPECT_NEAR(call[item_other_price], 100.0 * std::exp(0.03 * 0.25), 1e-9);
    EXPECT_EQ(cs.extra_rows[0], 100.0);
    EXPECT_NEAR(cs.extra_rows[2], 0.7528, 1e-9);
}

TEST(CalculateOption, ResultRowsAndStatusAtTheirPlaces)
{
    TestEnv env;
    set_example();
    cs.side_panel = side_panel_term;
    calculate_option(0, 0);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(19, 2, 11), "[Main/Call]");
    EXPECT_EQ(s.text(19, 8, 13), "      20.00 %");
    EXPECT_EQ(s.text(19, 9, 13), "       4.33  ");
    EXPECT_EQ(s.plain(1, 10, 47), "|-(Main)--------+-(Call)-------+-(Put )-------|");
    EXPECT_EQ(s.text(19, 11, 11), "     4.3358");
    EXPECT_EQ(s.text(34, 11, 11), "     3.5924");
    EXPECT_EQ(s.text(19, 12, 13), "    54.6996 %");
    EXPECT_EQ(s.text(34, 12, 13), "   -44.8016 %");
    EXPECT_EQ(s.text(19, 13, 11), "     0.0393");
    EXPECT_EQ(s.text(34, 13, 11), "     3.9386");
    // Greeks and analysis values (CAL 0).
    EXPECT_EQ(s.text(19, 16, 11), "    19.6931");
    EXPECT_EQ(s.text(34, 16, 11), "     0.1969");
    EXPECT_EQ(s.text(19, 17, 11), "     9.3014");
    EXPECT_EQ(s.text(34, 17, 11), "    -6.3536");  // six decimals round, the rest is cut
    EXPECT_EQ(s.text(19, 19, 11), "    12.5909");
    EXPECT_EQ(s.text(34, 20, 11), "    11.2004");
    EXPECT_EQ(s.text(66, 18, 12), "    0.125000");
    EXPECT_EQ(s.text(66, 19, 12), "    0.025000");
    // Barrier (strike), forward and basis in the term panel.
    EXPECT_EQ(s.text(67, 3, 11), "   100.0000");
    EXPECT_EQ(s.text(67, 4, 11), "   100.7528");
    EXPECT_EQ(s.text(67, 5, 11), "     0.7528");
    // The frame line on the status row and "Done " in the key bar.
    EXPECT_EQ(s.plain(49, 10, 31), std::string(31, '-'));
    EXPECT_EQ(s.text(66, 24, 5), "Main ");
    EXPECT_EQ(s.text(72, 24, 5), "Done ");
}

// The analysis column beside the Greeks is drawn once, by the display,
// with the values of the calculation; not with the calendar or on a palmtop.
TEST(CalculateOption, AnalysisValuesBesideTheGreeks)
{
    struct Case {
        int cal, palmtop;
        bool shown;
    };
    for (Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{0, 2, false}}) {
        TestEnv env;
        set_example();
        cs.CAL = c.cal;
        cs.hp_palmtop = c.palmtop;
        calculate_option(0, 0);
        EXPECT_NEAR(cs.engine_results.delta_call_pct, 54.6996, 5e-5);
        ScreenModel s = env.screen();
        const char* values[7] = {"    0.012500", "    0.030000", "    0.125000", "    0.025000",
                                 "    0.395838", "   54.699643", "  -44.801604"};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(s.text(66, 16 + i, 12), c.shown ? values[i] : std::string(12, ' '))
                << "row " << 16 + i << " CAL " << c.cal << " palmtop " << c.palmtop;
        }
        EXPECT_EQ(env.drawn().find(" RBS           = "), std::string::npos);
    }
}

TEST(CalculateOption, SubColumnNamesTheSeparatorAndReplacesBothResultColumns)
{
    TestEnv env;
    set_example();
    cs.option_param[1][item_vol] = 30.0;
    cs.calc_column = 1;
    cs.put_selected = 1;
    calculate_option(1, 1);
    EXPECT_NEAR(cs.option_param[1][item_premium], cs.engine_results.price_put, 1e-12);
    EXPECT_EQ(option_result_value(0, item_price), cs.engine_results.price_call);
    EXPECT_GT(cs.engine_results.price_call, 5.0);  // priced at 30 %
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(34, 2, 11), "[Sub /Put ]");
    EXPECT_EQ(s.plain(1, 10, 8), "|-(Sub )");
}

TEST(CalculateOption, ImpliedModeSolvesTheVolatilityFromThePremium)
{
    TestEnv env;
    set_example();
    cs.option_param[0][item_vol] = 0.0;
    cs.option_param[0][item_premium] = 4.5;
    calculate_option(0, 0);
    EXPECT_NEAR(cs.option_param[0][item_vol], 20.83332, 1e-5);
    EXPECT_NEAR(cs.option_param[0][item_premium], 4.5, 1e-4);

    // The put side of the Sub column.
    cs.option_param[1][item_vol] = 0.0;
    cs.option_param[1][item_premium] = 4.5;
    cs.calc_column = 1;
    cs.put_selected = 1;
    calculate_option(1, 1);
    EXPECT_NEAR(cs.option_param[1][item_vol], 24.60751, 1e-5);
}

TEST(CalculateOption, FailureShowsTheMessageAndKeepsTheOldResults)
{
    struct Case {
        double strike, vol, premium;
    } cases[] = {
        {100.0, 0.0, 0.5},   // below the premium at any volatility
        {0.0, 20.0, 0.0},    // no strike
        {100.0, 0.0, 0.0},   // neither volatility nor premium
        {100.0, 1e200, 0.0}, // d1 and d2 not numbers: a premium of -549.80 before
        {100.0, 1e160, 0.0}, // d1 and d2 infinite
    };
    for (const auto& c : cases) {
        TestEnv env;
        set_example();
        calculate_option(0, 0);
        double old_price = option_result_value(0, item_price);
        env.clear_output();
        cs.option_param[0][item_strike] = c.strike;
        cs.option_param[0][item_vol] = c.vol;
        cs.option_param[0][item_premium] = c.premium;
        calculate_option(0, 0);
        EXPECT_EQ(option_result_value(0, item_price), old_price) << c.premium;
        ScreenModel s = env.screen();
        EXPECT_EQ(s.text(49, 10, 31), "[(Main) Could not calculate ! ]");
        EXPECT_EQ(s.background(49, 10), 45);
        EXPECT_EQ(s.text(66, 24, 5), "Main ");
        EXPECT_EQ(s.text(72, 24, 5), "Dont ");
        EXPECT_EQ(s.background(72, 24), 45);
        EXPECT_EQ(s.text(19, 11, 11), std::string(11, ' '));  // result rows not redrawn
    }
}

// After a failed search the Greeks still show the last calculation that
// succeeded, while the analysis rows show the run that failed: its last
// trial, volatility 1 %.
TEST(CalculateOption, AfterAFailureTheGreeksKeepTheLastResultsAndTheAnalysisTheLastRun)
{
    TestEnv env;
    set_example();
    calculate_option(0, 0);
    cs.option_param[0][item_vol] = 0.0;
    cs.option_param[0][item_premium] = 0.5;  // below the premium at any volatility
    calculate_option(0, 0);
    env.clear_output();
    show_greeks();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(19, 16, 11), "    19.6931");  // vega at 20 %
    EXPECT_EQ(s.text(34, 20, 11), "    11.2004");  // the put's rho of the dividend rate
    // d1 = (ln(S/K) + (vol^2 / 2 + r - q) T) / (vol sqrt T) at vol 0.01.
    const double d1 = (0.00005 + 0.03) * 0.25 / (0.01 * 0.5);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%12.6lf", d1);
    EXPECT_EQ(s.text(66, 18, 12), shown);
}

TEST(CalculateOption, NegativeTermFailsInsteadOfStoringNotANumber)
{
    TestEnv env;
    set_example();
    cs.option_param[0][item_term] = -90.0;
    calculate_option(0, 0);
    EXPECT_EQ(option_result_value(0, item_price), 0.0);
    EXPECT_EQ(env.screen().text(49, 10, 31), "[(Main) Could not calculate ! ]");
}

TEST(TimeToExpiry, WholeYearsCountAsOneAndTheRestInDays)
{
    struct Case {
        int year, month, day;
        double term;
        double years;  // times YRS 360
    } cases[] = {
        {1999, 12, 10, 91.0, 91.0},        // across the year end: 10 March 2000
        {1999, 6, 1, 366.0, 360.0},        // one year across 29 February
        {1999, 5, 11, 90.0, 90.0},         // same year
        {1999, 3, 1, 731.0, 720.0},        // two whole years (2001-03-01)
        {1999, 11, 15, 400.0, 360.0 + 34.0},  // 2000-12-19: one year and 34 days
        {0, 0, 0, 45.0, 45.0},             // no value date: days over YRS
    };
    for (const auto& c : cases) {
        TestEnv env;
        cs.value_year = c.year;
        cs.value_month = c.month;
        cs.value_day = c.day;
        cs.calc_term_days = c.term;
        EXPECT_NEAR(option_years_to_expiry() * 360.0, c.years, 1e-9) << c.year << "-" << c.month;
    }
}

TEST(TimeToExpiry, ExpiryDateFollowsTheTermOfTheCalculatedColumn)
{
    TestEnv env;
    set_example();
    cs.value_year = 1999;
    cs.value_month = 11;
    cs.value_day = 20;
    cs.option_param[0][item_term] = 300.0;  // a stale expiry of another term
    cs.expiry_year = 2000;
    cs.expiry_month = 9;
    cs.expiry_day = 15;
    cs.option_param[0][item_term] = 30.0;
    calculate_option(0, 0);
    EXPECT_NEAR(cs.calc_years, 30.0 / 360.0, 1e-12);
    EXPECT_EQ(cs.expiry_year, 1999);
    EXPECT_EQ(cs.expiry_month, 12);
    EXPECT_EQ(cs.expiry_day, 20);
}

TEST(StrikeAndUnderlying, FarApartValuesFollowTheOneTyped)
{
    struct Case {
        int item;  // field under the cursor
        int field_column;
        double strike, underlying;
        double strike_after, underlying_after;
    } cases[] = {
        {0, 0, 100.0, 250.0, 100.0, 100.0},  // ratio 0.4: the underlying follows
        {0, 0, 100.0, 150.0, 100.0, 150.0},  // ratio 0.67: nothing changes
        {1, 0, 250.0, 100.0, 100.0, 100.0},  // the strike follows the underlying
        {2, 0, 100.0, 250.0, 100.0, 250.0},  // another field: no rule
        {0, 2, 100.0, 250.0, 100.0, 250.0},  // a side-panel row: no rule
    };
    for (const auto& c : cases) {
        TestEnv env;
        set_example();
        cs.field_item = c.item;
        cs.field_column = c.field_column;
        cs.cursor_x = 19;
        cs.cursor_y = c.item + 3;
        cs.option_param[0][item_strike] = c.strike;
        cs.option_param[0][item_underlying] = c.underlying;
        calculate_option(0, 0);
        EXPECT_EQ(cs.option_param[0][item_strike], c.strike_after) << c.item << " " << c.underlying;
        EXPECT_EQ(cs.option_param[0][item_underlying], c.underlying_after) << c.item;
    }
}

TEST(ForwardAndBasis, CarryRulesOfTheThreeVariants)
{
    struct Case {
        int act;
        int forward_basis;
        double typed, spot_before;
        double spot, forward;
    } cases[] = {
        {0, 0, 100.0, 0.0, 100.0, 100.0 * std::exp(0.03)},
        {1, 0, 100.0, 0.0, 100.0, 103.0},
        {2, 0, 100.0, 0.0, 100.0, 100.0 + 3.0 * 360.0 / 365.0},
        {0, 1, 103.0, 0.0, 103.0 * std::exp(-0.03), 103.0},
        // Simple carry on the forward basis works from the spot held before.
        {1, 1, 103.0, 95.0, 103.0 - 0.03 * 95.0, 103.0},
        {2, 1, 103.0, 95.0, 103.0 - 0.03 * 95.0 * 360.0 / 365.0, 103.0},
        {5, 0, 100.0, 0.0, 100.0, 77.0},  // unknown variant: the forward is kept
    };
    for (const auto& c : cases) {
        TestEnv env;
        set_example();
        cs.ACT = c.act;
        cs.forward_basis = c.forward_basis;
        cs.option_param[0][item_underlying] = c.typed;
        cs.option_param[0][item_term] = 360.0;  // one year
        cs.value_year = 0;
        cs.spot_price = c.spot_before;
        cs.forward_price = 77.0;
        calculate_option(0, 0);
        EXPECT_NEAR(cs.spot_price, c.spot, 1e-9) << c.act << " " << c.forward_basis;
        EXPECT_NEAR(cs.forward_price, c.forward, 1e-9) << c.act << " " << c.forward_basis;
        double basis = std::floor(c.forward * 10000.0) / 10000.0 - std::floor(c.spot * 10000.0) / 10000.0;
        EXPECT_NEAR(cs.extra_rows[2], basis, 1e-9);
        double other = c.forward_basis == 1 ? c.spot : c.forward;
        EXPECT_NEAR(cs.extra_rows[1], other, 1e-9);
        EXPECT_NEAR(cs.option_param[0][item_other_price], other, 1e-9);
    }
}

TEST(CalculateOption, ForwardBasisUsesBlackPrices)
{
    TestEnv env;
    set_example();
    cs.forward_basis = 1;
    calculate_option(0, 0);
    EXPECT_NEAR(option_result_value(0, item_price), 3.938239, 1e-6);
    EXPECT_NEAR(option_result_value(1, item_price), 3.938239, 1e-6);
    EXPECT_NEAR(option_result_value(0, item_lambda), -13.0383, 1e-4);
    EXPECT_NEAR(option_result_value(1, item_lambda), 12.0383, 1e-4);
    EXPECT_NEAR(option_result_value(0, item_rho_dom), -0.989495, 1e-6);
}

}  // namespace
