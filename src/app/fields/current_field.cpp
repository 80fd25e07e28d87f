/*
 * Draws and moves the current field through the position held in cs. Each move redraws the old
 * field before changing cs, since the drawing reads its place from there. Cursor position and item
 * number are stepped separately, so they must name the same field on entry.
 */
#include "app/fields/current_field.h"

#include "screen/layout.h"
#include "screen/screen.h"
#include "state/calculation_state.h"
#include "app/workbench/option_display.h"

void show_current_field(FieldLook look)
{
    if (look == FieldLook::highlighted) highlight_attr();
    if (look == FieldLook::normal) normal_attr();
    move_cursor(cs.cursor_x, cs.cursor_y);
    show_field(cs.field_column, cs.field_item);
    move_cursor(cs.cursor_x, cs.cursor_y);
}

void field_up(int first, int span)
{
    show_current_field(FieldLook::normal);
    if (cs.cursor_y > item_row(first)) {
        cs.cursor_y -= 1;
    } else {
        cs.cursor_y = item_row(first + span);
    }
    // The item wraps by its own test: with first 1 and span 8, up from item 1 gives item 9.
    if (cs.field_item > first) {
        cs.field_item -= 1;
    } else {
        cs.field_item = first + span;
    }
    show_current_field(FieldLook::highlighted);
}

void field_down(int first, int span)
{
    show_current_field(FieldLook::normal);
    if (cs.cursor_y < item_row(first + span)) {
        cs.cursor_y += 1;
    } else {
        cs.cursor_y = item_row(first);
    }
    if (cs.field_item < first + span) {
        cs.field_item += 1;
    } else {
        cs.field_item = first;
    }
    show_current_field(FieldLook::highlighted);
}

void field_switch()
{
    show_current_field(FieldLook::normal);
    cs.cursor_x = cs.cursor_x == main_value_column ? sub_value_column : main_value_column;
    // Column 2 would also turn into 0 here, so this suits the option columns only.
    cs.field_column = cs.field_column == 0 ? 1 : 0;
    cs.calc_column = cs.field_column;
    show_current_field(FieldLook::highlighted);
}
