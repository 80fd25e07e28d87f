/*
 * Drives the option screen and its side panels with queued keys and checks what they leave in the
 * shared state cs and on the screen. Each test prepares cs, queues keys on env.plat and then
 * starts the screen, which runs until the keys are used up or the screen returns. T, B and A open
 * the term, bond and amount panels, and cs.field_column is 2 while the cursor is in one of them.
 * The cases for the main menu's term calculator draw, refresh and loop the panel directly instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/dates/date_arith.h"
#include "app/panels/term_panel.h"
#include "screen/keyboard.h"
#include "state/calculation_state.h"
#include "support/test_env.h"
#include "app/workbench/option_screen.h"
#include "app/panels/side_panel.h"
#include "app/workbench/workbench_setup.h"

namespace {

// The option screen with the example in both columns (spot 11 May 1999,
// expiry 9 August 1999 for the 90 days).
void prepare_example(TestEnv& env)
{
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
}

// Keys must be queued before this call. When they run out inside a panel the run ends there, so cs
// and the screen still show the state after the last key.
void run_screen(TestEnv& env)
{
    env.run([] { option_screen(); });
}

TEST(WorkbenchTermPanel, ATypedExpiryDateSetsTheTermAndRecalculates)
{
    TestEnv env;
    prepare_example(env);
    // T opens the panel on the expiry row, so the digits need no cursor key first. From 11 May to
    // 11 August are 20 + 30 + 31 + 11 = 92 days.
    env.plat.type("T19990811\r");
    run_screen(env);
    EXPECT_EQ(cs.option_param[0][item_term], 92.0);
    EXPECT_NEAR(cs.calc_years, 92.0 / 360.0, 1e-12);
    EXPECT_EQ(cs.extra_rows[4], date_to_serial(1999, 8, 11));
    // Still in the panel, on the expiry row.
    EXPECT_EQ(cs.field_column, 2);
    EXPECT_EQ(cs.field_item, 4);
    // A field's row is its item plus 3, so the expiry date, item 4, stands in row 7, level with
    // the term in the option column. Background 46 marks the field being edited. The forward in
    // row 4 is 100 x exp((0.05 - 0.02) x 92 / 360) = 100.7696.
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(19, 7, 11), "         92");
    EXPECT_EQ(s.text(67, 7, 11), "1999/08/11:");
    EXPECT_EQ(s.background(67, 7), 46);
    EXPECT_EQ(s.cursor_column(), 67);
    EXPECT_EQ(s.cursor_row(), 7);
    // The forward and basis rows show the new term's values.
    EXPECT_EQ(s.text(67, 4, 11), "   100.7696");
}

// 1 May lies before the start on 11 May, so the entry must change nothing: term and expiry keep
// their values in cs as well as on the screen.
TEST(WorkbenchTermPanel, AnExpiryBeforeTheStartKeepsTheOldDate)
{
    TestEnv env;
    prepare_example(env);
    env.plat.type("T19990501\r");
    run_screen(env);
    EXPECT_EQ(cs.option_param[0][item_term], 90.0);
    EXPECT_EQ(cs.extra_rows[4], date_to_serial(1999, 8, 9));
    EXPECT_EQ(env.screen().text(67, 7, 11), "1999/08/09:");
    EXPECT_EQ(env.bells(), 1);  // the refused date rings the bell
}

// The typed 80 is cut to 50, and cs.ITR, the panel's row value and the screen must agree on it, or
// the count shown would not be the one behind the tree's call.
TEST(WorkbenchTermPanel, IterationCountRunsTheTreeWithAtMostFiftySteps)
{
    TestEnv env;
    prepare_example(env);
    env.plat.type("T");
    env.plat.press(key_down);
    env.plat.type("80\r");
    run_screen(env);
    EXPECT_EQ(cs.ITR, 50);
    EXPECT_EQ(cs.extra_rows[5], 50.0);
    EXPECT_NEAR(cs.tree.call, 4.34675, 1e-5);
    EXPECT_EQ(env.screen().text(67, 8, 11), "         50");
}

// On the option screen the rows form a ring from 0 to 5, entered at 4: one down gives 5, a second
// wraps to 0, and five ups pass 3, 2, 1 and 0 to reach 5. Enter without digits keeps the row. From
// the menu the ring is just 3 and 4, so up and down both lead from 4 to 3.
TEST(WorkbenchTermPanel, UpAndDownReachAllRowsOnTheOptionScreenAndOnlyTheDatesFromTheMenu)
{
    struct Case {
        std::vector<int> keys;
        int item;
    } cases[] = {
        {{key_down}, 5}, {{key_down, key_enter}, 0}, {{key_up, key_up, key_up, key_up, key_up}, 5},
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_example(env);
        env.plat.type("t");
        for (int key : c.keys) env.plat.press(key);
        run_screen(env);
        EXPECT_EQ(cs.field_item, c.item);
        EXPECT_EQ(cs.cursor_y, c.item + 3);
        EXPECT_EQ(cs.cursor_x, 67);
    }

    // Term calculator of the main menu: rows 3 and 4 only.
    const std::vector<int> menu_keys[] = {{}, {key_down}, {key_down, key_down}, {key_up}};
    const int menu_items[] = {4, 3, 4, 3};
    for (int i = 0; i < 4; ++i) {
        TestEnv env;
        prepare_workbench(env);
        cs.from_main_menu = 1;
        cs.option_screen_active = 0;
        cs.field_item = 8;
        for (int key : menu_keys[i]) env.plat.press(key);
        env.run([] {
            draw_term_panel();
            refresh_term_panel();
            side_panel_loop();
        });
        EXPECT_EQ(cs.field_item, menu_items[i]) << i;
    }
}

// The q makes side_panel_loop return, so env.run gives false; it gives true when the keys run out
// first. The panel uses the menu's field and cursor variables for its own rows, so leaving has to
// put the old values back.
TEST(WorkbenchTermPanel, MenuTermCalculatorShowsTheTermLineAndRestoresTheMenuField)
{
    TestEnv env;
    prepare_workbench(env);
    cs.from_main_menu = 1;
    cs.option_screen_active = 0;
    cs.field_item = 8;
    cs.cursor_x = 50;
    cs.cursor_y = 11;
    env.plat.type("19990811\rq");
    EXPECT_FALSE(env.run([] {
        draw_term_panel();
        refresh_term_panel();
        side_panel_loop();
    }));
    EXPECT_EQ(cs.calc_term_days, 92.0);
    EXPECT_EQ(env.screen().text(49, 9, 31), " Term ( Days ) =           92  ");
    EXPECT_EQ(cs.field_item, 8);
    EXPECT_EQ(cs.cursor_x, 50);
    EXPECT_EQ(cs.cursor_y, 11);
    EXPECT_EQ(cs.field_column, 0);
}

// A start date the term panel refuses (not before the expiry date) changes
// nothing: neither the start row nor the value date the tenor table and the
// calendars start from.
TEST(WorkbenchTermPanel, ARefusedStartDateLeavesTheValueDate)
{
    for (int from_menu = 0; from_menu < 2; ++from_menu) {
        TestEnv env;
        prepare_example(env);
        double start = 0.0;
        if (from_menu != 0) {
            cs.from_main_menu = 1;
            cs.option_screen_active = 0;
            env.plat.press(key_up);
            env.plat.type("20000103\rq");
            EXPECT_FALSE(env.run([&start] {
                draw_term_panel();
                refresh_term_panel();
                // Read after the refresh, which sets the start to the spot date in the menu; a
                // value taken earlier might not be the one the refused entry has to leave.
                start = cs.extra_rows[3];
                side_panel_loop();
            }));
        } else {
            env.plat.type("T");
            env.plat.press(key_up);
            env.plat.type("20000103\r");
            run_screen(env);
            start = date_to_serial(1999, 5, 11);
        }
        EXPECT_EQ(cs.value_year, 1999) << from_menu;
        EXPECT_EQ(cs.value_month, 5) << from_menu;
        EXPECT_EQ(cs.value_day, 11) << from_menu;
        EXPECT_EQ(cs.extra_rows[3], start) << from_menu;
        EXPECT_EQ(env.screen().text(67, 6, 11), "1999/05/11:") << from_menu;
    }
}

// The first loop's keys leave the panel, T among them although it also opens it, and must return
// to the field left behind, here the Sub strike at column 34, row 3. The second loop's keys stay
// in the panel: A and B open other panels only from the option table, so here they just bring up
// the panel help.
TEST(SidePanelLoop, LeaveKeysReturnToTheOptionFieldAndOtherKeysShowThePanelHelp)
{
    for (int key : std::vector<int>{key_left, key_esc, key_esc_char, key_f10, 'Q', 'q', 'T', 't'}) {
        TestEnv env;
        prepare_example(env);
        env.plat.press(key_right);  // Sub column, strike
        env.plat.type("T");
        env.plat.press(key);
        run_screen(env);
        EXPECT_EQ(cs.field_column, 1) << key;
        EXPECT_EQ(cs.cursor_x, 34);
        EXPECT_EQ(cs.cursor_y, 3);
        EXPECT_EQ(env.screen().background(34, 3), 46);
    }
    for (int key : std::vector<int>{key_right, 'A', 'b', 'x', key_f1}) {
        TestEnv env;
        prepare_example(env);
        env.plat.type("T");
        env.plat.press(key);
        run_screen(env);
        EXPECT_EQ(cs.field_column, 2) << key;
        EXPECT_EQ(cs.help_mode, 2);
        EXPECT_EQ(env.screen().text(57, 14, 23), " (Q)uit to Prev.Screen]");
    }
}

// The three runs share one environment, so cs.help_mode carries over: ? sets 2, h clears it to 0,
// ? sets 2 again. After q the mode stays 2, but the option table's help line is shown, from column
// 2.
TEST(SidePanelLoop, HelpKeysToggleThePanelHelpAndLeavingShowsTheOptionHelpKeepingThePanelMode)
{
    TestEnv env;
    prepare_example(env);
    env.plat.type("T?");
    run_screen(env);
    EXPECT_EQ(cs.help_mode, 2);
    env.plat.type("Th");
    run_screen(env);
    EXPECT_EQ(cs.help_mode, 0);
    env.plat.type("T?q");
    run_screen(env);
    EXPECT_EQ(cs.help_mode, 2);
    EXPECT_EQ(env.screen().text(2, 14, 24), "[ (A)mount (B)ond (D)isp");
}

// A bond with coupon 3 %, settlement 15 April 2000, maturity 20 March 2005.
void set_bond()
{
    // bond_rows follows the screen rows: 0 price, 1 simple yield, 2 coupon, 3 settlement, 4
    // maturity. The first two are not set here, as the panel opens with a price of 100 and derives
    // the yield from it.
    cs.bond_rows[2] = 3.0;
    cs.bond_rows[3] = date_to_serial(2000, 4, 15);
    cs.bond_rows[4] = date_to_serial(2005, 3, 20);
}

// The accepted price overwrites strike and underlying and reprices the option, so the premium is
// compared with the engine's new result. After q the cursor is on the underlying, item 1 in row 4,
// not on the strike where B was pressed.
TEST(WorkbenchBondPanel, ATypedPriceBecomesStrikeAndUnderlyingAndTheCursorGoesToTheUnderlying)
{
    TestEnv env;
    prepare_example(env);
    set_bond();
    env.plat.type("B");
    env.plat.press(key_up);  // the price
    env.plat.type("101.5\rq");
    run_screen(env);
    EXPECT_EQ(cs.side_panel, side_panel_bond);
    EXPECT_EQ(cs.bond_rows[0], 101.5);
    EXPECT_EQ(cs.option_param[0][item_strike], 101.5);
    EXPECT_EQ(cs.option_param[0][item_underlying], 101.5);
    EXPECT_NEAR(cs.option_param[0][item_premium], cs.engine_results.price_call, 1e-12);
    EXPECT_EQ(cs.field_column, 0);
    EXPECT_EQ(cs.field_item, 1);
    EXPECT_EQ(cs.cursor_y, 4);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(48, 2, 21), "+-[ Bond Price Calc ]");
    EXPECT_EQ(s.text(19, 3, 11), "   101.5000");
    EXPECT_EQ(s.background(19, 4), 46);
    EXPECT_EQ(s.text(67, 3, 11), "101.5000000");
}

// 'I' over the amount or the bond panel shows the term panel first and the
// tree's values there, instead of writing its lines over the other panel.
TEST(WorkbenchTree, OverAnotherSidePanelTheTermPanelShowsTheTreesValues)
{
    for (const char* panel : {"B", "A"}) {
        TestEnv env;
        prepare_example(env);
        set_bond();
        env.plat.type(std::string(panel) + "qI");
        run_screen(env);
        EXPECT_EQ(cs.side_panel, side_panel_term) << panel;
        EXPECT_EQ(cs.field_column, 0) << panel;  // the cursor stays in the option table
        ScreenModel s = env.screen();
        EXPECT_EQ(s.plain(48, 2, 26), "+-[ Term/Basis Calc /360 ]") << panel;
        EXPECT_EQ(s.text(49, 8, 31), " CRRbin Done ! =   (Itr)   50  ") << panel;
        EXPECT_EQ(s.text(49, 9, 18), " Binominal     =  ") << panel;
        EXPECT_EQ(s.text(65, 9, 6), "  4.34") << panel;
        EXPECT_EQ(s.text(72, 9, 6), "  3.66") << panel;
        EXPECT_EQ(s.text(49, 6, 31), " Start   Date  =  1999/05/11:  ") << panel;
    }
}

// 999.9 is still taken, while 1000 leaves the opening price of 100; the bell check below uses that
// 100 as the sign of a refusal.
TEST(WorkbenchBondPanel, PricesAbove999Point9AreRefused)
{
    struct Case {
        const char* typed;
        double price;
    } cases[] = {{"1000\r", 100.0}, {"999.9\r", 999.9}};
    for (const auto& c : cases) {
        TestEnv env;
        prepare_example(env);
        set_bond();
        env.plat.type("B");
        env.plat.press(key_up);
        env.plat.type(c.typed);
        run_screen(env);
        EXPECT_EQ(cs.bond_rows[0], c.price) << c.typed;
        EXPECT_EQ(cs.option_param[0][item_strike], c.price);
        EXPECT_EQ(env.bells(), c.price == 100.0 ? 1 : 0) << c.typed;
    }
}

// Worked for -0.1: (100 + 14.7863) / (100 - 0.4929) x 100 = 115.35486, cut to 115.354 where
// rounding would give 115.355. The 4.928767 years are 1799 / 365, one day less than the 1800
// calendar days, which include 29 February 2004.
TEST(WorkbenchBondPanel, ANegativeSimpleYieldGivesItsPrice)
{
    // Coupon 3 %, 4.928767 years to maturity: the price is
    // (100 + 3 x 4.928767) / (100 + y x 4.928767) x 100, cut to 3 decimals.
    struct Case {
        const char* typed;
        double yield;
        double price;
        const char* shown_yield;
        const char* shown_price;
        // A bell need not mean a refused entry: the / in the third case rings, yet -1 is taken.
        int bells;
    } cases[] = {
        {"-0.1\r", -0.1, 115.354, "   -0.10000", "115.3540000", 0},
        {"-.5\r", -0.5, 117.686, "   -0.50000", "117.6860000", 0},
        {"-1/\r", -1.0, 120.737, "   -1.00000", "120.7370000", 1},  // no fraction of a negative text
        // -20.3 x 4.928767 is below -100: no price; the yield stays as the
        // price of 100 gave it (3 %), and the bell rings.
        {"-20.3\r", 3.0, 100.0, "    3.00000", "100.0000000", 1},
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_example(env);
        set_bond();
        env.plat.type(std::string("B") + c.typed);  // the panel starts on the simple yield
        run_screen(env);
        EXPECT_EQ(cs.bond_rows[1], c.yield) << c.typed;
        EXPECT_EQ(cs.bond_rows[0], c.price) << c.typed;
        EXPECT_EQ(cs.option_param[0][item_strike], c.price) << c.typed;
        ScreenModel s = env.screen();
        EXPECT_EQ(s.text(67, 4, 11), c.shown_yield) << c.typed;
        EXPECT_EQ(s.text(67, 3, 11), c.shown_price) << c.typed;
        EXPECT_EQ(env.bells(), c.bells) << c.typed;
    }
}

TEST(SidePanelLoop, AMinusWhereNoneIsAllowedRingsTheBellAndShowsThePanelHelp)
{
    struct Case {
        const char* panel;
        int downs;  // from the panel's first field
        const char* field;
    } cases[] = {
        {"B", 1, "coupon rate"}, {"B", 2, "settlement date"}, {"B", 4, "bond price"},
        {"A", 0, "volume"},      {"T", 1, "iteration count"}, {"T", 0, "expiry date"},
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_example(env);
        set_bond();
        env.plat.type(c.panel);
        // The bond panel starts on row 1, so four downs pass 2, 3 and 4 and wrap to the price in
        // row 0.
        for (int i = 0; i < c.downs; ++i) env.plat.press(key_down);
        env.plat.type("-");
        run_screen(env);
        EXPECT_EQ(env.bells(), 1) << c.field;
        EXPECT_EQ(cs.help_mode, 2) << c.field;
        EXPECT_EQ(env.screen().plain(57, 14, 23), " (Q)uit to Prev.Screen]") << c.field;
        EXPECT_EQ(cs.field_column, 2) << c.field;  // still in the panel, nothing typed
    }
}

TEST(WorkbenchBondPanel, StartsOnTheYieldAndReachesTheFiveRows)
{
    TestEnv env;
    prepare_example(env);
    set_bond();
    env.plat.type("B");
    for (int i = 0; i < 4; ++i) env.plat.press(key_down);
    run_screen(env);
    EXPECT_EQ(cs.field_item, 0);  // 1 -> 2 -> 3 -> 4 -> 0
    EXPECT_EQ(cs.cursor_x, 67);
    EXPECT_EQ(cs.bond_rows[0], 100.0);  // opened at 100
}

// The premium lies just under 4.34 and is cut, not rounded, to 4.33. The amount is worked out from
// the cut value: 4.33 x 10 = 43.3. Values in this panel start at column 65 and are 15 wide.
TEST(WorkbenchAmountPanel, OpensWithTheCutPremiumAndRecalculatesOnEntry)
{
    TestEnv env;
    prepare_example(env);
    env.plat.type("A10\r");
    run_screen(env);
    EXPECT_EQ(cs.side_panel, side_panel_amount);
    EXPECT_EQ(cs.amount_values[0], 4.33);
    EXPECT_EQ(cs.amount_values[1], 10.0);
    EXPECT_NEAR(cs.amount_values[3], 43.3, 1e-9);
    EXPECT_EQ(cs.field_item, 1);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(48, 2, 21), "+-[ Amount/Fee Calc ]");
    EXPECT_EQ(s.text(65, 3, 15), "      4.3300000");
    EXPECT_EQ(s.text(65, 4, 15), "             10");
    EXPECT_EQ(s.background(65, 4), 46);
    EXPECT_EQ(s.cursor_column(), 65);
    EXPECT_EQ(s.cursor_row(), 4);
}

// No Enter follows, so the run ends in the middle of the entry, with the digits and the cleared
// cells still on the screen.
TEST(WorkbenchAmountPanel, AWideEntryClearsFifteenColumns)
{
    TestEnv env;
    prepare_example(env);
    env.plat.type("A12345678");
    run_screen(env);
    EXPECT_EQ(env.screen().text(65, 4, 15), "12345678       ");
}

// From the strike one up wraps to the premium, where the 5 is entered. The expected value repeats
// the panel's cut to hundredths: a premium just under 5 gives floor(499.99...) / 100 = 4.99.
TEST(WorkbenchAmountPanel, ANewPremiumRedrawsAnOpenPanel)
{
    TestEnv env;
    prepare_example(env);
    env.plat.type("Aq");
    env.plat.press(key_up);
    env.plat.type("5\rA");
    run_screen(env);
    // The premium found for the typed 5 is a hair below it; cut to 4.99.
    EXPECT_EQ(cs.amount_values[0], std::floor(cs.option_param[0][item_premium] * 100.0) / 100.0);
    EXPECT_EQ(cs.amount_values[0], 4.99);
    EXPECT_EQ(env.screen().text(65, 3, 15), "      4.9900000");
}

// R pressed while the bond panel is shown brings the term panel back, and T then enters it on the
// expiry row.
TEST(SidePanelLoop, ReverseAfterTheBondPanelMakesTheTermPanelActiveAgain)
{
    TestEnv env;
    prepare_example(env);
    set_bond();
    env.plat.type("BqRT");
    run_screen(env);
    EXPECT_EQ(cs.side_panel, side_panel_term);
    EXPECT_EQ(cs.field_item, 4);  // the term panel's expiry row
    EXPECT_EQ(env.screen().plain(48, 2, 26), "+-[ Term/Basis Calc /360 ]");
}

}  // namespace
