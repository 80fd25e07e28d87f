// The field editor of the amount, bond and term side panels.
#pragma once

// Edits the rows of the active side panel (cs.side_panel) until a leave key.  From the
// option screen (from_main_menu 0) a bond price or a new term recalculates
// the option too.  The caller's field and cursor are restored on leaving;
// after the bond panel the cursor goes to the underlying of that column.
void side_panel_loop();
