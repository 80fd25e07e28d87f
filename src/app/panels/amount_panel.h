// The amount and fee calculator panel "[ Amount/Fee Calc ]" (columns 48 to
// 80, rows 2 to 13) over cs.amount_values: 0 price, 1 contracts, 2 unit,
// 3 contract amount, 4 trading fee, 5 consumption tax, 6 trading tax,
// 8 total on a purchase, 9 total on a sale, 10 margin (shown, never set).
// The figures are the engine's (money/amounts.h) over the fee table of cs.
#pragma once

#include "engine/money/fee_table.h"

// Fee of cs's schedule for the amount (trading_fee of the engine).
double trading_fee(double amount);
// Recalculates rows 3 to 6 from rows 0 to 2 and redraws the results.  An
// amount of 999999999999 or more clears row 3 and shows the calculation
// failure; without fee data row 3 is set and "[ Could not find Fee/Tax
// Data]" shown, and nothing is redrawn in either case.
void compute_amounts();
// Computes rows 8 and 9 and redraws the values of rows 0 to 6, 8 and 9.
void show_amounts();
// Draws the whole panel: frame, labels, values and the help line when on.
void draw_amount_screen();
