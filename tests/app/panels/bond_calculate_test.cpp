/*
 * Runs bond_calculate on inputs placed in cs.bond_rows and checks both the rows it fills and the
 * text it draws. Rows 0 to 4 hold price, simple yield, coupon, settlement and maturity; rows 5 and
 * 6 receive the last coupon date and the accrued interest. A nonzero price has the simple yield
 * derived from it, and a zero price is derived from the simple yield. Dates are stored as serial
 * numbers made by date_to_serial.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/panels/bond_panel.h"
#include "engine/dates/date_arith.h"
#include "screen/texts.h"
#include "engine/pricing/numerics.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

struct Ymd {
    int year, month, day;
};

// What bond_calculate leaves in the bond rows and shows on the panel; the
// figures themselves are the engine's (bond_yield_test).

// The bond panel's inputs as the user leaves them before a calculation.
class BondEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        build_labels(1);
        init_field_formats();
        // An interest tax of 0.2 leaves 0.8 of the accrued interest and is also shown in the label
        // as "TAX 0.20".
        cs.fees.ITX = 0.2;
    }
    // Pass 0 for the price to have it derived from the simple yield; with a price given, the
    // simple yield passed in is replaced.
    void calculate(double price, double simple_yield, double coupon, Ymd settlement, Ymd maturity)
    {
        cs.bond_rows[0] = price;
        cs.bond_rows[1] = simple_yield;
        cs.bond_rows[2] = coupon;
        cs.bond_rows[3] = date_to_serial(settlement.year, settlement.month, settlement.day);
        cs.bond_rows[4] = date_to_serial(maturity.year, maturity.month, maturity.day);
        // The output is cleared before each calculation so that a case cannot pass on text drawn
        // by the one before it.
        env.clear_output();
        bond_calculate(0, 2);
    }

    TestEnv env;
};

TEST_F(BondEngine, FillsPriceOrSimpleYieldAndShowsTheYields)
{
    // In the last case ten years remain, so the simple yield is (1.8 + 0.5 / 10) / 99.5 x 100 =
    // 1.8593, kept as 1.859. With both figures zero, the price is derived for a yield of 0 %. The
    // current yield uses the price after filling: 3 / 102.194 gives 2.93559 % in the second case.
    const struct {
        double price, simple_yield, coupon;
        Ymd settlement, maturity;
        double price_after, yield_after;
        const char* days;     // (49, 8), 18 columns
        const char* accrued;  // (67, 9), 11 columns
        const char* irr;      // the three result lines at (49, 11..13)
        const char* annual;
        const char* current;
    } cases[] = {
        {100.0, 0.0, 3.0, {2000, 4, 15}, {2005, 3, 20}, 100.0, 3.0, " CPN Pay (  26)=  ", "  0.1709589",
         " IRR (Semi-A)  =      3.03711 %", " E.BOND Equv.  =      3.06017 %", " Current Yield =      3.00000 %"},
        {0.0, 2.5, 3.0, {2000, 4, 15}, {2005, 3, 20}, 102.194, 2.5, " CPN Pay (  26)=  ", "  0.1709589",
         " IRR (Semi-A)  =      2.56629 %", " E.BOND Equv.  =      2.58276 %", " Current Yield =      2.93559 %"},
        {0.0, 0.0, 3.0, {2000, 4, 15}, {2005, 3, 20}, 114.786, 0.0, " CPN Pay (  26)=  ", "  0.1709589",
         " IRR (Semi-A)  =      0.07126 %", " E.BOND Equv.  =      0.07127 %", " Current Yield =      2.61356 %"},
        {101.25, 0.0, 3.0, {2000, 4, 15}, {2005, 3, 20}, 101.25, 2.712, " CPN Pay (  26)=  ", "  0.1709589",
         " IRR (Semi-A)  =      2.76743 %", " E.BOND Equv.  =      2.78658 %", " Current Yield =      2.96296 %"},
        {99.5, 0.0, 1.8, {1999, 6, 20}, {2009, 6, 20}, 99.5, 1.859, " CPN Pay (   0)=  ", "  0.0000000",
         " IRR (Semi-A)  =      1.85501 %", " E.BOND Equv.  =      1.86361 %", " Current Yield =      1.80905 %"},
    };
    for (const auto& c : cases) {
        calculate(c.price, c.simple_yield, c.coupon, c.settlement, c.maturity);
        EXPECT_EQ(cs.bond_rows[0], c.price_after) << c.price;
        EXPECT_EQ(cs.bond_rows[1], c.yield_after) << c.price;
        ScreenModel s = env.screen();
        EXPECT_EQ(s.text(49, 8, 18), c.days) << c.price;
        EXPECT_EQ(s.text(49, 9, 18), " INT (TAX 0.20)=  ");
        EXPECT_EQ(s.text(67, 9, 11), c.accrued) << c.price;
        EXPECT_EQ(s.text(49, 11, 31), c.irr) << c.price;
        EXPECT_EQ(s.text(49, 12, 31), c.annual) << c.price;
        EXPECT_EQ(s.text(49, 13, 31), c.current) << c.price;
    }
}

TEST_F(BondEngine, StoresTheLastCouponDateAndTheAccruedInterestCutTo8Decimals)
{
    calculate(100.0, 0.0, 3.0, {2000, 4, 15}, {2005, 3, 20});
    // Coupon dates are counted in half years back from the maturity, which puts the last one
    // before 15 April 2000 on 20 March, 26 days earlier.
    EXPECT_EQ(cs.bond_rows[5], date_to_serial(2000, 3, 20));
    EXPECT_EQ(cs.bond_rows[6], 0.17095890);  // 0.8 x 3 x 26 / 365 = 0.170958904...

    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(67, 3, 11), "100.0000000");
    EXPECT_EQ(s.text(67, 4, 11), "    3.00000");
    EXPECT_EQ(s.text(67, 5, 11), "    3.00000");
}

TEST_F(BondEngine, SetsTheSharedSolverTolerance)
{
    // A different value is put in first to show that the calculation overwrites it. The setting is
    // global and is not restored, so code that runs later sees the new tolerance.
    cs.solver_tolerance = 0.00001;
    calculate(100.0, 0.0, 3.0, {2000, 4, 15}, {2005, 3, 20});
    EXPECT_EQ(cs.solver_tolerance, tenth_power(10));
}

// Everything the panel shows stays a number when the bond has no coupon
// left or no time left.
TEST_F(BondEngine, ShortPastAndMaturingBondsShowDefinedResults)
{
    // Past maturity the remaining time is negative: 296 days give about -0.811 years, and (3 +
    // (100 - 101) / -0.811) / 101 x 100 is about 4.191. On the maturity date the time is zero and
    // cannot be divided by, so the yield becomes 0 when a price is given, and a given yield of 2
    // is kept.
    const struct {
        double price, simple_yield;
        Ymd settlement, maturity;
        double yield_after;
    } cases[] = {
        {100.0, 0.0, {2005, 1, 10}, {2005, 3, 20}, 3.0},   // no coupon counted
        {101.0, 0.0, {2006, 1, 10}, {2005, 3, 20}, 4.191},  // past maturity
        {101.0, 0.0, {2005, 3, 20}, {2005, 3, 20}, 0.0},    // settlement on maturity: no years
        {0.0, 2.0, {2005, 3, 20}, {2005, 3, 20}, 2.0},
    };
    for (const auto& c : cases) {
        calculate(c.price, c.simple_yield, 3.0, c.settlement, c.maturity);
        EXPECT_NEAR(cs.bond_rows[1], c.yield_after, 1e-12) << c.settlement.year;
        ScreenModel s = env.screen();
        // In all these cases the IRR and its annual equivalent are shown as zero.
        EXPECT_EQ(s.text(49, 11, 31), " IRR (Semi-A)  =      0.00000 %") << c.settlement.year;
        EXPECT_EQ(s.text(49, 12, 31), " E.BOND Equv.  =      0.00000 %") << c.settlement.year;
        // Rows 3 to 13 are all the lines below the panel's title, so a bad number is caught in
        // whichever field it appears.
        for (int row = 3; row <= 13; ++row) {
            const std::string line = s.row_text(row);
            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
        }
    }
}

TEST_F(BondEngine, AZeroPriceThatCannotBeFilledShowsAZeroCurrentYield)
{
    // 100 + simple yield x years is 0 (one year, -100 %): no price can be
    // derived, so the price stays 0.
    calculate(0.0, -100.0, 3.0, {2004, 3, 20}, {2005, 3, 20});
    EXPECT_EQ(cs.bond_rows[0], 0.0);
    // The current yield is the coupon divided by the price, so a price of 0 needs its own result,
    // shown as zero.
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(49, 13, 31), " Current Yield =      0.00000 %") << s.dump();
    EXPECT_EQ(s.row_text(3).find("inf"), std::string::npos);
}

}  // namespace
