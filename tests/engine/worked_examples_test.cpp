// The worked examples of every engine, through the engine library alone:
// this binary links vaskor_engine and GoogleTest and nothing of the
// screens, the state record or the platform.
#include <gtest/gtest.h>

#include "engine/bond/bond_yield.h"
#include "engine/dates/business_days.h"
#include "engine/dates/date_arith.h"
#include "engine/dates/holidays.h"
#include "engine/money/amounts.h"
#include "engine/money/fee_table.h"
#include "engine/pricing/binomial.h"
#include "engine/pricing/closed_form.h"
#include "engine/pricing/implied_vol.h"
#include "engine/pricing/option_inputs.h"

namespace {

// Strike and underlying 100, r 5 %, q 2 %, 90 days on 360, vol 20 %, spot basis.
constexpr OptionInputs example_option{100.0, 100.0, 0.05, 0.02, 0.03, 0.25, 0.20, 0, 360.0};

// With strike and underlying equal, ln(S/K) is 0, so d1 = (0.03 + 0.20²/2) × 0.25 / (0.20 × 0.5) =
// 0.125. The call delta is in percent, and vega is per 1.00 of volatility, not per point.
TEST(WorkedExamples, ClosedFormOption)
{
    OptionResults r{};
    ASSERT_EQ(closed_form_price(example_option, r), 1);
    EXPECT_NEAR(r.price_call, 4.335886, 5e-7);
    EXPECT_NEAR(r.price_put, 3.592418, 5e-7);
    EXPECT_NEAR(r.d1, 0.125, 1e-12);
    EXPECT_NEAR(r.pdf, 0.395838, 5e-7);
    EXPECT_NEAR(r.delta_call_pct, 54.6996, 5e-5);
    EXPECT_NEAR(r.vega, 19.6932, 5e-5);
    EXPECT_NEAR(r.theta_put_day, -0.017649, 5e-7);
}

// The call is worth 4.335886 at 20 % and vega is 19.6932, so 4.5 needs about 0.1641 / 19.69 =
// 0.0083 more volatility. The tight bound on vol and the exact evaluation count pin the path of
// the search, not just its answer: a change of step or stopping rule shows here even when the
// price still matches.
TEST(WorkedExamples, ImpliedVolatilityOfTheCallAt4Point5)
{
    OptionResults r{};
    const ImpliedVolSearch search = implied_vol_search(example_option, 0, 4.5, 0.00001, r);
    EXPECT_NEAR(search.vol, 0.2083332, 5e-13);
    EXPECT_EQ(search.evaluations, 39);
    EXPECT_NEAR(r.price_call, 4.5, 0.00001);
}

// Deltas are fractions here, 0.54699 against the 54.6996 percent of the closed form. Call less put
// is 0.68064, not the closed form's 0.743468, so neither tree price can be derived from the other
// by put-call parity.
TEST(WorkedExamples, FiftyStepTree)
{
    const BinomialResult tree = binomial_tree(example_option, 50);
    EXPECT_NEAR(tree.call, 4.34675, 5e-6);
    EXPECT_NEAR(tree.put, 3.66611, 5e-6);
    EXPECT_NEAR(tree.delta_call, 0.54699, 5e-6);
    EXPECT_NEAR(tree.delta_put, -0.45890, 5e-6);
}

TEST(WorkedExamples, OptionInputsFromTheValueDate)
{
    // 90 days from Tuesday 11 May 1999 on 360 days a year.
    const OptionTerm term = option_term(1999, 5, 11, 90.0, 360.0);
    // 90 / 360 is exact in binary, hence the plain comparison. The expiry counts calendar days: 20
    // left in May, 30 in June, 31 in July and 9 in August.
    EXPECT_EQ(term.years, 0.25);
    EXPECT_EQ(term.expiry_set, 1);
    EXPECT_EQ(term.expiry_month, 8);
    EXPECT_EQ(term.expiry_day, 9);
    const UnderlyingPrices prices =
        derive_underlying(UnderlyingInputs{0, 0, 100.0, 0.0, 0.03, term.years, 90.0});
    EXPECT_EQ(prices.spot, 100.0);
    // The forward is 100 × e^(0.03 × 0.25) = 100.75282. The basis is held to 0.7528 within 1e-9,
    // so it must come out rounded to four decimals.
    EXPECT_NEAR(prices.forward, 100.7528, 5e-5);
    EXPECT_NEAR(prices.basis, 0.7528, 1e-9);
}

// Accrued interest covers the 26 days from 20 March to 15 April less the 0.2 tax: 3 × 26 / 365 ×
// 0.8 = 0.1709589, compared exactly at eight decimals. The equivalent yield compounds the
// half-yearly one: 3.03711 + 3.03711² / 400 = 3.06017.
TEST(WorkedExamples, BondAtPar)
{
    const BondResults bond = bond_calculation(
        BondInputs{100.0, 0.0, 3.0, date_to_serial(2000, 4, 15), date_to_serial(2005, 3, 20), 0.2});
    EXPECT_EQ(bond.simple_yield, 3.0);
    EXPECT_EQ(bond.accrued, 0.17095890);
    EXPECT_NEAR(bond.irr_pct, 3.03711, 0.000005);
    EXPECT_NEAR(bond.equivalent_pct, 3.06017, 0.000005);
    EXPECT_NEAR(bond.current_yield_pct, 3.0, 1e-12);
}

// 15000 × 10 × 1000 = 150,000,000 reaches the first tier, so the fee is 150,000 + 200,000; the
// second tier would give 300,000. Consumption tax is 5 % of the fee, trading tax 0.1 % of the
// amount. All three charges, 517,500, are added to a purchase and taken off a sale.
TEST(WorkedExamples, FeeTableAndTrade)
{
    const FeeTable table = parse_fee_table("TBL 100000000, 0.001, 200000\n"
                                           "TBL 0, 0.002, 0\n"
                                           "CTX 0.05\n"
                                           "TTX 0.001\n");
    ASSERT_EQ(table.present, 1);
    const TradeAmounts trade = trade_amounts(TradeInputs{15000.0, 10.0, 1000.0}, table);
    EXPECT_EQ(trade.amount, 150000000.0);
    EXPECT_EQ(trade.fee, 350000.0);
    EXPECT_DOUBLE_EQ(trade.consumption_tax, 17500.0);
    EXPECT_DOUBLE_EQ(trade.trading_tax, 150000.0);
    const TradeTotals totals = trade_totals(trade.amount, trade.fee, trade.consumption_tax, trade.trading_tax);
    EXPECT_DOUBLE_EQ(totals.purchase, 150517500.0);
    EXPECT_DOUBLE_EQ(totals.sale, 149482500.0);
}

TEST(WorkedExamples, SpotDateOverAHolidayTable)
{
    // The entry is month and day without a year, so the same table serves both the 1999 and the
    // 2004 date.
    const HolidayTable table = parse_holiday_list("0505 Children's Day\n");
    // Friday 7 May 1999: the second business day is Tuesday 11 May.
    const DayDate spot = add_business_days(table, DayDate{1999, 5, 7}, 2);
    EXPECT_EQ(spot.month, 5);
    EXPECT_EQ(spot.day, 11);
    // Monday 3 May 2004, the 4th and 5th listed or moved: spot Thursday 6 May.
    EXPECT_EQ(is_holiday(table, 2004, 5, 5), 1);
    // Tuesday 4 May counts as the first business day, the 5th is skipped, and the 6th is the
    // second.
    EXPECT_EQ(add_business_days(table, DayDate{2004, 5, 3}, 2).day, 6);
}

}  // namespace
