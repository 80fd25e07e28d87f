// The corner note: five cells that no screen draws (row 1 right of the
// title line; row 24 on the palmtop, whose clock stands at the end of row 1
// and which draws no key bar).  It shows, in black on magenta:
//  - a notice given once, until the next key arrives (the key then acts as
//    usual);
//  - otherwise the mark while a flagged cell is on the screen
//    (begin_flagged_output: a date past the holiday list's reach);
//  - otherwise nothing.
#pragma once

#include <string>

// Column and row of the note's first cell, and its width.
constexpr int corner_note_width = 5;
int corner_note_column();
int corner_note_row();

// The text shown while a flagged cell is on the screen ("" for none).
void set_corner_mark(const std::string& text);
// Shows text until the next key.
void show_corner_notice(const std::string& text);

// Brings the note up to date; writes only when what it shows changes, and
// leaves the cursor and the attribute as they were.  The key wait calls it
// before it waits.
void update_corner_note();
// The key wait calls it when a key has arrived: a notice goes.
void corner_key_arrived();

