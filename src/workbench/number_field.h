// The numeric entry field of the option screen and the side panels.
#pragma once

// Edits a number at (cs.cursor_x, cs.cursor_y) starting with first_key;
// returns the new value, or old_value when cancelled.
double read_number_field(int first_key, double old_value, int max_chars);
