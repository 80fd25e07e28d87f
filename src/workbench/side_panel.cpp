#include "workbench/side_panel.h"

// Placeholder until this routine group is written.
void side_panel_loop() {}
