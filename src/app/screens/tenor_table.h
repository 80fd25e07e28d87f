// The Money/SWAP table: eleven tenor dates from the value date.
#pragma once

// The table's frame title and its eleven rows, in the left box.
void draw_tenor_dates();
// Shows the table and takes its keys until Esc, Q or M; the title frame
// is then drawn again (with the option table when the option screen
// called it).
void run_swap_screen();
