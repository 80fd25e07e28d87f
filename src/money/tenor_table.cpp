#include "money/tenor_table.h"

// Placeholder until this routine group is written.
void draw_tenor_dates() {}
void run_swap_screen(int /*mode*/) {}
