// The home screen and dispatcher of the program.
#pragma once

// What the screens need before they draw, once the settings are read: the
// menu texts, the labels and field formats of the market cs.DSP, the swap
// tenors, and the routine that draws the option table into the title frame.
void prepare_screens();
// Sets the value date from today and runs the menu until quitting is
// confirmed; the start-up has loaded the side files (load_side_files).
void main_menu();
// Draws the menu screen with item selected; full = 1 redraws the left frame too.
void draw_main_screen(int item, int full);
void menu_up(int first, int span);
void menu_down(int first, int span);
// The confirmation on row 14: 1 to quit, 0 to stay.
int quit_dialog();
