// Simple yield, price, accrued interest and IRR of the bond panel.
#pragma once

// Completes cs.bond_rows and prints the results on the bond panel (which
// the caller has just drawn with draw_bond_panel):
//  - row 5 the last coupon date, row 6 the accrued interest after the
//    interest tax cs.ITX, cut to 8 decimals;
//  - a price of 0 is filled from the simple yield, else a simple yield of 0
//    from the price, both cut to 3 decimals (Japanese simple yield);
//  - the accrued days and tax rate lines, the semi-annual IRR, its annual
//    equivalent and the current yield; the month pages when CAL is on.
// mode 0 is the only mode; coupons are always semi-annual, whatever
// frequency is passed.  Every result shown is a finite number: what cannot
// be computed (no coupon left, zero years to maturity, zero price) keeps
// its stored value or shows 0.
void bond_calculate(int mode, int frequency);

// Yield per coupon period (0.015 for 1.5 % a half year) at which the
// discounted coupons and redemption plus the accrued interest equal the
// price, by Newton's method from 0.1.  Sets cs.solver_tolerance to 0.1^10.
// 0.0 when the iteration fails: it leaves (-1, 4.9999), does not settle
// within 300 passes, or has no coupon to discount (count 0 or less).
double solve_bond_yield(double price, double coupon, int count, double accrued);
