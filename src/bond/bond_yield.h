// Simple yield, price, accrued interest and IRR of the bond panel.
#pragma once

void bond_calculate(int mode, int frequency);
// Yield per coupon period, or 0.0 when the iteration failed.
double solve_bond_yield(double price, double coupon, int count, double accrued);
