#include "screen/screen_snapshot.h"

#include <cstring>

#include "platform/platform.h"
#include "state/calculation_state.h"

static_assert(sizeof(ScreenSnapshot::flagged) == sizeof cs.screen.flagged);

ScreenSnapshot save_screen()
{
    ScreenSnapshot snap;
    snap.drawing = platform().screen_drawing();
    std::memcpy(snap.flagged, cs.screen.flagged, sizeof snap.flagged);
    snap.flagged_count = cs.screen.flagged_count;
    snap.place = screen_place();
    return snap;
}

bool restore_screen(const ScreenSnapshot& snap)
{
    if (snap.drawing.empty()) return false;
    platform().write(snap.drawing.data(), snap.drawing.size());
    std::memcpy(cs.screen.flagged, snap.flagged, sizeof snap.flagged);
    cs.screen.flagged_count = snap.flagged_count;
    // The drawing left the terminal's cursor and attribute where it ended.
    restore_screen_place(snap.place);
    return true;
}
