// The screen saved and put back: a screen that covers the whole screen
// (the profile chart, the scenario grid) saves it when it opens and puts
// it back cell for cell when it closes, so the screen under it comes back
// as it was, also what cannot be drawn again from the record (a tree's
// progress, a status text).  The cells are the platform's grid's; what the
// primitives know of it (the cursor, the attribute, the flagged cells) is
// saved beside them.
#pragma once

#include "platform/screen_grid.h"
#include "screen/screen.h"

struct ScreenSnapshot {
    ScreenGrid::Cell cells[ScreenGrid::rows][ScreenGrid::columns];
    bool flagged[24][80];
    int flagged_count;
    ScreenPlace place;
};

ScreenSnapshot save_screen();
// Puts the saved cells back, and the flags of the flagged cells, and leaves
// the cursor and the attribute as they were saved.  True: the screen is
// back (the caller need not draw it anew).
bool restore_screen(const ScreenSnapshot& snapshot);
