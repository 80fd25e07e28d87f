// The option table, the Greeks panel and every value field.
#pragma once

#include "state/calculation_state.h"

// The side panel whose rows are the active field set (column 2): the term
// panel's until another is opened.
SidePanel active_side_panel();

// The value result row item (item_price to item_omega) shows in option
// column col (0 the call's, 1 the put's) from the last calculation; 0.0 for
// an item that is not a result row.
double option_result_value(int col, int item);
// Prints the value of field (col, item) at the cursor in the attribute in
// force: col 0 and 1 are the option columns, col 2 the active side panel.
// An item outside its field set prints nothing.
void show_field(int col, int item);
// Row 2 and rows 3 to 13 of the option table; with_analysis also draws the
// Greeks frame when CAL is 0 and not on a palmtop.  Sets option_screen_active.
void draw_option_table(int with_analysis);
// Row 10: the rule between inputs and results, naming the column whose
// inputs the results belong to (the last calculation's column).
void draw_result_separator();
// The value row of item (item_vol to item_omega): both columns' values,
// each followed by mark, unless the row still shows them (the same values
// in the same format, its cells unchanged since).
void show_value_row(int item, const char* mark);
// Reprints the labels of rows 3 to 13 (after the market changed).
void relabel_option_table();
// Rows 15 to 23: the Greeks and analysis frame with its labels.
void draw_risk_frame();
// The values of rows 16 to 22.
void show_greeks();
// Palmtop: rows 2 to 10 after the full-screen calendar.
void redraw_palmtop_screen();
