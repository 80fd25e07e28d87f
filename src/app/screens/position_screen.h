// What the profile chart and the scenario grid share on the screen: the
// blank screen with the title row, the key line, the legs' keys and the
// screen under them saved and put back.
#pragma once

#include <string>

#include "app/screens/position_legs.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen_snapshot.h"

// The title's width: up to the corner note, or to the palmtop's clock.
int position_title_width();
// Rows 1 to 23 blank (row 1 up to the title's width), the title (the legs,
// or a refused key's reason while it stands) and the key line on row 24:
// labels of the key-bar slots 1 to 12 (slot 10 highlighted), or on the
// palmtop, which has no key bar, palmtop_keys as text.
void draw_position_frame(const ColumnPosition& position, const std::string& message, const char* const labels[13],
                         const char* palmtop_keys);
// The line that says why there is nothing to show, on row: no legs, or a
// leg without a value at its current point.  False when there is
// something to show.
bool show_nothing_to_show(const ColumnPosition& position, int row);
// '1' and '2': step the sign of column col's leg; the bell and the reason
// in message when refused.  Returns 0 (the screen stays).
int step_leg_key(std::string& message, int col);

template <typename Frame>
int main_leg_key(Frame& frame)
{
    return step_leg_key(frame.message, 0);
}

template <typename Frame>
int sub_leg_key(Frame& frame)
{
    return step_leg_key(frame.message, 1);
}

// Runs a full-screen view of the position until its key action returns 1:
// the screen under it is saved first and put back at the end; each round
// draws, waits for a key (the cursor hidden) and clears the message.
// False when the screen under it could not be put back (the platform keeps
// no copy of it): the caller draws it anew.
template <typename Frame>
bool run_position_screen(Frame& frame, void (*draw)(Frame&), int (*act)(Frame&, int key))
{
    const ScreenSnapshot under = save_screen();
    start_position_view();
    int done = 0;
    while (done == 0) {
        draw(frame);
        const int key = wait_key(screen_left, key_bar_row - 1, 0);
        frame.message.clear();
        done = act(frame, key);
    }
    return restore_screen(under);
}
