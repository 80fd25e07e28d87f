// The closed form to full double precision: the normal distribution from
// the complementary error function instead of the screen's polynomial, the
// premiums as they are (without the screen's +0.000001).  The same
// formulas, Greeks and bases as closed_form_price.  Pure functions.
#pragma once

#include "engine/pricing/closed_form.h"

// The cumulative standard normal from std::erfc, accurate to a few units in
// the last place over the whole line (also far in the lower tail).
double norm_cdf_exact(double x);
// The standard normal density.
double norm_pdf_exact(double x);

// rbs, d1 and d2 into out; 1 when both d are numbers (an infinite d, from a
// volatility or term of 0, is refused as well), 0 otherwise.
int exact_closed_form_d(const OptionInputs& in, OptionResults& out);
// Premium of the call (put 0) or the put (put 1) at the d1 and d2 of `at`.
double exact_closed_form_premium(const OptionInputs& in, const OptionResults& at, int put);
// Everything closed_form_price gives, to full precision.  An elasticity
// over a premium of exactly 0 is 0.  1 computed, 0 refused (only rbs, d1
// and d2 have changed).
int exact_closed_form_price(const OptionInputs& in, OptionResults& out);
