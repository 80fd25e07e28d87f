// What the terminal shows of the program's screen, and the difference that
// takes the terminal from that to the program's grid of cells
// (screen_grid.h).
//
// sync() appends to the outgoing bytes the cell writes, cursor moves and
// attribute changes that make what the terminal shows equal to the grid,
// choosing the shortest moves and attribute changes, and nothing when
// nothing changed.  It looks only at the cells the grid marked as changed
// since the last sync, and clears the marks.
//
// Bytes that are not screen writes (BEL, OSC strings such as the palette,
// plain-console messages) take the byte path, write_bytes(), in the order
// written: what was drawn before them is sent first.
//
// Everything here is in the program's code page; the ConsoleOutput given
// turns the outgoing bytes into the terminal's encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_grid.h"

class ConsoleOutput;

class ScreenCopy {
public:
    static constexpr int columns = ScreenGrid::columns;
    static constexpr int rows = ScreenGrid::rows;
    using Cell = ScreenGrid::Cell;
    using Kind = ScreenGrid::Kind;

    // What the terminal shows: its cells, and how much of its cursor and
    // attribute is known.
    struct Shown : ScreenGrid {
        bool cursor_known = true;
        bool attr_known = true;
        bool visible_known = true;
    };

    // screen: the program's grid, whose character rule is translation's.
    ScreenCopy(ConsoleOutput& translation, ScreenGrid& screen);

    // Bytes that are not screen writes, after what was drawn before them.
    void write_bytes(const char* bytes, std::size_t count);
    // Appends the difference to the outgoing bytes; afterwards the terminal
    // shows the grid.
    void sync();
    // The bytes for the terminal (code page), not yet taken.
    std::string& outgoing() { return out_; }

    // The terminal shows something unknown (resized, resumed, another
    // program wrote to it): the next sync repaints the whole screen.
    void invalidate();
    // Plain console: until the program's screen is up, the byte path goes
    // out as written and sync() sends nothing.
    void set_plain(bool plain);
    // While held (a terminal too small for the screen), sync() sends nothing
    // and the terminal counts as unknown; the byte path still goes out.
    void set_held(bool held);

    const ScreenGrid& screen() const { return want_; }
    const Shown& shown() const { return shown_; }

private:
    // The difference.  exact: the cursor goes where the program left it
    // even when hidden (before bytes that act at the cursor).
    void sync_now(bool exact);
    void repaint_base();
    // Sends what differs in row (1-based) between columns from and to
    // (0-based, inclusive); widens written_from..written_to (0-based) to
    // the columns it wrote.
    void sync_row(int row, int from, int to, int& written_from, int& written_to);
    void emit_unit(const Cell& c);
    void move_to(int row, int column);
    void set_attr(std::uint32_t attr);
    void set_visible(bool visible);

    ConsoleOutput& translation_;
    ScreenGrid& want_;
    Shown shown_;
    bool shown_unknown_ = true;
    bool plain_ = true;
    bool held_ = false;
    std::string out_;
};
