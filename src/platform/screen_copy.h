// The terminal layer's copy of the 80 x 24 screen, and the difference that
// takes the terminal from what it shows to what the program has drawn.
//
// The program's output (code-page characters and the escape sequences of
// the screen primitives) is applied to a grid of cells: each cell holds its
// character bytes (one byte, or both bytes of a double-byte character over
// two cells), its attribute (foreground, background and the SGR flags), and
// the copy holds the cursor position, its visibility and shape.  A second
// grid holds what the terminal is known to show.  sync() appends to the
// outgoing bytes the cell writes, cursor moves and attribute changes that
// make the second grid equal to the first, choosing the shortest moves and
// attribute changes, and nothing when nothing changed.
//
// Bytes that are not screen writes (BEL, OSC strings such as the palette,
// escape sequences the copy does not know) pass through in the order
// written: what was drawn before them is sent first.  After an unknown
// sequence or a control byte that moves the cursor, the terminal's cursor
// and attribute count as unknown; an unknown SGR parameter (the extended
// colours 38 and 48) makes the whole sequence an unknown one.
//
// Everything here is in the program's code page; the ConsoleOutput given
// turns the outgoing bytes into the terminal's encoding and says how wide a
// double-byte character comes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ConsoleOutput;

class ScreenCopy {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 24;

    enum class Kind : std::uint8_t {
        single,       // one byte, one column
        wide_left,    // a double-byte character shown two columns wide
        wide_right,   // ... its right half
        narrow_pair,  // a double-byte character shown one column wide, then a space
    };
    struct Cell {
        std::uint8_t first = ' ';
        std::uint8_t second = 0;
        Kind kind = Kind::single;
        std::uint32_t attr = 0;  // see attribute packing in screen_copy.cpp
        bool operator==(const Cell& o) const
        {
            return first == o.first && second == o.second && kind == o.kind && attr == o.attr;
        }
    };

    // One side: the program's screen, or what the terminal shows.
    struct Grid {
        Cell cells[rows][columns];
        int row = 1, column = 1;      // the cursor, 1-based
        bool past_edge = false;       // a character was written in column 80
        bool cursor_known = true;
        std::uint32_t attr = 0;
        bool attr_known = true;
        bool visible = true;
        bool visible_known = true;
        int shape = 0;                // the last "\e[n q"; -1 unknown
        std::uint32_t dirty = 0;      // rows changed since the last sync (bit row-1)
        // The columns (0-based, inclusive) a changed row may differ in.
        std::uint8_t dirty_from[rows] = {};
        std::uint8_t dirty_to[rows] = {};
        // Parser state across writes: escape sequence under way (0 none,
        // 1 after ESC, 2 CSI, 3 OSC, 4 ESC inside an OSC), and a lead byte
        // waiting for its trail byte.
        int escape_state = 0;
        std::string escape;
        std::uint8_t lead = 0;
    };

    explicit ScreenCopy(ConsoleOutput& translation);

    // Applies program output.
    void write(const char* bytes, std::size_t count);
    // Appends the difference to the outgoing bytes; afterwards the terminal
    // shows the copy.
    void sync();
    // The bytes for the terminal (code page), not yet taken.
    std::string& outgoing() { return out_; }

    // The terminal shows something unknown (resized, resumed, another
    // program wrote to it): the next sync repaints the whole screen.
    void invalidate();
    // Plain console: until the program's screen is up, characters and bytes
    // that are not screen writes go out as written, the screen sequences only
    // to the copy, and sync() sends nothing.
    void set_plain(bool plain);
    // While held (a terminal too small for the screen), sync() sends nothing
    // and the terminal counts as unknown; pass-through bytes still go out.
    void set_held(bool held);

    // Program output that draws the program's screen as the copy holds it
    // over any screen: what sync() would send to a terminal showing
    // something unknown (a clear, then every cell that is not blank), with
    // every move and attribute in its absolute form, as the screen
    // primitives write them.
    std::string drawing() const;

    const Grid& screen() const { return want_; }
    const Grid& shown() const { return shown_; }

private:
    enum class Effect { none, cursor_lost, state_lost, screen_lost, line_feed };
    // Applies bytes to grid g.  On the program's side, what is not a screen
    // write goes to pass_through (and in plain mode text goes out too).
    void apply(Grid& g, const char* bytes, std::size_t count, bool program);
    void text_byte(Grid& g, std::uint8_t byte, bool program);
    void control_byte(Grid& g, std::uint8_t byte, bool program);
    void end_escape(Grid& g, bool program);
    // The escape sequence e (ESC included) has ended.
    void finish_escape(Grid& g, std::string_view e, bool program);
    // False when the sequence is not one the copy knows.
    bool apply_csi(Grid& g, std::string_view params, char final_byte);
    void put_cell(Grid& g, const Cell& c, int width);
    // Moves the cursor past a cell written width columns wide.
    static void advance(Grid& g, int width);
    // A printable ASCII byte at the cursor (put_cell of one column).
    void put_ascii(Grid& g, std::uint8_t byte);
    // A run of printable ASCII bytes at the cursor.
    void put_ascii_run(Grid& g, const char* bytes, std::size_t count);
    // Notes that row (1-based) may have changed in columns from..to
    // (0-based, clipped to the row).
    static void mark(Grid& g, int row, int from, int to);
    void blank(Grid& g, int row, int from, int to);
    void scroll_up(Grid& g);
    void pass_through(std::string_view bytes, Effect effect);

    // The difference.  exact: the cursor goes where the program left it
    // even when hidden (before bytes that act at the cursor).
    void sync_now(bool exact);
    void repaint_base();
    // Sends what differs in row (1-based) between columns from and to
    // (0-based, inclusive).
    void sync_row(int row, int from, int to);
    void emit_unit(const Cell& c);
    void move_to(int row, int column);
    void set_attr(std::uint32_t attr);
    void emit(std::string_view bytes);

    ConsoleOutput& translation_;
    Grid want_;
    Grid shown_;
    bool shown_unknown_ = true;
    bool plain_ = true;
    bool held_ = false;
    // Moves and attributes in their absolute forms only (the drawing).
    bool absolute_only_ = false;
    std::string out_;
};
