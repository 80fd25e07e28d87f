// Screen primitives: every byte the program shows goes through these.
// Coordinates are 1-based (column, row) on the 80 x 24 screen.  Texts are
// code-page bytes, one byte per screen column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Indexes of cs.box_chars.
enum BoxChar {
    box_vertical = 0,
    box_horizontal = 1,
    box_top_left = 2,
    box_top_tee = 3,
    box_top_right = 4,
    box_left_tee = 5,
    box_cross = 6,
    box_right_tee = 7,
    box_bottom_left = 8,
    box_bottom_tee = 9,
    box_bottom_right = 10,
};

// Backgrounds of set_colour (black text on them).
enum Colour {
    colour_red = 41,
    colour_green = 42,    // the key bar
    colour_yellow = 43,
    colour_blue = 44,     // the key bar's gaps
    colour_magenta = 45,  // warnings and the quit question
    colour_cyan = 46,     // the highlight: the current field
    colour_white = 47,    // normal text in the black-on-white scheme
};

// Text output never passes column 80: what would is not written, as a
// screen line ends there.

// Primitives of the grid of cells, each the change its escape sequence
// makes on a terminal.
void move_cursor(int column, int row);       // "\e[%d;%dH", row first
void set_attributes(int a, int b, int c);    // "\e[%d;%d;%dm"
void set_colour(int background);             // black text on a Colour
void highlight_attr();                       // black on cyan
void normal_attr();                          // by COL: black on white, or white on black
void reset_attributes();                     // "\e[m"
void clear_screen();                         // "\e[2J"
void clear_line();                           // "\e[2K"

// The terminal's bell (BEL), its own choice of a beep or a flash: the sign
// that an entry refused a key or a value.  Not a screen write: the cursor
// and the screen stay as they are.
void ring_bell();

// Cursor shape and visibility, and the background palette.
void cursor_on();
void cursor_off();
void set_background_palette(int value);

// Character primitives.
void put_char(char c);
void put_text(std::string_view text);        // the bytes as they are
void put_box_char(int index);
void put_horizontals(int n);
void put_spaces(int n);
void draw_box(int x1, int y1, int x2, int y2);
void draw_box_open(int x1, int y1, int x2, int y2);  // no bottom-right corner on a palmtop
void print_padded(std::string_view text, int width);  // exactly width bytes
void print_key_label(std::string_view text, int slot, int row);
// Right-aligned with thousands commas; decimals 0 to 6, further digits cut.
// A value wider than the field grows it to the right while it stays on the
// screen; one that would pass column 80, or does not fit 29 characters (an
// infinity, NaN), shows as width asterisks: "out of range".
void print_grouped(double value, int width, int decimals);
// One number with a printf format of a fixed-width field ("%12.6lf"); a
// text wider than width grows as printf grows it while it ends at or before
// column 80, and shows as width asterisks where it would pass it.  Minus
// zero shows as 0; any value below zero keeps its minus sign, also where
// its shown digits are all zero (in print_grouped too).
void print_number(const char* format, double value, int width);
// printf-style output at the cursor.
void print_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- What the primitives know of the screen they wrote ---

// Cells written between begin_flagged_output and end_flagged_output (the
// pairs nest) carry a flag until something else is written over them or
// they are cleared.  The date displays flag the dates that lie past the
// holiday list's reach, so the corner note can say that one is on the
// screen.
void begin_flagged_output();
void end_flagged_output();
bool flagged_cells_shown();  // true while a flagged cell is on the screen

// The cursor (column 81 after a write into column 80) and the attribute
// in force.
struct ScreenPlace {
    int column;
    int row;
    std::uint32_t attributes;  // as the grid packs them
};
ScreenPlace screen_place();
// Sets the attribute and moves the cursor back to a saved place.
void restore_screen_place(const ScreenPlace& place);

// A drawing kept: a screen may skip drawing again what it drew with the
// same inputs while nothing has changed the rows it covers since.
struct KeptDrawing {
    std::string inputs;     // the bytes of the drawing's inputs
    std::uint32_t rows = 0;  // the rows it covers (bit row-1)
    std::uint32_t grid = 0;  // the grid it was drawn on
    std::uint32_t row_changes[24] = {};
    ScreenPlace after{};     // the cursor and attribute it left
};
// The bit of a row in KeptDrawing::rows.
constexpr std::uint32_t screen_row_bit(int row)
{
    return 1u << (row - 1);
}
// True when the drawing with these inputs is on the screen as it was drawn;
// the cursor and the attribute are then put as the drawing left them, and
// it need not be drawn.
bool drawing_shown(const KeptDrawing& drawing, std::string_view inputs);
// Notes that the drawing with these inputs was just drawn over the rows
// given (bits as screen_row_bit).
void keep_drawing(KeptDrawing& drawing, std::string_view inputs, std::uint32_t rows);
// Draws with draw() over the rows given unless the drawing with these
// inputs is still shown; keeps it when drawn.
template <typename Draw>
void draw_unless_shown(KeptDrawing& drawing, std::string_view inputs, std::uint32_t rows, Draw&& draw)
{
    if (drawing_shown(drawing, inputs)) return;
    draw();
    keep_drawing(drawing, inputs, rows);
}
