// European premiums and Greeks in closed form on the working values of cs.
#pragma once

// 1 computed, 0 refused (d1 or d2 at or below -37).
int compute_greeks();
// Premium of the selected side, or 0.0 when refused.
double price_option();
