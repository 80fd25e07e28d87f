// The reasons a calculation fails: the premium bounds against their
// formulas worked by hand, the implied search's failures classified, the
// priced results refused when they are not numbers or leave their bounds,
// and the bond's reasons.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/bond/bond_yield.h"
#include "engine/dates/date_arith.h"
#include "engine/pricing/closed_form.h"
#include "engine/pricing/failure_reason.h"
#include "engine/pricing/implied_vol.h"

namespace {

// Strike and underlying 100, r 5 %, q 2 %, T 0.25, spot basis.
const OptionInputs spot_basis{100.0, 100.0, 0.05, 0.02, 0.03, 0.25, 0.2, 0, 360.0};
// 100 e^(-0.02 x 0.25), 100 e^(-0.05 x 0.25).
constexpr double discounted_spot = 99.50124791926824;
constexpr double discounted_strike = 98.75778004938815;

TEST(FailureReason, PremiumBoundsAreTheDiscountedUnderlyingAndStrike)
{
    const PremiumBounds b = premium_bounds(spot_basis);
    EXPECT_NEAR(b.call_high, discounted_spot, 1e-12);
    EXPECT_NEAR(b.put_high, discounted_strike, 1e-12);
    EXPECT_NEAR(b.call_low, discounted_spot - discounted_strike, 1e-12);
    EXPECT_EQ(b.put_low, 0.0);
    // The forward basis discounts the forward with r.
    OptionInputs forward = spot_basis;
    forward.forward_basis = 1;
    forward.strike = 90.0;
    const PremiumBounds f = premium_bounds(forward);
    EXPECT_NEAR(f.call_high, discounted_strike, 1e-12);
    EXPECT_NEAR(f.call_low, 10.0 * discounted_strike / 100.0, 1e-12);
    EXPECT_NEAR(f.put_high, 0.9 * discounted_strike, 1e-12);
    EXPECT_EQ(f.put_low, 0.0);
}

TEST(FailureReason, ImpliedSearchFailuresSayWhy)
{
    const struct Case {
        int put;
        double premium;
        FailureReason reason;
    } cases[] = {
        {0, 0.5, FailureReason::premium_below_intrinsic},  // intrinsic 0.7435
        {0, 99.6, FailureReason::call_premium_at_bound},
        {0, discounted_spot, FailureReason::call_premium_at_bound},
        {1, 98.76, FailureReason::put_premium_at_bound},
        {1, 0.0000001, FailureReason::no_vol_in_bounds},    // below the lowest volatility's premium
        {0, 99.4, FailureReason::no_vol_in_bounds},         // above the highest's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.premium);
        OptionResults r{};
        // Each is a premium the search indeed fails on.
        EXPECT_EQ(implied_vol_search(spot_basis, c.put, c.premium, 0.00001, r).vol, 0.0);
        EXPECT_EQ(implied_vol_failure(spot_basis, c.put, c.premium), c.reason);
    }
}

TEST(FailureReason, PricedResultsAreNumbersWithinTheirBounds)
{
    OptionResults r{};
    ASSERT_EQ(closed_form_price(spot_basis, r), 1);
    EXPECT_EQ(priced_results_failure(spot_basis, r), FailureReason::none);

    // Volatilities whose d1 and d2 are no longer numbers.
    for (double vol : {1e158, 1e198}) {
        OptionInputs in = spot_basis;
        in.vol = vol;
        OptionResults huge{};
        closed_form_price(in, huge);
        EXPECT_EQ(priced_results_failure(in, huge), FailureReason::not_finite) << vol;
    }
    // A premium below 0, above its bound, or at its bound with the stored
    // +0.000001.
    const struct Case {
        double call, put;
        FailureReason reason;
    } cases[] = {
        {-0.01, r.price_put, FailureReason::premium_out_of_bounds},
        {r.price_call, -1e-9, FailureReason::premium_out_of_bounds},
        {discounted_spot + 0.001, r.price_put, FailureReason::premium_out_of_bounds},
        {r.price_call, discounted_strike + 0.001, FailureReason::premium_out_of_bounds},
        {discounted_spot + 0.000001, discounted_strike + 0.000001, FailureReason::none},
        {0.0, 0.0, FailureReason::none},
    };
    for (const Case& c : cases) {
        OptionResults forged = r;
        forged.price_call = c.call;
        forged.price_put = c.put;
        EXPECT_EQ(priced_results_failure(spot_basis, forged), c.reason) << c.call << " " << c.put;
    }
    OptionResults nan_greek = r;
    nan_greek.gamma = std::nan("");
    EXPECT_EQ(priced_results_failure(spot_basis, nan_greek), FailureReason::not_finite);
}

TEST(FailureReason, BondReasons)
{
    const double settle = date_to_serial(2026, 12, 22);
    const double maturity = date_to_serial(2036, 9, 20);
    // 9.745 years: a simple yield of -20.3 % takes the price below 0.
    EXPECT_FALSE(simple_yield_has_price(-20.3, settle, maturity));
    EXPECT_FALSE(simple_yield_has_price(-10.27, settle, maturity));
    EXPECT_TRUE(simple_yield_has_price(-10.26, settle, maturity));
    EXPECT_TRUE(simple_yield_has_price(1.5, settle, maturity));

    // Fifty days before maturity no coupon period is left.
    BondResults last = bond_calculation(BondInputs{99.9, 0.0, 1.4, date_to_serial(2036, 8, 1), maturity, 0.2});
    EXPECT_EQ(bond_yield_failure(last), FailureReason::no_coupon_period);
    BondResults usual = bond_calculation(BondInputs{98.125, 0.0, 1.4, settle, maturity, 0.2});
    EXPECT_EQ(bond_yield_failure(usual), FailureReason::none);
    BondResults wild = bond_calculation(BondInputs{0.01, 0.0, 1.4, settle, maturity, 0.2});
    EXPECT_EQ(bond_yield_failure(wild), FailureReason::yield_not_settled);
}

TEST(FailureReason, EveryReasonHasWordsOfItsOwn)
{
    std::set<std::string> seen;
    for (int i = 1; i <= static_cast<int>(FailureReason::no_fee_data); ++i) {
        const std::string words = failure_words(static_cast<FailureReason>(i));
        EXPECT_FALSE(words.empty()) << i;
        EXPECT_EQ(words.find('\n'), std::string::npos);
        EXPECT_TRUE(seen.insert(words).second) << words;
    }
    EXPECT_STREQ(failure_words(FailureReason::none), "");
}

}  // namespace
