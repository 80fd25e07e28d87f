// The current field: item cs.field_item of column cs.field_column (0 and 1
// the option columns, 2 the side panel) at (cs.cursor_x, cs.cursor_y).  Its
// drawing, and its moves between rows and between the option columns.
#pragma once

// The attribute the current field is drawn in.
enum class FieldLook {
    as_set,       // the attribute in force
    normal,       // normal_attr
    highlighted,  // highlight_attr
};

// Draws the current field in look and leaves the cursor at its start.
void show_current_field(FieldLook look);
// Move the current field one row up or down within items first to
// first + span of the current column, wrapping; the field left is drawn
// in the normal attribute, the new one highlighted.
void field_up(int first, int span);
void field_down(int first, int span);
// Moves the current field to the other option column; calc_column follows.
void field_switch();
