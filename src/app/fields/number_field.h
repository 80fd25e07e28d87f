// The numeric entry field of the option screen and the side panels.
#pragma once

// Edits a number at (cs.cursor_x, cs.cursor_y) in overwrite mode, starting
// with first_key ('0'..'9', '.' or '-') as its first character; at most
// max_chars characters (every caller passes 8; never more than 15).
// Returns the number on Enter, or old_value when cancelled (Esc, Q) or when
// a fraction has an empty or zero denominator.  Stores nothing in cs.
// Rings the bell for a character the text cannot take (a ninth character,
// a second '.' or '/', a '/' where no fraction can start, a '-' after the
// first place) and for a fraction that has no value.
double read_number_field(int first_key, double old_value, int max_chars);

// Reads a text in fraction notation: "whole.numerator/denominator" when a
// decimal point was accepted (point_missing 0), else "numerator/denominator".
// Each part is read only within its own stretch of the text; a text with no
// '/' left in it reads as a plain decimal.  Returns NaN when the fraction has
// no value (an empty or zero denominator).
double parse_fraction_text(const char* text, int point_missing);

// The decimal reading of the first length characters of text: optional
// sign, digits, one decimal point; stops at the first character that cannot
// continue the number.  An empty text, "-" or "." reads as 0.
double decimal_text_value(const char* text, int length);
