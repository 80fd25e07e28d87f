/*
 * Copies the grid's cells, the flagged-cell tracking and the cursor place into a plain value, and
 * writes them back in that order.
 */
#include "screen/screen_snapshot.h"

#include <cstring>

#include "platform/platform.h"
#include "state/calculation_state.h"

// Both copies of the flags take their length from the snapshot's array, so the two arrays must be
// equally large.
static_assert(sizeof(ScreenSnapshot::flagged) == sizeof cs.screen.flagged);

ScreenSnapshot save_screen()
{
    ScreenSnapshot snap;
    std::memcpy(snap.cells, platform().screen().cells, sizeof snap.cells);
    std::memcpy(snap.flagged, cs.screen.flagged, sizeof snap.flagged);
    snap.flagged_count = cs.screen.flagged_count;
    snap.place = screen_place();
    return snap;
}

bool restore_screen(const ScreenSnapshot& snap)
{
    platform().screen().put_cells(snap.cells);
    std::memcpy(cs.screen.flagged, snap.flagged, sizeof snap.flagged);
    cs.screen.flagged_count = snap.flagged_count;
    restore_screen_place(snap.place);
    return true;
}
