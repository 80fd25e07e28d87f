// The screen's cells saved and put back: a screen that covers the whole
// screen (the profile chart, the scenario grid) saves the cells when it
// opens and restores them cell for cell when it closes, so the screen
// under it comes back as it was, also what cannot be drawn again from the
// record (a tree's progress, a status text).
#pragma once

#include <cstddef>
#include <cstdint>

struct ScreenSnapshot {
    unsigned char bytes[24][80];        // 0: never written (shown blank)
    std::uint32_t attributes[24][80];   // packed as the screen tracking keeps them
    bool flagged[24][80];
    int flagged_count;
    int cursor_column, cursor_row;
    int attribute[3];
    bool attribute_set;
};

ScreenSnapshot save_screen();
// Writes every cell back with its attribute, the flags of the flagged
// cells, and leaves the cursor and the attribute as they were saved.
void restore_screen(const ScreenSnapshot& snapshot);

// For the screen primitives: count bytes were written at (column, row) in
// the attribute in force; a row was cleared in it.
void note_cells_written(int column, int row, const char* bytes, std::size_t count);
void note_cells_cleared(int row);
