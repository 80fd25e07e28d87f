#include "pricing/numerics.h"

// Placeholder until this routine group is written.
double int_power(double /*x*/, int /*n*/) { return 0.0; }
double tenth_power(int /*n*/) { return 0.0; }
double norm_cdf(double /*x*/) { return 0.0; }
double norm_pdf(double /*x*/) { return 0.0; }
