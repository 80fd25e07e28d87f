// The bond price panel on the right-hand half of the screen.
#pragma once

void draw_bond_panel();
