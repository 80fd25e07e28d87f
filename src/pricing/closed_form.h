// European premiums and Greeks in closed form on the working values of cs.
#pragma once

// 1 computed, 0 refused (d1 or d2 at or below -37).
int compute_greeks();
// Premium of the selected side, or 0.0 when refused.
double price_option();

// Drift term, d1 and d2 of the working values into cs.calc_rbs, cs.calc_d1
// and cs.calc_d2.  1 when they can be priced, 0 when d1 or d2 is at or
// below -37 (or not a number).
int compute_drift_and_d();
// Premium of the call (put 0) or the put (put 1) on the current basis at
// cs.calc_d1 and cs.calc_d2, without the stored premiums' +0.000001.
double model_premium(int put);
