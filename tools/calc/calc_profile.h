// vaskor-calc profile and grid: a position of option legs (the option
// flags, or a book of legs with a quantity column on standard input)
// across the underlying, and on a grid of underlying against volatility or
// days to expiry.
#pragma once

#include <cstdio>

#include "calc_results.h"
#include "calc_run.h"

namespace calc {

extern const char profile_synopsis[], profile_about[], grid_synopsis[], grid_about[];
const std::vector<Field>& profile_fields();
const std::vector<Field>& grid_fields();
int run_profile(Run& run, Form form, std::FILE* in, std::FILE* out);
int run_grid(Run& run, Form form, std::FILE* in, std::FILE* out);

}  // namespace calc
