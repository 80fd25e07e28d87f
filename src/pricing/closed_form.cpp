#include "pricing/closed_form.h"

// Placeholder until this routine group is written.
int compute_greeks() { return 0; }
double price_option() { return 0.0; }
