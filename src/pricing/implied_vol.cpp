#include "pricing/implied_vol.h"

// Placeholder until this routine group is written.
double solve_implied_vol() { return 0.0; }
