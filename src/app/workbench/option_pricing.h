// The option screen's pricing over the working values of cs: each routine
// copies the working values into the engine's inputs and calls the engine
// (pricing/) on the record's results (cs.engine_results, cs.tree); the
// tree's routine also draws its run.
#pragma once

#include "engine/pricing/closed_form.h"

// The working values as the engine's inputs.
OptionInputs working_option_inputs();

// Closed-form Greeks at the working values: 1 computed, 0 refused (d1 or d2
// at or below -37); on refusal only rbs, d1 and d2 of cs.engine_results
// change.
int compute_greeks();
// Greeks, premiums, Lamda and Omega at the working values; the premium of
// the selected side (cs.put_selected) into calc_premium and returned, or
// 0.0 when refused (the results of the previous calculation then remain).
double price_option();

// The implied volatility of cs.calc_premium with the bound
// cs.solver_tolerance (which the bond calculation may have left), as a
// fraction, or 0.0 when none was found.  On success calc_vol and
// calc_vol_pct hold it with every price and Greek computed at it; the
// search leaves calc_vol at the volatility it stopped on either way, and
// calc_premium holds the target again.
double solve_implied_vol();

// The American premiums of the binomial tree at the working values.
// Steps outside 2 to 50 become 50.  Writes ITR, the iteration and binomial
// rows, calc_carry and cs.tree, and shows the progress on row 8 and the
// values on row 9.
void price_binomial(int steps);
