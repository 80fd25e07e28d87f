#include "money/amounts.h"

// Placeholder until this routine group is written.
double trading_fee(double /*amount*/) { return 0.0; }
void compute_amounts() {}
void show_amounts() {}
void draw_amount_screen() {}
