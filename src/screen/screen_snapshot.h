// The screen saved and put back: a screen that covers the whole screen
// (the profile chart, the scenario grid) saves it when it opens and puts
// it back cell for cell when it closes, so the screen under it comes back
// as it was, also what cannot be drawn again from the record (a tree's
// progress, a status text).  The cells come from the platform's copy of
// the screen; what the primitives know of it (the cursor, the attribute,
// the flagged cells) is saved beside them.
#pragma once

#include <string>

#include "screen/screen.h"

struct ScreenSnapshot {
    std::string drawing;  // the platform's drawing of the screen ("" without one)
    bool flagged[24][80];
    int flagged_count;
    ScreenPlace place;
};

ScreenSnapshot save_screen();
// Draws the saved screen again, puts back the flags of the flagged cells,
// and leaves the cursor and the attribute as they were saved.  False when
// the platform kept no copy of the screen: the caller then draws it anew.
bool restore_screen(const ScreenSnapshot& snapshot);
