#include "bond/bond_yield.h"

// Placeholder until this routine group is written.
void bond_calculate(int /*mode*/, int /*frequency*/) {}
double solve_bond_yield(double /*price*/, double /*coupon*/, int /*count*/, double /*accrued*/) { return 0.0; }
