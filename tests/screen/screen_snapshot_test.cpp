#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "screen/screen_snapshot.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// A screen of texts in three attributes, one flagged, double-byte bytes and
// a cleared line in colour: restored cell for cell over whatever was drawn
// since, with the flags, the cursor and the attribute in force.
TEST(ScreenSnapshot, RestorePutsBackEveryCellTheFlagsTheCursorAndTheAttribute)
{
    TestEnv env;
    cs.COL = 1;
    normal_attr();
    clear_screen();
    move_cursor(1, 1);
    put_text("title");
    highlight_attr();
    move_cursor(76, 1);
    put_text("note!");  // up to column 80
    set_colour(colour_green);
    move_cursor(1, 24);
    clear_line();
    put_text("\x93\xfa\x96\x7b");  // two double-byte characters (CP932)
    normal_attr();
    move_cursor(10, 12);
    begin_flagged_output();
    put_text("2031/01/01");
    end_flagged_output();
    move_cursor(20, 13);
    const ScreenModel before = env.screen();
    const ScreenPlace place_before = screen_place();
    const ScreenSnapshot saved = save_screen();
    ASSERT_TRUE(flagged_cells_shown());

    set_colour(colour_red);
    clear_screen();
    move_cursor(5, 12);
    put_text("something else over the flagged date");
    EXPECT_FALSE(flagged_cells_shown());
    restore_screen(saved);

    const ScreenModel after = env.screen();
    EXPECT_EQ(cell_difference(before, after), "");
    EXPECT_TRUE(flagged_cells_shown());
    EXPECT_EQ(screen_place().column, 20);
    EXPECT_EQ(screen_place().row, 13);
    EXPECT_EQ(screen_place().attributes, place_before.attributes);  // black on white
    // What is written next lands where it would have before the save.
    put_text("x");
    EXPECT_EQ(env.screen().text(20, 13, 1), "x");
    EXPECT_EQ(env.screen().background(20, 13), 47);
}

}  // namespace
