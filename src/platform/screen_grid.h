// The program's 80 x 24 screen, kept once as cells: each cell's character
// bytes (one byte, or both bytes of a double-byte character over two
// cells), its attribute (foreground, background and the SGR flags), and
// the cursor: its place, visibility and shape.  The screen primitives act
// on it directly; the flush (screen_copy.h) sends the terminal the
// difference between it and what the terminal shows.
//
// What a terminal does with the corresponding escape sequences is what
// these do to the cells: move_to is "\e[r;cH", set_sgr "\e[...m",
// clear_screen "\e[2J" (the console homes the cursor as it clears),
// clear_line "\e[2K", show_cursor "\e[?25h\e[n q", hide_cursor "\e[?25l".
// Text never passes column 80: what would is not written.
//
// Every change marks the columns of its row it may have changed (a write
// that leaves a cell as it was marks nothing), so the flush looks at those
// alone.
//
// The character rule comes from the console output (console_output.h):
// which bytes show a glyph, and whether a pair of bytes of the code page
// is one double-byte character two columns wide, one column wide (then a
// space), or two marks.  Without one (a test's screen), every byte is one
// cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ConsoleOutput;

class ScreenGrid {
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
        std::uint8_t spare = 0;  // no padding: a cell compares as one word
        std::uint32_t attr = 0;  // the attribute packing below
        constexpr Cell() = default;
        constexpr Cell(std::uint8_t f, std::uint8_t s, Kind k, std::uint32_t a) : first(f), second(s), kind(k), attr(a)
        {
        }
        bool operator==(const Cell& o) const
        {
            std::uint64_t a, b;
            std::memcpy(&a, this, sizeof a);
            std::memcpy(&b, &o, sizeof b);
            return a == b;
        }
    };
    static_assert(sizeof(Cell) == 8);

    // Attribute packing: foreground and background 0 for the terminal's
    // default, else colour + 1 (0..15, the bright ones from 8); the SGR
    // flags above them, by bit: the code that sets it and the one that
    // clears it.
    static constexpr std::uint32_t fg_mask = 0x1F;
    static constexpr int bg_shift = 5;
    static constexpr std::uint32_t bg_mask = 0x1F << bg_shift;
    static constexpr int flag_shift = 10;
    struct Flag {
        int on, off;
    };
    static constexpr Flag flags[] = {{1, 22}, {2, 22}, {3, 23}, {4, 24}, {5, 25}, {7, 27}, {8, 28}, {9, 29}};
    static constexpr int flag_count = 8;
    static std::uint32_t fg_of(std::uint32_t a) { return a & fg_mask; }
    static std::uint32_t bg_of(std::uint32_t a) { return (a & bg_mask) >> bg_shift; }
    static std::uint32_t flags_of(std::uint32_t a) { return a >> flag_shift; }

    Cell cells[rows][columns];
    int row = 1, column = 1;  // the cursor, 1-based
    bool past_edge = false;   // a character was written in column 80: text goes nowhere
    std::uint32_t attr = 0;   // the attribute in force
    bool visible = true;
    int shape = 0;            // the last shape asked for ("\e[n q")
    std::uint32_t dirty = 0;  // rows changed since the marks were cleared (bit row-1)
    // The columns (0-based, inclusive) a changed row may differ in.
    std::uint8_t dirty_from[rows] = {};
    std::uint8_t dirty_to[rows] = {};

    // Counts of the changes to each row, and the grid's own number among
    // the grids of the run: a drawing that finds the counts of its rows as
    // it left them knows that they show what it drew.
    std::uint32_t row_changes[rows] = {};
    const std::uint32_t identity = next_identity();

    // The character rule (nullptr: every byte one cell); given again after
    // the console's code page changes.
    void set_console(ConsoleOutput* console);
    // Told of every text put_text writes, where it starts (a test's record
    // of what was written when; nullptr: nobody).
    using TextObserver = void (*)(void* context, int column, int row, const char* bytes, std::size_t count);
    void observe_text(TextObserver observer, void* context)
    {
        observer_ = observer;
        observer_context_ = context;
    }

    // --- What the primitives do ---
    // The cursor to (column, row), each clamped to the screen; a column
    // past 80 stands on 80 with the next text going nowhere.
    void move_to(int column, int row);
    // The SGR codes in order (0 resets; 30-37, 90-97, 39 foreground; 40-47,
    // 100-107, 49 background; the flags).
    void set_sgr(const int* codes, int count);
    void set_attr(std::uint32_t a);
    // Characters at the cursor, cut at the right edge.  A lead byte at the
    // end waits for its trail byte in the next write; anything else first
    // shows it as '?'.
    void put_text(const char* bytes, std::size_t count);
    // Columns from the cursor to the right edge (0 past it); a lead byte
    // waiting for its trail takes one.
    int columns_left() const { return past_edge ? 0 : columns + 1 - column - (lead_ != 0 ? 1 : 0); }
    void clear_screen();
    void clear_line();
    void show_cursor(int cursor_shape);
    void hide_cursor();
    // A lead byte left waiting for its trail shows as '?' (before bytes
    // that are not screen writes, as a terminal shows it).
    void end_pair();
    // Every cell as given (a screen saved before), the changed ones marked.
    void put_cells(const Cell (&from)[rows][columns]);
    // The cursor back to a place it had (past_edge: after a write into
    // column 80).
    void place_cursor(int to_column, int to_row, bool to_past_edge);

    // --- For the flush ---
    // A cell written at the cursor, width columns wide (clipped at the
    // edge), as a terminal writes it: writing over one half of a
    // two-column character blanks the other half.
    void put_cell(const Cell& c, int width);
    void clear_marks() { dirty = 0; }
    // Marks every cell as changed.
    void mark_all();

private:
    static std::uint32_t next_identity()
    {
        static std::uint32_t count = 0;
        return ++count;
    }
    // What a byte is to the code page in use: one cell, a lead byte, or a
    // control byte that shows nothing.
    enum ByteKind : std::uint8_t { byte_cell, byte_lead, byte_control };
    const std::uint8_t* byte_kinds() { return kinds_; }
    void text_byte(std::uint8_t byte);
    // A run of one-cell bytes at the cursor; the number of bytes taken.
    std::size_t put_cell_run(const char* bytes, std::size_t count, const std::uint8_t* kinds);
    void advance(int width);
    // Notes that row (1-based) may have changed in columns from..to
    // (0-based, clipped to the row).
    void mark(int row, int from, int to);
    void blank(int row, int from, int to);

    ConsoleOutput* console_ = nullptr;
    TextObserver observer_ = nullptr;
    // The byte kinds of the console's code page (of a screen without a
    // console: every byte one cell).
    std::uint8_t kinds_[256] = {};
    void* observer_context_ = nullptr;
    std::uint8_t lead_ = 0;
};
