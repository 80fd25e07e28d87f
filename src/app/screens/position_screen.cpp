/*
 * Draws the parts that the profile chart and the scenario grid have in common and handles their
 * leg keys. Each view calls draw_position_frame first, which blanks the rows, then
 * show_nothing_to_show, whose true result tells it to stop before plotting. The key bar and the
 * palmtop's text line are alternatives, chosen by cs.hp_palmtop.
 */
#include "app/screens/position_screen.h"

#include "screen/layout.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

constexpr int last_text_row = 23;

}  // namespace

int position_title_width()
{
    return cs.hp_palmtop != 0 ? palmtop_clock_column - 1 : corner_note_first_column - 1;
}

void draw_position_frame(const ColumnPosition& position, const std::string& message, const char* const labels[13],
                         const char* palmtop_keys)
{
    normal_attr();
    for (int row = title_row; row <= last_text_row; ++row) {
        move_cursor(screen_left, row);
        // The title row is blanked only up to the title's width, which leaves the corner note or
        // the clock beside it standing.
        put_spaces(row == title_row ? position_title_width() : screen_right);
    }
    highlight_attr();
    move_cursor(screen_left, title_row);
    // One column less than the field, for the blank put before the title.
    const std::size_t width = static_cast<std::size_t>(position_title_width() - 1);
    print_padded(" " + (message.empty() ? position_title(position, width) : message), position_title_width());
    if (cs.hp_palmtop != 0) {
        normal_attr();
        move_cursor(screen_left, key_bar_row);
        print_padded(palmtop_keys, corner_note_first_column - 1);
    } else {
        move_cursor(screen_left, key_bar_row);
        set_colour(colour_blue);
        clear_line();
        set_colour(colour_green);
        // Slots count from 1, so labels[0] is never printed.
        for (int slot = 1; slot <= 12; ++slot) {
            if (slot == 10) highlight_attr();
            print_key_label(labels[slot], slot, key_bar_row);
            if (slot == 10) set_colour(colour_green);
        }
    }
    normal_attr();
}

bool show_nothing_to_show(const ColumnPosition& position, int row)
{
    if (!position.legs.empty() && position.priced) return false;
    move_cursor(screen_left, row);
    print_padded(position.legs.empty() ? " No legs: 1 adds Main's call, 2 Sub's put"
                                       : " A leg cannot be priced at its current point: see the option screen",
                 screen_right);
    return true;
}

int step_leg_key(std::string& message, int col)
{
    // cycle_leg_sign writes the message itself: the reason on refusal, empty on success.
    if (!cycle_leg_sign(col, message)) ring_bell();
    return 0;
}
