#include <gtest/gtest.h>

#include <cmath>

#include "engine/pricing/option_inputs.h"

namespace {

TEST(OptionTerm, WholeYearsCountAsOneAndTheRestInDays)
{
    struct Case {
        int year, month, day;
        double term;
        double years;  // times 360
        int expiry_year, expiry_month, expiry_day;
    } cases[] = {
        {1999, 12, 10, 91.0, 91.0, 2000, 3, 10},           // across the year end
        {1999, 6, 1, 366.0, 360.0, 2000, 6, 1},            // one year across 29 February
        {1999, 5, 11, 90.0, 90.0, 1999, 8, 9},             // same year
        {1999, 3, 1, 731.0, 720.0, 2001, 3, 1},            // two whole years
        {1999, 11, 15, 400.0, 360.0 + 34.0, 2000, 12, 19},  // one year and 34 days
        {1999, 5, 11, 90.5, 90.5, 1999, 8, 9},             // a fraction of a day counts, the date drops it
    };
    for (const auto& c : cases) {
        const OptionTerm term = option_term(c.year, c.month, c.day, c.term, 360.0);
        EXPECT_NEAR(term.years * 360.0, c.years, 1e-9) << c.year << "-" << c.month << " " << c.term;
        EXPECT_EQ(term.expiry_set, 1);
        EXPECT_EQ(term.expiry_year, c.expiry_year) << c.term;
        EXPECT_EQ(term.expiry_month, c.expiry_month) << c.term;
        EXPECT_EQ(term.expiry_day, c.expiry_day) << c.term;
    }
}

TEST(OptionTerm, WithoutAValueDateOrADatedTermDaysOverTheBasis)
{
    struct Case {
        int year;
        double term;
    } cases[] = {
        {0, 45.0},         // no value date
        {1979, 45.0},
        {1999, -30.0},     // negative term
        {1999, 36601.0},   // longer than dated terms
        {1999, 0.0 / 0.0}, // not a number
    };
    for (const auto& c : cases) {
        const OptionTerm term = option_term(c.year, 5, 11, c.term, 365.0);
        EXPECT_EQ(term.expiry_set, 0) << c.year << " " << c.term;
        if (std::isnan(c.term)) {
            EXPECT_TRUE(std::isnan(term.years));
        } else {
            EXPECT_EQ(term.years, c.term / 365.0) << c.year << " " << c.term;
        }
    }
    // A term that ends past 9999 gets no expiry date either.
    EXPECT_EQ(option_term(9999, 12, 1, 36600.0, 360.0).expiry_set, 0);
}

TEST(DeriveUnderlying, CarryRulesOfTheThreeVariants)
{
    struct Case {
        int act;
        int forward_basis;
        double spot_before, forward_before;
        double spot, forward;
    } cases[] = {
        {0, 0, 100.0, 77.0, 100.0, 100.0 * std::exp(0.03)},
        {1, 0, 100.0, 77.0, 100.0, 103.0},
        {2, 0, 100.0, 77.0, 100.0, 100.0 + 3.0 * 360.0 / 365.0},
        {0, 1, 0.0, 103.0, 103.0 * std::exp(-0.03), 103.0},
        // Simple carry on the forward basis works from the spot held before.
        {1, 1, 95.0, 103.0, 103.0 - 0.03 * 95.0, 103.0},
        {2, 1, 95.0, 103.0, 103.0 - 0.03 * 95.0 * 360.0 / 365.0, 103.0},
        {5, 0, 100.0, 77.0, 100.0, 77.0},  // unknown variant: both kept
    };
    for (const auto& c : cases) {
        const UnderlyingPrices p = derive_underlying(
            UnderlyingInputs{c.forward_basis, c.act, c.spot_before, c.forward_before, 0.03, 1.0, 360.0});
        EXPECT_NEAR(p.spot, c.spot, 1e-9) << c.act << " " << c.forward_basis;
        EXPECT_NEAR(p.forward, c.forward, 1e-9) << c.act << " " << c.forward_basis;
        const double basis = std::floor(c.forward * 10000.0) / 10000.0 - std::floor(c.spot * 10000.0) / 10000.0;
        EXPECT_NEAR(p.basis, basis, 1e-9) << c.act << " " << c.forward_basis;
    }
}

TEST(DeriveUnderlying, APriceOutOfRangeIsZero)
{
    const UnderlyingPrices spot_basis = derive_underlying(UnderlyingInputs{0, 0, 100.0, 0.0, 4.99, 1000.0, 1.0});
    EXPECT_EQ(spot_basis.spot, 100.0);
    EXPECT_EQ(spot_basis.forward, 0.0);
    EXPECT_EQ(spot_basis.basis, -100.0);
    const UnderlyingPrices forward_basis = derive_underlying(UnderlyingInputs{1, 1, 1e308, 1e308, -1e10, 1.0, 1e10});
    EXPECT_EQ(forward_basis.spot, 0.0);
    EXPECT_EQ(forward_basis.basis, 0.0);  // the forward times 10000 is no number either
}

}  // namespace
