#include "frame/corner_note.h"

#include "frame/screen.h"
#include "state/calculation_state.h"

namespace {

std::string mark_text;
std::string notice_text;
bool notice_pending = false;
// What the note shows now ("" blank, as the cleared screen left it).
std::string shown;

// The text the note should show now.
std::string wanted()
{
    if (notice_pending) return notice_text;
    if (!mark_text.empty() && flagged_cells_shown()) return mark_text;
    return "";
}

}  // namespace

int corner_note_column()
{
    return 76;
}

int corner_note_row()
{
    return cs.hp_palmtop != 0 ? 24 : 1;
}

void set_corner_mark(const std::string& text)
{
    mark_text = text.substr(0, corner_note_width);
}

void show_corner_notice(const std::string& text)
{
    notice_text = text.substr(0, corner_note_width);
    notice_pending = true;
}

void update_corner_note()
{
    const std::string text = wanted();
    if (text == shown) return;
    const ScreenPlace place = screen_place();
    move_cursor(corner_note_column(), corner_note_row());
    if (text.empty()) {
        // Back to the terminal's own blank, as the screen was cleared.
        reset_attributes();
        put_spaces(corner_note_width);
    } else {
        set_colour(45);
        print_padded(text, corner_note_width);
    }
    shown = text;
    restore_screen_place(place);
}

void corner_key_arrived()
{
    if (!notice_pending) return;
    notice_pending = false;
    update_corner_note();
}

void reset_corner_note()
{
    mark_text.clear();
    notice_text.clear();
    notice_pending = false;
    shown.clear();
}
