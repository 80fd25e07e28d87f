/*
 * Draws the left-hand box and fills it either with nested title boxes or with the option table's
 * column rules. For the table it then calls the drawer stored in cs, so set_option_table_drawer
 * has to run first for values to appear.
 */
#include "screen/title_frame.h"

#include "screen/layout.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

// The title design: nested boxes with the title in the middle and the
// market and copyright lines under it.
constexpr int design_title_column = 7;
constexpr int design_title_row = 8;
constexpr int design_text_column = 9;
constexpr int design_market_row = 11;

}  // namespace

void set_option_table_drawer(OptionTableDrawer drawer)
{
    cs.option_table_drawer = drawer;
}

void draw_title_frame(int mode)
{
    normal_attr();
    draw_box(table_left, top_row, table_right, help_row);
    if (mode != 0) {
        for (int row = first_row; row <= last_row; ++row) {
            move_cursor(main_rule_column, row);
            put_box_char(box_vertical);
            put_spaces(14);
            move_cursor(sub_rule_column, row);
            put_box_char(box_vertical);
            put_spaces(14);
        }
        // Without a drawer the columns stay empty.
        if (cs.option_table_drawer != nullptr) cs.option_table_drawer(0);
        return;
    }
    // Each box lies one cell inside the last. The innermost leaves row 8, columns 7 to 41, which
    // the 35-character title fills exactly.
    draw_box(2, 3, 46, 13);
    draw_box(3, 4, 45, 12);
    draw_box(4, 5, 44, 11);
    draw_box(5, 6, 43, 10);
    draw_box(6, 7, 42, 9);
    move_cursor(design_title_column, design_title_row);
    put_text(" [ Finacial Calendar & Calculator] ");
    move_cursor(design_text_column, design_market_row);
    switch (cs.DSP) {
    case 0:
    case 1: put_text(" ( Vaskor: StockIndex OPTION ) "); break;
    case 2: put_text(" ( Vaskor: BOND (JGB) OPTION ) "); break;
    case 3: put_text(" ( Vaskor: Currency   OPTION ) "); break;
    default: break;
    }
    // Rows 11 and 12 are bottom edges of two nested boxes, so these texts must be printed after
    // the boxes.
    move_cursor(design_text_column, design_market_row + 1);
    put_text("  Vaskor developers, 1998-2026 ");
}
