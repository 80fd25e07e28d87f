// The option workbench (menu item 1).
#pragma once

// Runs the option screen until a quit key.  The caller sets from_main_menu
// to 0, side_panel to the term panel and option_screen_active to 1 before the call.
void option_screen();

// 1 when value may be stored as item of column col (the input limits of the
// option table); a premium needs a non-zero strike in its column.
int option_value_accepted(int col, int item, double value);
// The spot / forward basis toggle ('V', F1, F2).
void toggle_option_basis();
// The day-count toggle between 360 and 365 ('Y', F8).
void toggle_day_count();
// The next option market of the 'D' key (0, 1, 2, 3; market 0 is skipped on
// English DOS/V).
int next_market(int dsp);
