// The screen primitives drawn into the grid of cells against the escape
// text they stand for, applied to the screen model: random sequences of
// primitives, every cell and the cursor compared.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "screen/screen.h"
#include "state/calculation_state.h"
#include "support/escape_text.h"
#include "support/screen_model.h"
#include "support/test_env.h"

namespace {

// Makes random drawing steps from a seed and applies each one twice, to the program's grid and to
// an escape text. The test shares the same generator through pick, so one more or one fewer draw
// anywhere shifts the rest of a seed's sequence.
class Primitives {
public:
    explicit Primitives(unsigned seed) : random_(seed) {}

    // Both bounds are included, so a table of eight entries is indexed with pick(0, 7).
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // One primitive both ways: into the grid, and as escape text.
    void step(EscapeWriter& text)
    {
        // One draw from 0 to 99 picks the primitive, and the width of each range is its weight: 25
        // in 100 for cursor moves, 2 for clearing the screen, 40 for text. Clearing is kept rare
        // because it wipes out what the earlier steps have built up.
        const int what = pick(0, 99);
        if (what < 25) {
            // One move in four lands in columns 70 to 81, so that texts often run into the right
            // edge. Column 81 lies one past the screen and tests how such a position is treated.
            const int column = pick(0, 3) == 0 ? pick(70, 81) : pick(1, 80);
            const int row = pick(1, 24);
            move_cursor(column, row);
            text.move_cursor(column, row);
        } else if (what < 40) {
            static const int backgrounds[] = {37, 41, 42, 43, 44, 45, 46, 47};
            const int background = backgrounds[pick(0, 7)];
            set_attributes(0, 30, background);
            text.set_attributes(0, 30, background);
        } else if (what < 42) {
            clear_screen();
            text.clear_screen();
        } else if (what < 46) {
            clear_line();
            text.clear_line();
        } else if (what < 48) {
            reset_attributes();
            text.reset_attributes();
        } else if (what < 52) {
            cursor_on();
            text.cursor_on();
        } else if (what < 55) {
            cursor_off();
            text.cursor_off();
        } else if (what < 60) {
            const int n = pick(0, 12);
            put_spaces(n);
            // The text side gets the blanks as ordinary characters. A count of 0 gives an empty
            // string and must change nothing on either side.
            text.put_text(std::string(static_cast<std::size_t>(n), ' '));
        } else {
            std::string t;
            // One text in five may be up to 40 long, the others up to 8. The long ones cross the
            // right edge more often.
            const int length = pick(1, pick(0, 4) == 0 ? 40 : 8);
            for (int i = 0; i < length; ++i) {
                // Of ten characters about seven are printable ASCII, one is a control code from
                // the table and two are single bytes from 0xA1 to 0xDF.
                const int kind = pick(0, 9);
                if (kind < 7) {
                    t.push_back(static_cast<char>(pick(0x20, 0x7E)));
                } else if (kind < 8) {
                    static const char box[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x10, 0x15, 0x16, 0x17, 0x19};
                    // The upper bound 10 belongs to the 11 entries of the table and has to change
                    // with it.
                    t.push_back(box[pick(0, 10)]);
                } else {
                    t.push_back(static_cast<char>(pick(0xA1, 0xDF)));
                }
            }
            put_text(t);
            text.put_text(t);
        }
    }

private:
    std::mt19937 random_;
};

// Describes the first difference found, going row by row from the top left, and returns an empty
// string when both screens agree. Cells come before the cursor, since a wrong cell tells more
// about the step that failed.
std::string difference(const ScreenModel& cells, const ScreenModel& text)
{
    std::ostringstream d;
    for (int r = 1; r <= ScreenModel::rows; ++r) {
        for (int c = 1; c <= ScreenModel::columns; ++c) {
            const ScreenModel::Cell& a = cells.cell(c, r);
            const ScreenModel::Cell& b = text.cell(c, r);
            if (a.byte != b.byte || a.foreground != b.foreground || a.background != b.background) {
                // The byte is printed as a number, because control codes and bytes above ASCII
                // would garble the message.
                d << "cell " << c << "," << r << ": " << int(a.byte) << " " << a.foreground << "/" << a.background
                  << " against " << int(b.byte) << " " << b.foreground << "/" << b.background;
                return d.str();
            }
        }
    }
    // After a write into column 80 the model's cursor counts on past it; a
    // terminal's stands on column 80, as the grid's does.
    const int text_column = text.cursor_column() > ScreenModel::columns ? ScreenModel::columns : text.cursor_column();
    if (cells.cursor_column() != text_column || cells.cursor_row() != text.cursor_row()) {
        d << "cursor " << cells.cursor_column() << "," << cells.cursor_row() << " against " << text_column << ","
          << text.cursor_row();
        return d.str();
    }
    if (cells.cursor_visible() != text.cursor_visible()) return "cursor visibility";
    if (cells.cursor_shape() != text.cursor_shape()) return "cursor shape";
    return "";
}

// Runs 200 seeds of 150 steps and compares after about one step in ten. A failure names seed and
// step, and the same seed repeats the sequence with the same standard library.
TEST(Cells, RandomPrimitivesDrawWhatTheirEscapeTextShows)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // Grid and escape text are both new for each seed, so a failing seed does not depend on
        // the ones before it.
        TestEnv env;
        EscapeWriter text;
        // Both start from a cleared screen in the terminal's colours.
        clear_screen();
        text.clear_screen();
        Primitives primitives(seed);
        for (int step = 0; step < 150; ++step) {
            primitives.step(text);
            // This draw comes from the same generator as the steps, so the points of comparison
            // are repeated with the seed as well.
            if (primitives.pick(0, 9) != 0) continue;
            // The escape text grows from the start of the seed, so it is replayed in full into a
            // new model. Feeding it to a model that had already seen part of it would apply that
            // part twice.
            ScreenModel model(false);
            model.feed(text.out);
            ASSERT_EQ(difference(env.screen(), model), "") << "seed " << seed << " step " << step << "\n"
                                                            << env.screen().dump() << "--\n" << model.dump();
        }
    }
}

}  // namespace
