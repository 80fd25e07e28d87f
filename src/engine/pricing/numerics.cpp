#include "engine/pricing/numerics.h"

#include <cmath>

// x to the power n by repeated squaring.  A negative power is the reciprocal
// of the positive one, taken once after the loop.  The magnitude is worked
// out in unsigned arithmetic so that no exponent can overflow.
double int_power(double x, int n)
{
    double result = 1.0;
    unsigned m = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    while (m != 0) {
        if ((m & 1u) != 0) result *= x;
        x *= x;
        m >>= 1;
    }
    if (n >= 0) return result;
    return 1.0 / result;
}

double tenth_power(int n)
{
    return int_power(0.1, n);
}

namespace {

// Polynomial approximation of the cumulative normal at a = |x| >= 0,
// evaluated with t as 1 + p a and the terms divided by its powers; the sum
// runs left to right.  The result is not clamped: at 0 it is the
// polynomial's 0.5000000005.
double upper_value(double a)
{
    double t = 1.0 + 0.2316419 * a;
    double t1 = 0.319381530 / t;
    double t2 = 0.356563782 / (t * t);
    double t3 = 1.781477937 / int_power(t, 3);
    double t4 = 1.821255978 / int_power(t, 4);
    double t5 = 1.330274429 / int_power(t, 5);
    double sum = t1 - t2 + t3 - t4 + t5;
    double z = std::exp(-a * a / 2.0) / std::sqrt(6.283185307179586);
    return 1.0 - z * sum;
}

}  // namespace

double norm_cdf(double x)
{
    double q = upper_value(std::fabs(x));
    if (x >= 0.0) return q;
    return 1.0 - q;
}

void norm_cdf_pair(double x, double& at_x, double& at_minus_x)
{
    const double q = upper_value(std::fabs(x));
    at_x = x >= 0.0 ? q : 1.0 - q;
    at_minus_x = -x >= 0.0 ? q : 1.0 - q;
}

// One over sqrt(2 pi) times e to the half square; 0 once the exponential
// leaves the double range.
double norm_pdf(double x)
{
    return 1.0 / (std::sqrt(6.283185307179586) * std::exp(int_power(-x, 2) / 2.0));
}
