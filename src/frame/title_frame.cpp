/*
 * Draws the left-hand frame in one of two forms: the option table grid, filled by a drawer
 * registered through cs, or the nested title boxes with a caption chosen by cs.DSP.
 */
#include "frame/title_frame.h"

#include "frame/screen.h"
#include "state/calculation_state.h"

void set_option_table_drawer(OptionTableDrawer drawer)
{
    cs.option_table_drawer = drawer;
}

void draw_title_frame(int mode)
{
    normal_attr();
    draw_box(1, 2, 47, 14);
    if (mode != 0) {
        // Dividers at columns 17 and 32 leave 14 blanks each: 17 + 1 + 14 = 32, and 32 + 1 + 14 =
        // 47, the right border.
        for (int row = 3; row <= 13; ++row) {
            move_cursor(17, row);
            put_box_char(box_vertical);
            put_spaces(14);
            move_cursor(32, row);
            put_box_char(box_vertical);
            put_spaces(14);
        }
        if (cs.option_table_drawer != nullptr) cs.option_table_drawer(0);
        return;
    }
    // Each box sits one cell inside the previous one.
    draw_box(2, 3, 46, 13);
    draw_box(3, 4, 45, 12);
    draw_box(4, 5, 44, 11);
    draw_box(5, 6, 43, 10);
    draw_box(6, 7, 42, 9);
    move_cursor(7, 8);
    put_text(" [ Finacial Calendar & Calculator] ");
    move_cursor(9, 11);
    switch (cs.DSP) {
    case 0:
    case 1: put_text(" ( Vaskor: StockIndex OPTION ) "); break;
    case 2: put_text(" ( Vaskor: BOND (JGB) OPTION ) "); break;
    case 3: put_text(" ( Vaskor: Currency   OPTION ) "); break;
    default: break;
    }
    move_cursor(9, 12);
    put_text("  Vaskor developers, 1998-2026 ");
}
