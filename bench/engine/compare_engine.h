// Vaskor's side of the QuantLib comparison: the option engines on the
// benchmark option (strike 100, rates 5 % and 2 %, 90 days on 360, 20 %)
// at a given underlying.  Each returns a sum of what it computed, so that
// nothing can be optimised away.
#pragma once

void compare_engine_setup();
double ours_call_premium(double underlying);
// Call and put premiums with every Greek.
double ours_closed_form(double underlying);
double ours_implied_vol(double underlying, double call_premium);
bool ours_tree_supports(int steps);
// American call and put.
double ours_tree(double underlying, int steps);
