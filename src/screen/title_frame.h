// The left-hand frame of the main screen: the title design (mode 0) or the
// three-column option layout (mode 1).
#pragma once

void draw_title_frame(int mode);
// The routine that draws the option table inside mode 1 (the workbench's
// draw_option_table); set once by the main menu at start.
using OptionTableDrawer = void (*)(int with_analysis);
void set_option_table_drawer(OptionTableDrawer drawer);
