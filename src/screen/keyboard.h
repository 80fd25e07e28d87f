// The one key wait of every screen, with the status clock.  The key words
// it returns are the platform's (platform/key_words.h).
#pragma once

#include "platform/key_words.h"

// Polls the keyboard with the cursor at (column, row), shown when
// show_cursor is non-zero, keeping the status clock up to date while TIM is
// on.  Returns the key word.  When the input ends or a quit signal arrives
// it calls the quit handler, which does not return in the program.
int wait_key(int column, int row, int show_cursor);

// Draws the status clock (palmtop: row 1 column 73; else row 24 column 54).
void show_clock();

// What wait_key calls when no key can come any more: start-up installs the
// save-and-end routine; tests install one that stops the script.
using QuitHandler = void (*)();
void set_quit_handler(QuitHandler handler);
QuitHandler current_quit_handler();
