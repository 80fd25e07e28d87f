// The bond price panel on the right-hand half of the screen (columns 48 to
// 80, rows 2 to 13): the seven bond rows, the rule under them, and the
// results that bond_calculate prints below the rule.  The calculation
// itself is the engine's (bond/bond_yield.h).
#pragma once

// Completes cs.bond_rows by the engine and prints the results on the bond
// panel (which the caller has just drawn with draw_bond_panel):
//  - row 5 the last coupon date, row 6 the accrued interest after the
//    interest tax cs.fees.ITX, cut to 8 decimals;
//  - a price of 0 is filled from the simple yield, else a simple yield of 0
//    from the price, both cut to 3 decimals (Japanese simple yield);
//  - the accrued days and tax rate lines, the semi-annual IRR, its annual
//    equivalent and the current yield; the month pages when CAL is on.
// The yield search's tolerance (0.1^10) goes to cs.solver_tolerance, where
// the implied-volatility search finds it.  mode 0 is the only mode;
// coupons are always semi-annual, whatever frequency is passed.
void bond_calculate(int mode, int frequency);

// Frame top "[ Bond Price Calc ]", bond rows 0 to 6 with their labels on
// screen rows 3 to 9, the rule on row 10, and the help line when it is on.
// Sets row 5 to the last coupon date and row 6 to the accrued days (the
// engine replaces them with the accrued interest straight afterwards).
void draw_bond_panel();

// Prints the value of bond row 0 to 6 at the cursor in its 11-column field:
// the price with seven decimals below 1000 and grouped above, the yields
// grouped with their decimals, the dates in the panel date style.
void print_bond_value(int row);

// Opens the calculator: price 100, simple yield 0, then the panel and the
// calculation, so it shows the simple yield, accrued interest and IRR of a
// bond priced at 100.  The caller sets the active-panel flags.
void open_bond_calculator();

// Applies a value typed into bond row `item` (0 price, 1 simple yield,
// 2 coupon rate, 3 settlement date, 4 maturity date) and recalculates:
//  - rows 0 to 2 take the value only when it is at most 999.9, and a
//    negative simple yield only when it leaves a positive price
//    (100 + yield x years to maturity above 0), otherwise `old_value` is
//    written back; rows 3 and 4 always take it;
//  - the other value of the pair price / simple yield is cleared so that
//    the engine computes it: after an entry in row 0 the simple yield,
//    after any other row the price;
//  - draw_bond_panel and bond_calculate.
// Returns 1 when the new value was taken, 0 when it was refused.  The feed
// of the price into an option column is the caller's.
int apply_bond_entry(int item, double old_value, double new_value);
