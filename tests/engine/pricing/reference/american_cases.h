// The American cases of the exact engines' tests: moneyness 0.5 to 2,
// volatility 1 % to 200 %, terms of a day to 30 years (whole days over 365
// or whole years, so that vaskor-calc can be given them), positive, zero and
// negative rates and carries, both bases, strikes from 0.01 to 10000.
// american_reference.inc holds their converged values, made once by
// american_reference_gen.cpp.
#pragma once

#include <initializer_list>

struct AmericanCase {
    double strike, underlying, rate_dom, rate_for, years, vol;
    int forward_basis;
};

inline constexpr AmericanCase american_cases[] = {
    {100, 100, 0.05, 0.02, 91.0 / 365, 0.20, 0},
    {100, 50, 0.05, 0.02, 1, 0.30, 0},
    {100, 200, 0.05, 0.02, 1, 0.30, 0},
    {100, 80, -0.005, 0.04, 182.0 / 365, 0.20, 0},
    {100, 120, -0.005, 0.04, 2, 91.0 / 365, 0},
    {100, 100, -0.005, 0.04, 5, 0.50, 0},
    {100, 100, 0, 0.04, 1, 0.20, 0},
    {100, 60, 0, 0.04, 10, 0.40, 0},
    {100, 150, 0, 0.04, 36.0 / 365, 0.10, 0},
    {100, 100, 0.03, 0, 30, 0.20, 0},
    {100, 100, 0.02, 0.06, 30, 0.30, 0},
    {100, 50, 0.02, 0.06, 30, 1.00, 0},
    {100, 200, 0.05, 0.02, 30, 2.00, 0},
    {100, 100, 0.05, 0.02, 1.0 / 365, 0.20, 0},
    {100, 99, -0.005, 0.04, 1.0 / 365, 0.05, 0},
    {100, 101, 0, 0.04, 7.0 / 365, 0.01, 0},
    {100, 100, 0.05, 0.02, 1, 0.01, 0},
    {100, 90, 0.02, 0.06, 182.0 / 365, 0.01, 0},
    {100, 110, -0.005, 0.04, 91.0 / 365, 2.00, 0},
    {100, 100, 0.05, 0.02, 5, 2.00, 0},
    {100, 70, 0.02, 0.06, 3, 0.05, 0},
    {100, 130, 0.05, 0.02, 3, 0.05, 0},
    {100, 100, 0.15, 0, 1, 0.20, 0},
    {100, 100, -0.005, -0.002, 2, 0.30, 0},
    {100, 100, 0.05, 0.02, 1, 0.20, 1},
    {100, 50, -0.005, 0.04, 5, 0.30, 1},
    {100, 200, 0, 0.04, 2, 0.50, 1},
    {100, 100, 0.08, 0, 10, 91.0 / 365, 1},
    {100, 120, -0.005, 0.04, 30, 1.00, 1},
    {100, 80, 0.05, 0.02, 1.0 / 365, 0.30, 1},
    {100, 100, 0.02, 0.06, 182.0 / 365, 0.01, 1},
    {1, 1.1, 0.05, 0.02, 1, 0.15, 0},
    {10000, 9000, -0.005, 0.04, 2, 0.30, 0},
    {0.01, 0.008, 0.02, 0.06, 1, 0.50, 0},
};

// The cases whose reference is itself not settled to 1e-6 of the strike:
// 30 years at 200 % volatility, where the generator's trees one doubling
// apart disagree by 3.5e-6 of the strike and the Broadie-Detemple tree by
// 5.5e-6; the tests hold them to 1e-5 of the strike.
inline bool american_case_reached(int i)
{
    return i != 12;
}
