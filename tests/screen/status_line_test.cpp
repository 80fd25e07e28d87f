/*
 * Checks what show_calc_status draws for a calculation's outcome: the message in row 10, the state
 * in the key bar slot of row 24 and, when they are pending, the two binomial rows. The flags in cs
 * decide which of these appear, so each test sets them before the call.
 */
#include <gtest/gtest.h>

#include "screen/status_line.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

TEST(StatusLine, FailureDoneAndFeeMessagesWithTheirKeyBarSlots)
{
    TestEnv env;
    cs.binomial_pending = 0;
    cs.calc_column = 1;
    show_calc_status(status_failed);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(49, 10, 31), "[(Sub ) Could not calculate ! ]");
    EXPECT_EQ(s.background(49, 10), 45);
    EXPECT_EQ(s.plain(66, 24, 11), "Sub   Dont ");
    EXPECT_EQ(s.background(72, 24), 45);

    // Done writes 31 dashes over the failure message, which closes the frame line again, and turns
    // the slot from colour 45 to 46.
    show_calc_status(status_done);
    s = env.screen();
    EXPECT_EQ(s.plain(49, 10, 31), std::string(31, '-'));
    EXPECT_EQ(s.plain(66, 24, 11), "Sub   Done ");
    EXPECT_EQ(s.background(72, 24), 46);

    show_calc_status(status_fee_data_missing);
    EXPECT_EQ(env.screen().plain(49, 10, 30), "[ Could not find Fee/Tax Data]");
}

TEST(StatusLine, PendingBinomialRowsAreRedrawnOnceOverTheTermPanelOnly)
{
    TestEnv env;
    build_labels(1);
    init_field_formats();
    cs.ITR = 25;
    cs.extra_rows[6] = 4.5;
    // With another panel shown the rows must not be drawn, and the pending flag has to stay 1 so
    // that a later call can still draw them.
    cs.side_panel = side_panel_amount;
    show_calc_status(status_fee_data_missing);
    EXPECT_EQ(env.screen().plain(49, 8, 10), "          ");
    EXPECT_EQ(cs.binomial_pending, 1);

    // Now the term panel is up: the same flag lets the rows through once and drops to 0.
    cs.side_panel = side_panel_term;
    show_calc_status(status_done);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(49, 8, 31), " Iteration     =           25  ");
    EXPECT_EQ(s.plain(49, 9, 31), " Binominal     =         4.50  ");
    EXPECT_EQ(cs.binomial_pending, 0);
}

TEST(StatusLine, PalmtopHasNoKeyBarSlots)
{
    TestEnv env;
    cs.hp_palmtop = 2;
    show_calc_status(status_failed);
    EXPECT_EQ(env.screen().plain(66, 24, 10), "          ");
}

}  // namespace
