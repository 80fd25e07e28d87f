// The Money/SWAP table: eleven tenor dates from the value date.
#pragma once

void draw_tenor_dates();
void run_swap_screen(int mode);
