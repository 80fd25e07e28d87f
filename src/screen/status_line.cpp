#include "screen/status_line.h"

#include <cstring>
#include <string_view>

#include "screen/layout.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {
void draw_status(int code, const char* column_name, const char* column_slot);
}  // namespace

void show_calc_status(CalcStatus code)
{
    const char* column_name = cs.calc_column == 1 ? "Sub " : "Main";
    const char* column_slot = cs.calc_column == 1 ? "Sub  " : "Main ";

    // The iteration and binomial rows belong to the term / basis panel; over
    // the amount or bond panel the same rows hold other values, so the
    // redraw waits until the term panel is shown again.
    if (cs.binomial_pending != 0 && cs.side_panel == side_panel_term) {
        normal_attr();
        move_cursor(panel_label_column, iteration_row);
        put_text(" Iteration     =          ");
        print_number("%3.0lf", cs.ITR, 3);
        put_spaces(2);
        move_cursor(panel_label_column, binomial_row);
        put_text(cs.option_extra_labels[term_binomial]);
        print_grouped(cs.extra_rows[term_binomial], 11, cs.extra_decimals[term_binomial]);
        put_spaces(2);
        cs.binomial_pending = 0;
    }

    // The status line and its key labels, skipped while they show what the
    // same status drew (the same calculation answers again and again).
    struct {
        int code, column, palmtop, colours, horizontal;
    } in;
    std::memset(&in, 0, sizeof in);
    in.code = code;
    in.column = cs.calc_column;
    in.palmtop = cs.hp_palmtop;
    in.colours = cs.COL;
    in.horizontal = cs.box_chars[box_horizontal];
    const std::string_view inputs(reinterpret_cast<const char*>(&in), sizeof in);
    KeptDrawing& kept = cs.kept.status;
    if (drawing_shown(kept, inputs)) return;
    draw_status(code, column_name, column_slot);
    keep_drawing(kept, inputs, screen_row_bit(status_row) | screen_row_bit(key_bar_row));
}

namespace {

void draw_status(int code, const char* column_name, const char* column_slot)
{
    move_cursor(panel_label_column, status_row);
    switch (code) {
    case status_failed:
        set_colour(colour_magenta);
        print_format("[(%4s) Could not calculate ! ]", column_name);
        if (cs.hp_palmtop == 0) {
            print_key_label(column_slot, 11, key_bar_row);
            print_key_label("Dont ", 12, key_bar_row);
        }
        break;
    case status_done:
        normal_attr();
        put_horizontals(31);
        if (cs.hp_palmtop == 0) {
            highlight_attr();
            print_key_label(column_slot, 11, key_bar_row);
            print_key_label("Done ", 12, key_bar_row);
        }
        break;
    case status_fee_data_missing:
        set_colour(colour_magenta);
        put_text("[ Could not find Fee/Tax Data]");
        break;
    case status_clear:
        normal_attr();
        put_horizontals(31);
        break;
    default:
        break;
    }
}

}  // namespace
