// The eight-digit date entry field of the side panels.
#pragma once

// Edits a date at (cs.cursor_x, cs.cursor_y) starting with first_key; returns
// the new serial, or old_value when cancelled or impossible.
double enter_date(int first_key, double old_value);
