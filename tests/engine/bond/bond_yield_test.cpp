/*
 * Pins the figures of a semi-annual bond calculation and its behaviour at the edges. The solver is
 * tested first by itself, on a coupon and yield per period, then bond_calculation on whole bonds
 * with dates, where the period yield comes back as yearly percentages. A zero price asks for the
 * price to be derived from the simple yield, a non-zero price for the reverse. Where no yield can
 * be found the expected answer is 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/bond/bond_yield.h"
#include "engine/dates/date_arith.h"
#include "engine/pricing/numerics.h"

namespace {

const double tolerance = tenth_power(10);

// The fixed 0.2 leaves the factor 1 - 0.2 = 0.8 used in the accrued interest below.
BondInputs bond(double price, double simple_yield, double coupon, double settlement, double maturity)
{
    return BondInputs{price, simple_yield, coupon, settlement, maturity, 0.2};
}

TEST(BondYield, NewtonIterationOnThePeriodYield)
{
    // Coupon and yield are per half year, so times 2 periods times 100 gives a yearly percentage.
    // The inputs match the first bond_calculation case below, hence the same 3.03711.
    EXPECT_NEAR(solve_bond_yield(100.0, 1.5, 10, 0.1709589, tolerance) * 200.0, 3.03711, 0.000005);
    EXPECT_NEAR(solve_bond_yield(99.5, 0.9, 20, 0.0, tolerance) * 200.0, 1.85501, 0.000005);
    // At par with no accrued interest the yield is the coupon.
    EXPECT_NEAR(solve_bond_yield(100.0, 2.0, 6, 0.0, tolerance), 0.02, 1e-12);
}

TEST(BondYield, FailsWithZeroOutsideItsBoundsOrWithoutCoupons)
{
    EXPECT_EQ(solve_bond_yield(1000000.0, 1.5, 10, 0.0, tolerance), 0.0);  // the step goes below -1
    EXPECT_EQ(solve_bond_yield(0.2, 1.5, 10, 0.0, tolerance), 0.0);        // the yield passes 4.9999
    EXPECT_EQ(solve_bond_yield(100.0, 1.5, 0, 0.5, tolerance), 0.0);       // nothing to discount
    EXPECT_EQ(solve_bond_yield(100.0, 1.5, -3, 0.5, tolerance), 0.0);
    EXPECT_EQ(solve_bond_yield(0.0 / 0.0, 1.5, 10, 0.0, tolerance), 0.0);
}

TEST(BondCalculation, FillsPriceOrSimpleYieldAndGivesTheYields)
{
    const double settlement = date_to_serial(2000, 4, 15);
    const double maturity = date_to_serial(2005, 3, 20);
    // Prices and simple yields have three decimals. In row two maturity is 4 + 339 / 365 =
    // 4.928767 years away, so the price is (100 + 3 x 4.928767) / (1 + 0.025 x 4.928767) =
    // 102.194.
    const struct {
        double price, simple_yield;
        double price_after, yield_after;
        double irr, annual, current;
    } cases[] = {
        {100.0, 0.0, 100.0, 3.0, 3.03711, 3.06017, 3.00000},
        {0.0, 2.5, 102.194, 2.5, 2.56629, 2.58276, 2.93559},
        {0.0, 0.0, 114.786, 0.0, 0.07126, 0.07127, 2.61356},
        {101.25, 0.0, 101.25, 2.712, 2.76743, 2.78658, 2.96296},
    };
    for (const auto& c : cases) {
        const BondResults r = bond_calculation(bond(c.price, c.simple_yield, 3.0, settlement, maturity));
        EXPECT_EQ(r.price, c.price_after) << c.price;
        EXPECT_EQ(r.simple_yield, c.yield_after) << c.price;
        EXPECT_EQ(r.last_coupon, date_to_serial(2000, 3, 20));
        EXPECT_EQ(r.accrued_days, 26.0);
        EXPECT_EQ(r.accrued, 0.17095890);  // 0.8 x 3 x 26 / 365 = 0.170958904...
        // The equivalent yield compounds the two half years: (1 + 0.0303711 / 2)^2 - 1 = 3.06017
        // %.
        EXPECT_NEAR(r.irr_pct, c.irr, 0.000005) << c.price;
        EXPECT_NEAR(r.equivalent_pct, c.annual, 0.000005) << c.price;
        EXPECT_NEAR(r.current_yield_pct, c.current, 0.000005) << c.price;
        EXPECT_EQ(r.solver_tolerance, tolerance);
    }
}

TEST(BondCalculation, ShortPastMaturingAndUnpricedBondsGiveNumbers)
{
    // In the last row one year at -100 % makes the price divisor 1 + yield x years equal 1 - 1 =
    // 0, so a plain division would not be finite.
    const struct {
        double price, simple_yield;
        double settlement, maturity;
        bool no_yield;
    } cases[] = {
        {100.0, 0.0, date_to_serial(2005, 1, 10), date_to_serial(2005, 3, 20), true},  // no coupon counted
        {101.0, 0.0, date_to_serial(2006, 1, 10), date_to_serial(2005, 3, 20), true},  // past maturity
        {101.0, 0.0, date_to_serial(2005, 3, 20), date_to_serial(2005, 3, 20), true},  // no years
        {0.0, 2.0, date_to_serial(2005, 3, 20), date_to_serial(2005, 3, 20), true},
        {0.0, -100.0, date_to_serial(2004, 3, 20), date_to_serial(2005, 3, 20), false},  // no price derivable
    };
    for (const auto& c : cases) {
        const BondResults r = bond_calculation(bond(c.price, c.simple_yield, 3.0, c.settlement, c.maturity));
        for (double value : {r.price, r.simple_yield, r.accrued, r.irr_pct, r.equivalent_pct, r.current_yield_pct}) {
            EXPECT_TRUE(std::isfinite(value)) << c.settlement;
        }
        if (c.no_yield) {
            EXPECT_EQ(r.period_yield, 0.0) << c.settlement;
        }
    }
}

}  // namespace
