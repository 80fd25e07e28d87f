/*
 * Keeps a short note on screen by comparing the text wanted now with the text last drawn. The
 * setters only store text in cs.corner; nothing is drawn until update_corner_note runs, and a key
 * press ends a notice.
 */
#include "screen/corner_note.h"

#include "screen/layout.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

// The note's texts are cs.corner (the record).

// The text the note should show now.
std::string wanted()
{
    // A pending notice covers the mark without erasing it, so the mark can return once the key
    // arrives.
    if (cs.corner.notice_pending) return cs.corner.notice;
    if (!cs.corner.mark.empty() && flagged_cells_shown()) return cs.corner.mark;
    return "";
}

}  // namespace

int corner_note_column()
{
    return corner_note_first_column;
}

int corner_note_row()
{
    return cs.hp_palmtop != 0 ? key_bar_row : title_row;
}

void set_corner_mark(const std::string& text)
{
    cs.corner.mark = text.substr(0, corner_note_width);
}

void show_corner_notice(const std::string& text)
{
    cs.corner.notice = text.substr(0, corner_note_width);
    cs.corner.notice_pending = true;
}

void update_corner_note()
{
    const std::string text = wanted();
    if (text == cs.corner.shown) return;
    // Drawing moves the cursor and changes the colour, so the caller's place is taken first and
    // put back last.
    const ScreenPlace place = screen_place();
    move_cursor(corner_note_column(), corner_note_row());
    if (text.empty()) {
        // Back to the terminal's own blank, as the screen was cleared.
        reset_attributes();
        put_spaces(corner_note_width);
    } else {
        set_colour(colour_magenta);
        // The full width is written so that a shorter text leaves no tail of a longer one.
        print_padded(text, corner_note_width);
    }
    cs.corner.shown = text;
    restore_screen_place(place);
}

void corner_key_arrived()
{
    if (!cs.corner.notice_pending) return;
    cs.corner.notice_pending = false;
    update_corner_note();
}
