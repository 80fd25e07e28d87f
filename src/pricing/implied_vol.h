// The implied volatility of cs.calc_premium by a decimal walk.
#pragma once

// The volatility as a fraction, or 0.0 when none was found.
double solve_implied_vol();

// Number of premiums the last search evaluated (for checking the walk).
int implied_vol_evaluations();
