/*
 * Checks compute_amounts, which turns a price, a number of contracts and a unit into the trade
 * amount, fee, taxes and totals, and draws them on the amount panel. The inputs go into the first
 * three entries of cs.amount_values and the results come back in later entries of the same array.
 * The fee schedule and tax rates are read from cs.fees, so they must be set before the call. When
 * a calculation fails, a message is drawn on row 10 and the value rows are left undrawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "screen/texts.h"
#include "app/panels/amount_panel.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

void set_tiers(std::initializer_list<FeeTier> tiers)
{
    cs.fees.tier_count = 0;
    for (const FeeTier& tier : tiers) cs.fees.tiers[cs.fees.tier_count++] = tier;
    // Only the first tier decides whether fee data counts as present, so a schedule has to begin
    // with a tier that has at least one nonzero figure.
    const FeeTier& first = cs.fees.tiers[0];
    cs.fees.present = (first.threshold != 0.0 || first.rate != 0.0 || first.fixed != 0.0) ? 1 : 0;
}

// The panel as the calculator shows it: labels, formats and the example
// schedule of two tiers with consumption and trading tax.
class AmountPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Labels and formats are built first because the panel's rows are drawn from them.
        build_labels(1);
        init_field_formats();
        cs.binomial_pending = 0;
        set_tiers({{100000000.0, 0.001, 200000.0}, {0.0, 0.002, 0.0}});
        cs.fees.CTX = 0.05;
        cs.fees.TTX = 0.001;
    }
    void enter(double price, double contracts, double unit)
    {
        cs.amount_values[0] = price;
        cs.amount_values[1] = contracts;
        cs.amount_values[2] = unit;
        compute_amounts();
    }

    TestEnv env;
};

// The schedule of cs is the one the engine's fee applies.
TEST_F(AmountPanel, TradingFeeOfTheRecordsSchedule)
{
    // 150,000,000 reaches the first tier's threshold: 150,000,000 x 0.001 + 200,000 = 350,000. An
    // amount of 1 falls through to the second tier and pays 1 x 0.002.
    EXPECT_DOUBLE_EQ(trading_fee(150000000.0), 350000.0);
    EXPECT_DOUBLE_EQ(trading_fee(1.0), 0.002);
}

TEST_F(AmountPanel, ExampleTradeShowsAmountFeeTaxesAndTotals)
{
    draw_amount_screen();
    enter(15000.0, 10.0, 1000.0);
    // 15,000 x 10 x 1,000 gives the amount. The consumption tax is taken on the fee, 350,000 x
    // 0.05, and the trading tax on the amount, 150,000,000 x 0.001. Together the charges are
    // 517,500, which the Buy line adds and the Sell line subtracts.
    EXPECT_EQ(cs.amount_values[3], 150000000.0);
    EXPECT_EQ(cs.amount_values[4], 350000.0);
    EXPECT_DOUBLE_EQ(cs.amount_values[5], 17500.0);
    EXPECT_DOUBLE_EQ(cs.amount_values[6], 150000.0);

    ScreenModel s = env.screen();
    const char* expected[] = {
        "+-[ Amount/Fee Calc ]-----------+",
        "| Price  (Cont) =      15,000.00|",
        "| Volume (Cont) =             10|",
        "| Volume (Unit) =          1,000|",
        "| Cont.  Amount =    150,000,000|",
        "| Trading  Fee  =        350,000|",
        "| Tax (Comsump) =         17,500|",
        "| Tax (Trading) =        150,000|",
        "|-------------------------------|",
        "| Amount (Buy ) =    150,517,500|",
        "| Amount (Sell) =    149,482,500|",
        "| Margin (0.00) =              0|",
    };
    for (int i = 0; i < 12; ++i) EXPECT_EQ(s.plain(48, 2 + i, 33), expected[i]) << s.dump();
}

TEST_F(AmountPanel, PriceBelow1000ShowsSevenDecimals)
{
    enter(99.5, 1.0, 1.0);
    EXPECT_EQ(env.screen().text(65, 3, 15), "     99.5000000");
    env.clear_output();
    // The second price shows that the seven decimals do not stick: the format is chosen again for
    // each calculation.
    enter(1500.0, 1.0, 1.0);
    EXPECT_EQ(env.screen().text(65, 3, 15), "       1,500.00");
}

TEST_F(AmountPanel, UnitZeroCountsAsOneAndAZeroAmountPaysNothing)
{
    enter(2000.0, 3.0, 0.0);
    // The zero stays in the input while the product uses 1: 2000 x 3 x 1 = 6000.
    EXPECT_EQ(cs.amount_values[2], 0.0);
    EXPECT_EQ(cs.amount_values[3], 6000.0);
    enter(2000.0, 3.0, 0.0);
    EXPECT_EQ(cs.amount_values[3], 6000.0);

    enter(0.0, 3.0, 1000.0);
    EXPECT_EQ(cs.amount_values[3], 0.0);
    EXPECT_EQ(cs.amount_values[4], 0.0);
    EXPECT_EQ(cs.amount_values[5], 0.0);
    EXPECT_EQ(cs.amount_values[6], 0.0);
    EXPECT_EQ(cs.amount_values[8], 0.0);
    EXPECT_EQ(cs.amount_values[9], 0.0);
}

TEST_F(AmountPanel, AmountAtTheLimitFailsWithoutRedrawing)
{
    enter(15000.0, 10.0, 1000.0);
    // Clearing the output means that whatever the screen shows below was drawn by the failing
    // call.
    env.clear_output();
    enter(99999999.0, 10000.0, 1000.0);
    EXPECT_EQ(cs.amount_values[3], 0.0);
    EXPECT_EQ(cs.amount_values[4], 350000.0);  // the old results stay
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(49, 10, 31), "[(Main) Could not calculate ! ]");
    EXPECT_EQ(s.background(49, 10), 45);
    EXPECT_EQ(s.text(65, 6, 15), "               ");  // nothing redrawn

    // 999,999,999 x 1000 still passes, while a factor of 1000.000001 brings the product to about
    // 1,000,000,000,000 and fails, so the limit lies between the two.
    cs.amount_values[0] = 999999999.0;
    cs.amount_values[1] = 1000.0;
    cs.amount_values[2] = 1.0;
    compute_amounts();  // exactly 999,999,999,000: below the limit
    EXPECT_EQ(cs.amount_values[3], 999999999000.0);
    cs.amount_values[1] = 1000.000001;
    compute_amounts();
    EXPECT_EQ(cs.amount_values[3], 0.0);
}

TEST_F(AmountPanel, WithoutFeeDataTheAmountIsKeptAndTheMessageShown)
{
    cs.fees.present = 0;
    // The 7 is a marker: it survives only if the fee is not written when there is no fee data.
    cs.amount_values[4] = 7.0;
    enter(15000.0, 10.0, 1000.0);
    EXPECT_EQ(cs.amount_values[3], 150000000.0);
    EXPECT_EQ(cs.amount_values[4], 7.0);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(49, 10, 30), "[ Could not find Fee/Tax Data]");
    EXPECT_EQ(s.background(49, 10), 45);
    EXPECT_EQ(s.text(65, 6, 15), "               ");
}

TEST_F(AmountPanel, HelpLineIsDrawnWhenOn)
{
    cs.help_mode = help_panel;
    draw_amount_screen();
    EXPECT_EQ(env.screen().text(57, 14, 23), " (Q)uit to Prev.Screen]");
}

}  // namespace
