/*
 * Checks the bond panel as a user meets it: opening it, typing values into it and drawing it.
 * open_bond_calculator resets the price to 100 and derives the rest, so tests that expect these
 * figures call it first. apply_bond_entry takes a row, its old value and the typed one, then
 * returns 1 if the entry was accepted and 0 if it was refused. Both work on cs.bond_rows, which
 * SetUp fills with a complete bond.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/panels/bond_panel.h"
#include "engine/dates/date_arith.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// The stored bond of the examples: coupon 3 %, settlement 2000-04-15,
// maturity 2005-03-20, interest tax 20 %.
class BondPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_labels(1);
        init_field_formats();
        cs.fees.ITX = 0.2;
        // The price and yield differ on purpose from what opening the panel produces, so a test
        // can tell that both were replaced.
        cs.bond_rows[0] = 97.0;
        cs.bond_rows[1] = 4.0;
        cs.bond_rows[2] = 3.0;
        cs.bond_rows[3] = date_to_serial(2000, 4, 15);
        cs.bond_rows[4] = date_to_serial(2005, 3, 20);
    }

    TestEnv env;
};

TEST_F(BondPanel, OpensAtPrice100WithTheSimpleYieldAndIrrOfThatPrice)
{
    open_bond_calculator();
    EXPECT_EQ(cs.bond_rows[0], 100.0);
    // At a price of 100 there is no gain or loss at maturity, so the simple yield equals the
    // coupon.
    EXPECT_EQ(cs.bond_rows[1], 3.0);

    ScreenModel s = env.screen();
    const char* expected[] = {
        "+-[ Bond Price Calc ]-----------+",
        " Bond   Price  =  100.0000000  ",
        " Simple Yield  =      3.00000 %",
        " Coupon  Rate  =      3.00000 %",
        " Settle. Date  =  2000/04/15*  ",  // a Saturday
        " Bond  Expiry  =  2005/03/20*  ",  // a Sunday
        " CPN Pay (  26)=  2000/03/20:  ",
        " INT (TAX 0.20)=    0.1709589  ",
        "-------------------------------",
        " IRR (Semi-A)  =      3.03711 %",
        " E.BOND Equv.  =      3.06017 %",
        " Current Yield =      3.00000 %",
    };
    EXPECT_EQ(s.plain(48, 2, 33), expected[0]);
    for (int i = 1; i < 12; ++i) EXPECT_EQ(s.plain(49, 2 + i, 31), expected[i]) << s.dump();
}

TEST_F(BondPanel, ATypedPriceRecomputesTheSimpleYield)
{
    open_bond_calculator();
    env.clear_output();
    EXPECT_EQ(apply_bond_entry(0, 100.0, 101.25), 1);
    EXPECT_EQ(cs.bond_rows[0], 101.25);
    EXPECT_EQ(cs.bond_rows[1], 2.712);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(49, 3, 31), " Bond   Price  =  101.2500000  ");
    EXPECT_EQ(s.plain(49, 4, 31), " Simple Yield  =      2.71200 %");
}

// A price a little above par with no coupon gives a simple yield just
// below zero: cut toward zero to three decimals it is still shown as a
// negative yield, as the settings file writes it.
TEST_F(BondPanel, ASmallNegativeSimpleYieldKeepsItsMinusSign)
{
    // Over about 4.93 years the 0.001 above par costs roughly 0.0002 % a year, which is cut to
    // zero. Since -0.0 equals 0.0 in a comparison, the sign has to be tested with signbit.
    cs.bond_rows[2] = 0.0;
    open_bond_calculator();
    EXPECT_EQ(apply_bond_entry(0, 100.0, 100.001), 1);
    EXPECT_EQ(cs.bond_rows[1], 0.0);
    EXPECT_TRUE(std::signbit(cs.bond_rows[1]));
    EXPECT_EQ(env.screen().plain(49, 4, 31), " Simple Yield  =     -0.00000 %") << env.screen().dump();
}

TEST_F(BondPanel, ANewCouponKeepsTheSimpleYieldAndRecomputesThePrice)
{
    open_bond_calculator();
    EXPECT_EQ(apply_bond_entry(2, 3.0, 4.0), 1);
    EXPECT_EQ(cs.bond_rows[1], 3.0);
    EXPECT_EQ(cs.bond_rows[2], 4.0);
    // With about 4.9288 years left, (100 + 4 x 4.9288) / (100 + 3 x 4.9288) x 100 is about
    // 104.2939, which is cut and not rounded to three decimals.
    EXPECT_EQ(cs.bond_rows[0], 104.293);
}

TEST_F(BondPanel, ValuesAbove999Point9AreRefused)
{
    open_bond_calculator();
    EXPECT_EQ(apply_bond_entry(0, 100.0, 1000.0), 0);
    EXPECT_EQ(cs.bond_rows[0], 100.0);
    EXPECT_EQ(cs.bond_rows[1], 3.0);

    // A refused coupon still leads to a new calculation of the price, which gives 100 again
    // because coupon and yield are both 3.
    EXPECT_EQ(apply_bond_entry(2, 3.0, 1000.0), 0);
    EXPECT_EQ(cs.bond_rows[2], 3.0);
    EXPECT_EQ(cs.bond_rows[0], 100.0);  // recomputed from the kept simple yield

    env.clear_output();
    // The bound itself is accepted: 999.9 is stored and shown with all its decimals.
    EXPECT_EQ(apply_bond_entry(0, 100.0, 999.9), 1);
    EXPECT_EQ(cs.bond_rows[0], 999.9);
    EXPECT_EQ(env.screen().plain(67, 3, 11), "999.9000000");
}

TEST_F(BondPanel, APriceOf1000OrMoreIsShownGroupedWithoutDecimals)
{
    // The price is written straight into the row because apply_bond_entry would refuse a value
    // this large.
    cs.bond_rows[0] = 1234.5;
    draw_bond_panel();
    EXPECT_EQ(env.screen().plain(49, 3, 31), " Bond   Price  =        1,234  ");
}

TEST_F(BondPanel, SettlementOnACouponDateAccruesNothing)
{
    // Half-yearly coupons ending on 20 March 2005 also fall on 20 September. Settling on that day
    // makes it the last coupon date itself, so zero days have accrued.
    const double coupon_date = date_to_serial(2000, 9, 20);
    EXPECT_EQ(apply_bond_entry(3, cs.bond_rows[3], coupon_date), 1);
    EXPECT_EQ(cs.bond_rows[3], coupon_date);
    EXPECT_EQ(cs.bond_rows[5], coupon_date);
    EXPECT_EQ(cs.bond_rows[6], 0.0);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(49, 8, 31), " CPN Pay (   0)=  2000/09/20:  ");
    EXPECT_EQ(s.plain(49, 9, 31), " INT (TAX 0.20)=    0.0000000  ");
}

TEST_F(BondPanel, DrawsTheHelpLineWhenItIsOn)
{
    // The help mode is read while drawing, so it is set before the panel is drawn.
    cs.help_mode = help_panel;
    draw_bond_panel();
    EXPECT_EQ(env.screen().text(57, 14, 23), " (Q)uit to Prev.Screen]");
}

}  // namespace
