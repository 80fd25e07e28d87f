// The home screen and dispatcher of the program.
#pragma once

// Runs the menu until quitting is confirmed.
void main_menu();
// Draws the menu screen with item selected; full = 1 redraws the left frame too.
void draw_main_screen(int item, int full);
void menu_up(int first, int span);
void menu_down(int first, int span);
// The confirmation on row 14: 1 to quit, 0 to stay.
int quit_dialog();
