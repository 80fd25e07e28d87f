#include <gtest/gtest.h>

#include "app/fields/current_field.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

// The current field's moves between rows and between the option columns,
// and the highlight that follows it.

namespace {

TEST(FieldMoves, UpAndDownWrapAndTheHighlightFollows)
{
    TestEnv env;
    init_field_formats();
    cs.COL = 1;
    cs.cursor_x = 19;
    cs.cursor_y = 3;
    field_up(0, 6);
    EXPECT_EQ(cs.field_item, 6);
    EXPECT_EQ(cs.cursor_y, 9);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.background(19, 3), 47);
    EXPECT_EQ(s.background(19, 9), 46);
    EXPECT_EQ(s.cursor_column(), 19);
    EXPECT_EQ(s.cursor_row(), 9);
    field_down(0, 6);
    EXPECT_EQ(cs.field_item, 0);
    EXPECT_EQ(cs.cursor_y, 3);
    field_down(0, 6);
    EXPECT_EQ(cs.field_item, 1);
    // A range that does not start at 0 (the term panel's two date rows).
    cs.field_item = 4;
    cs.cursor_y = 7;
    field_down(3, 1);
    EXPECT_EQ(cs.field_item, 3);
    EXPECT_EQ(cs.cursor_y, 6);
    field_up(3, 1);
    EXPECT_EQ(cs.field_item, 4);
}

TEST(FieldMoves, SwitchAlternatesTheColumnsAndTheCalculatedColumn)
{
    TestEnv env;
    init_field_formats();
    cs.COL = 1;
    cs.cursor_x = 19;
    cs.cursor_y = 5;
    cs.field_item = 2;
    field_switch();
    EXPECT_EQ(cs.cursor_x, 34);
    EXPECT_EQ(cs.field_column, 1);
    EXPECT_EQ(cs.calc_column, 1);
    EXPECT_EQ(cs.field_item, 2);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.background(34, 5), 46);
    EXPECT_EQ(s.background(19, 5), 47);
    field_switch();
    EXPECT_EQ(cs.cursor_x, 19);
    EXPECT_EQ(cs.calc_column, 0);
}

}  // namespace
