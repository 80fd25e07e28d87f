/*
 * Checks the money side of a trade: the fee from a tiered table, then the amount, the taxes and
 * the totals for buyer and seller. The fee is looked up from the trade amount, consumption tax is
 * taken on the fee and trading tax on the amount. A status tells a finished trade from one that is
 * too large or has no fee data.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/money/amounts.h"

namespace {

// Rows are kept in the order given, and because the first match wins, thresholds must be listed
// from high to low. The table has room for ten rows.
FeeTable table_of(std::initializer_list<FeeTier> tiers)
{
    FeeTable table{};
    for (const FeeTier& tier : tiers) table.tiers[table.tier_count++] = tier;
    const FeeTier& first = table.tiers[0];
    // A first row of zeros means no fee data. An empty list ends up here too, as the table starts
    // zeroed.
    table.present = (first.threshold != 0.0 || first.rate != 0.0 || first.fixed != 0.0) ? 1 : 0;
    return table;
}

TEST(TradingFee, TakesTheFirstTierWhoseThresholdIsBelowTheAmount)
{
    const FeeTable table =
        table_of({{100000000.0, 0.001, 200000.0}, {1000000.0, 0.009, 2500.0}, {0.0, 0.0115, 0.0}});
    // The threshold must be strictly below the amount. 100000000 therefore falls to the second
    // row: 0.009 x 100000000 + 2500 = 902500, while 150000000 takes the first: 150000 + 200000 =
    // 350000.
    const struct {
        double amount;
        double fee;
    } cases[] = {
        {150000000.0, 350000.0},
        {100000000.0, 902500.0},   // at a threshold: the next lower tier
        {100000001.0, 100000.001 + 200000.0},
        {1000000.0, 11500.0},
        {1000001.0, 0.009 * 1000001.0 + 2500.0},
        {1.0, 0.0115},
        {0.0, 0.0},                // no threshold below 0
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(trading_fee(table, c.amount), c.fee) << c.amount;
}

TEST(TradingFee, NoQualifyingRowOrANegativeFeeGivesZero)
{
    EXPECT_EQ(trading_fee(table_of({{1000000.0, 0.009, 2500.0}}), 500000.0), 0.0);  // no row of threshold 0

    // 0.001 x 1000 - 5000 = -4999 is raised to 0, while 10000 - 5000 = 5000 stays as it is.
    const FeeTable negative = table_of({{0.0, 0.001, -5000.0}});
    EXPECT_EQ(trading_fee(negative, 1000.0), 0.0);
    EXPECT_DOUBLE_EQ(trading_fee(negative, 10000000.0), 5000.0);

    // All ten rows in use: the same rules hold.
    const FeeTable ten = table_of({{100.0, 0.0, 1.0}, {90.0, 0.0, 1.0}, {80.0, 0.0, 1.0}, {70.0, 0.0, 1.0},
                                   {60.0, 0.0, 1.0}, {50.0, 0.0, 1.0}, {40.0, 0.0, 1.0}, {30.0, 0.0, 1.0},
                                   {20.0, 0.0, 1.0}, {10.0, -1.0, 0.0}});
    // With no unused row left to end the search, it has to stop after the tenth. 5 is below the
    // lowest threshold; 15 reaches the last row, whose fee of -15 becomes 0.
    EXPECT_EQ(trading_fee(ten, 5.0), 0.0);
    EXPECT_EQ(trading_fee(ten, 15.0), 0.0);
    EXPECT_EQ(trading_fee(ten, 25.0), 1.0);
}

// The example schedule of two tiers with consumption and trading tax.
FeeTable example_table()
{
    FeeTable table = table_of({{100000000.0, 0.001, 200000.0}, {0.0, 0.002, 0.0}});
    table.CTX = 0.05;
    table.TTX = 0.001;
    return table;
}

TEST(TradeAmounts, AmountFeeTaxesAndTotals)
{
    // 15000 x 10 x 1000 = 150000000. Consumption tax is 5 % of the fee of 350000, trading tax 0.1
    // % of the amount.
    const TradeAmounts trade = trade_amounts(TradeInputs{15000.0, 10.0, 1000.0}, example_table());
    EXPECT_EQ(trade.status, trade_done);
    EXPECT_EQ(trade.amount, 150000000.0);
    EXPECT_EQ(trade.fee, 350000.0);
    EXPECT_DOUBLE_EQ(trade.consumption_tax, 17500.0);
    EXPECT_DOUBLE_EQ(trade.trading_tax, 150000.0);
    const TradeTotals totals = trade_totals(trade.amount, trade.fee, trade.consumption_tax, trade.trading_tax);
    // The buyer pays amount, fee and consumption tax; trading tax is taken from the seller alone.
    EXPECT_DOUBLE_EQ(totals.purchase, 150517500.0);
    EXPECT_DOUBLE_EQ(totals.sale, 149482500.0);
}

TEST(TradeAmounts, UnitZeroZeroAmountLimitAndMissingFeeData)
{
    const FeeTable table = example_table();
    // A unit of 0 counts as 1: 2000 x 3 = 6000.
    EXPECT_EQ(trade_amounts(TradeInputs{2000.0, 3.0, 0.0}, table).amount, 6000.0);

    const TradeAmounts zero = trade_amounts(TradeInputs{0.0, 3.0, 1000.0}, table);
    EXPECT_EQ(zero.status, trade_done);
    EXPECT_EQ(zero.fee, 0.0);
    EXPECT_EQ(zero.trading_tax, 0.0);

    EXPECT_EQ(trade_amounts(TradeInputs{999999999.0, 1000.0, 1.0}, table).amount, 999999999000.0);
    // The first product is just under 10^12 and is already refused. The limit also holds for
    // negative amounts, and NaN must end up as too large even though its comparisons are false.
    for (TradeInputs in : {TradeInputs{999999999.0, 1000.000001, 1.0}, TradeInputs{-99999999.0, 10000.0, 1000.0},
                           TradeInputs{0.0 / 0.0, 1.0, 1.0}}) {
        const TradeAmounts trade = trade_amounts(in, table);
        EXPECT_EQ(trade.status, trade_too_large) << in.price;
        EXPECT_EQ(trade.amount, 0.0) << in.price;
    }

    // Without fee data the amount is still worked out, but the fee stays 0 and the status says
    // why.
    FeeTable none = table;
    none.present = 0;
    const TradeAmounts amount_only = trade_amounts(TradeInputs{15000.0, 10.0, 1000.0}, none);
    EXPECT_EQ(amount_only.status, trade_no_fee_data);
    EXPECT_EQ(amount_only.amount, 150000000.0);
    EXPECT_EQ(amount_only.fee, 0.0);
}

}  // namespace
