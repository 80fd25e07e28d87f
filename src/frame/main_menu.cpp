#include "frame/main_menu.h"

// Placeholder until this routine group is written.
void main_menu() {}
void draw_main_screen(int /*item*/, int /*full*/) {}
void menu_up(int /*first*/, int /*span*/) {}
void menu_down(int /*first*/, int /*span*/) {}
int quit_dialog() { return 0; }
