#include "bond/bond_panel.h"

// Placeholder until this routine group is written.
void draw_bond_panel() {}
