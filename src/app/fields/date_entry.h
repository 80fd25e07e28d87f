// The eight-digit date entry field of the side panels.
#pragma once

// Edits a date at (cs.cursor_x, cs.cursor_y) starting with first_key; returns
// the new serial, or old_value when cancelled or impossible.  Rings the bell
// for a ninth digit, a '.', '/' or '-', an Enter before the eighth digit and
// an impossible date.
double enter_date(int first_key, double old_value);
