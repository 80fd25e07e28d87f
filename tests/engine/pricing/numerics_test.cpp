/*
 * Checks the integer powers and the normal distribution functions that the pricing code builds on.
 * Many comparisons are exact, because the order of multiplications and the polynomial's own error
 * are part of the expected result, so a mathematically equal rewrite can still fail here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/pricing/numerics.h"

namespace {

struct PowerCase {
    double x;
    int n;
    double expected;
};

TEST(IntPower, SquaresAndTakesTheReciprocalOfNegativePowers)
{
    // The power is taken before the reciprocal: 1 / 1000 is matched exactly, while 0.1 * 0.1 * 0.1
    // rounds to a slightly larger double.
    const PowerCase cases[] = {
        {0.0, 0, 1.0},     {-7.5, 0, 1.0}, {2.0, 10, 1024.0}, {2.0, -2, 0.25},
        {-3.0, 3, -27.0},  {0.5, -1, 2.0}, {1.5, 1, 1.5},     {10.0, -3, 1.0 / 1000.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int_power(c.x, c.n), c.expected) << c.x << "^" << c.n;
    }
}

TEST(IntPower, LeavesTheDoubleRangeWithoutFault)
{
    EXPECT_EQ(int_power(10.0, 400), std::numeric_limits<double>::infinity());
    EXPECT_EQ(int_power(10.0, -400), 0.0);
    EXPECT_EQ(int_power(0.0, -1), std::numeric_limits<double>::infinity());
    // The smallest int has no positive counterpart, so negating it as an int would overflow.
    EXPECT_EQ(int_power(1.0, std::numeric_limits<int>::min()), 1.0);
}

TEST(TenthPower, IsTheRepeatedSquareOfTheDoubleOneTenth)
{
    EXPECT_EQ(tenth_power(1), 0.1);
    EXPECT_EQ(tenth_power(0), 1.0);
    EXPECT_EQ(tenth_power(2), 0.1 * 0.1);
    // The exponent 10 splits into 8 + 2, and the product is grouped that way to round alike.
    double square4 = (0.1 * 0.1) * (0.1 * 0.1);
    EXPECT_EQ(tenth_power(10), square4 * square4 * (0.1 * 0.1));
    EXPECT_EQ(tenth_power(-1), 1.0 / 0.1);
}

TEST(NormCdf, AtZeroIsThePolynomialsOwnValue)
{
    EXPECT_NE(norm_cdf(0.0), 0.5);
    // The excess over a half is 5e-10, ten times the tolerance, so an exact 0.5 would fail.
    EXPECT_NEAR(norm_cdf(0.0), 0.5000000005, 5e-11);
}

struct CdfCase {
    double x;
    double expected;
    double tolerance;
};

TEST(NormCdf, MatchesTheApproximationAtKnownPoints)
{
    const CdfCase cases[] = {
        {1.0, 0.8413447, 1e-7},
        {-1.96, 0.0249978, 1e-7},
        {8.0, 0.9999999999999993, 2e-16},
        {-8.0, 7e-16, 2e-16},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(norm_cdf(c.x), c.expected, c.tolerance) << c.x;
    }
}

TEST(NormCdf, NegativeSideIsOneMinusTheSameTail)
{
    // Zero is not in the list: a value near 0.5000000005 is not one minus itself.
    for (double x : {1e-9, 0.025, 0.125, 1.0, 1.96, 3.7, 8.0, 36.9}) {
        EXPECT_EQ(norm_cdf(-x), 1.0 - norm_cdf(x)) << x;
    }
}

TEST(NormCdf, PairGivesBothSidesBitForBit)
{
    for (double x : {0.0, -0.0, 1e-9, -1e-9, 0.125, -0.125, 1.96, -3.7, 36.9, -40.0}) {
        double at_x = 0.0, at_minus_x = 0.0;
        norm_cdf_pair(x, at_x, at_minus_x);
        EXPECT_EQ(at_x, norm_cdf(x)) << x;
        EXPECT_EQ(at_minus_x, norm_cdf(-x)) << x;
    }
}

TEST(NormCdf, FarTailsAndInfinitiesStayInRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The square of x overflows for the last three values, and a NaN from infinity times 0 would
    // fail the exact comparison.
    for (double x : {40.0, 1e10, 1e308, inf}) {
        EXPECT_EQ(norm_cdf(x), 1.0) << x;
        EXPECT_EQ(norm_cdf(-x), 0.0) << x;
    }
}

TEST(NormPdf, IsSymmetricAndVanishesFarOut)
{
    EXPECT_NEAR(norm_pdf(0.0), 1.0 / std::sqrt(6.283185307179586), 1e-16);
    EXPECT_NEAR(norm_pdf(0.0), 0.398942, 1e-6);
    for (double x : {0.05, 0.125, 1.0, 2.5, 30.0}) {
        EXPECT_EQ(norm_pdf(x), norm_pdf(-x)) << x;
    }
    EXPECT_NEAR(norm_pdf(1.0), 0.2419707245, 1e-10);
    // The true density is near 1e-348, below the smallest double.
    EXPECT_EQ(norm_pdf(40.0), 0.0);
    EXPECT_EQ(norm_pdf(-1e200), 0.0);
    EXPECT_EQ(norm_pdf(std::numeric_limits<double>::infinity()), 0.0);
}

}  // namespace
