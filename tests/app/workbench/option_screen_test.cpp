/*
 * Runs the option screen on scripted keys and checks what it draws and what it leaves in cs. A
 * test usually prepares the workbench, fills the Main and Sub columns directly or by typing,
 * queues keys on the scripted platform and runs the screen until the script is used up. It then
 * rebuilds the screen from the captured output and reads the fields of cs. Since cs outlives a
 * run, a second run in the same test starts from the inputs and switches the first one left, with
 * the cursor back on the Main strike. The keys must be queued before the run that is to read them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "app/main_menu.h"
#include "engine/pricing/numerics.h"
#include "state/calculation_state.h"
#include "support/test_env.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_screen.h"
#include "app/workbench/workbench_setup.h"

namespace {

// Types the example into the Main column field by field, as a user does.
void type_example(ScriptedPlatform& plat)
{
    // In row order: strike, underlying, the two rates in percent, the term in days and the
    // volatility in percent. The premium row is left to the calculation.
    const char* values[] = {"100\r", "100\r", "5\r", "2\r", "90\r", "20\r"};
    for (int i = 0; i < 6; ++i) {
        // Enter after a typed value ends the entry without moving, so a Down is needed between
        // fields. The script must begin on the strike.
        if (i > 0) plat.press(key_down);
        plat.type(values[i]);
    }
}

// Plays the queued keys through option_screen. The result of env.run is dropped because these
// scripts end by running out of keys; the quit tests call env.run themselves to check it.
void run_screen(TestEnv& env)
{
    env.run([] { option_screen(); });
}

// Reference value of a call on a forward, worked out apart from the pricing routines. Both t and
// sigma must be above 0, because v is a divisor. For the forward of the example ln(f / k) is
// 0.0075 and the variance term 0.005, so d1 is 0.0125 / 0.1 = 0.125, the same as on the spot
// basis.
double black_call(double f, double k, double r, double t, double sigma)
{
    double v = sigma * std::sqrt(t);
    double d1 = (std::log(f / k) + sigma * sigma / 2.0 * t) / v;
    return std::exp(-r * t) * (f * norm_cdf(d1) - k * norm_cdf(d1 - v));
}

TEST(OptionScreen, StartDrawsTheTableCalculatesBothColumnsAndHighlightsTheStrike)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    run_screen(env);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 2, 47), "+-[  BS=SPT  ]----[Main/Call]----[Sub /Put ]--+");
    EXPECT_EQ(s.text(2, 3, 15), " Strike  Price ");
    EXPECT_EQ(s.text(2, 7, 15), " Term ( Days ) ");
    EXPECT_EQ(s.text(19, 3, 11), "   100.0000");
    EXPECT_EQ(s.text(19, 5, 13), "    5.00000 %");
    EXPECT_EQ(s.text(19, 7, 11), "         90");
    // Each column holds the premium of its own side.
    EXPECT_EQ(s.text(19, 9, 11), "       4.33");
    EXPECT_EQ(s.text(34, 9, 11), "       3.59");
    EXPECT_EQ(s.plain(1, 10, 8), "|-(Main)");
    // One premium is shown at two lengths, cut and not rounded: 4.335886 gives 4.33 in the premium
    // field and 4.3358 here.
    EXPECT_EQ(s.text(19, 11, 11), "     4.3358");
    EXPECT_EQ(s.text(34, 11, 11), "     3.5924");
    EXPECT_EQ(s.plain(48, 2, 33), "+-[ Term/Basis Calc /360 ]------+");
    EXPECT_EQ(s.text(49, 6, 31), " Start   Date  =  1999/05/11:  ");
    // 90 days from 11 May: 20 to the end of May, 30 in June, 31 in July and 9 in August.
    EXPECT_EQ(s.text(49, 7, 31), " Expiry  Date  =  1999/08/09:  ");
    // The current field: the Main strike, black on cyan.
    EXPECT_EQ(s.background(19, 3), 46);
    EXPECT_EQ(s.background(34, 3), 47);
    EXPECT_EQ(s.cursor_column(), 19);
    EXPECT_EQ(s.cursor_row(), 3);
    // 1 while the calendar is shown; the 'C' key sets it to 0 when it brings up the Greeks panel.
    EXPECT_EQ(cs.CAL, 1);
}

TEST(OptionScreen, TheTypedExampleGivesPremiumsGreeksAnalysisAmericanAndImpliedValues)
{
    TestEnv env;
    prepare_workbench(env);
    type_example(env.plat);
    run_screen(env);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(19, 4, 11), "   100.0000");  // the underlying followed the strike
    EXPECT_EQ(s.text(19, 9, 11), "       4.33");
    EXPECT_EQ(s.text(19, 11, 11), "     4.3358");
    // Sub was never typed into: the right-hand column shows the put on Main's inputs.
    EXPECT_EQ(s.text(34, 11, 11), "     3.5924");
    EXPECT_EQ(s.text(19, 12, 13), "    54.6996 %");
    EXPECT_EQ(s.text(34, 12, 13), "   -44.8016 %");
    EXPECT_EQ(s.text(19, 13, 11), "     0.0393");
    // Not a put figure: this row gives one value at two scales, 0.039386 on the left and 100 times
    // that on the right. The VEGA row below does the same with 19.6931 and 0.1969.
    EXPECT_EQ(s.text(34, 13, 11), "     3.9386");
    EXPECT_NEAR(option_result_value(0, item_theta), 9.3015, 1e-4);
    EXPECT_NEAR(option_result_value(1, item_rho_for), 11.2004, 1e-4);

    // 'C': the Greeks and analysis panel replaces the calendar.
    env.clear_output();
    // The typed inputs are still in cs, so the new run needs no more than the command key.
    env.plat.type("C");
    run_screen(env);
    s = env.screen();
    EXPECT_EQ(s.plain(1, 15, 47), "+-(Risk)----------(Call)---------(Put )-------+");
    EXPECT_EQ(s.plain(48, 15, 33), "+-(Analysis)--------------------+");
    EXPECT_EQ(s.text(2, 16, 15), " VEGA   /100   ");
    EXPECT_EQ(s.text(19, 16, 11), "    19.6931");
    EXPECT_EQ(s.text(34, 16, 11), "     0.1969");
    EXPECT_EQ(s.text(19, 17, 11), "     9.3014");
    EXPECT_EQ(s.text(34, 17, 11), "    -6.3536");
    // The row above divided by 360: 9.3014 / 360 = 0.0258 and -6.3536 / 360 = -0.0176.
    EXPECT_EQ(s.text(19, 18, 11), "     0.0258");
    EXPECT_EQ(s.text(34, 18, 11), "    -0.0176");
    EXPECT_EQ(s.text(19, 19, 11), "    12.5909");
    EXPECT_EQ(s.text(34, 19, 11), "   -12.0985");
    // Underlying times years times delta, with the sign turned: 100 * 0.25 * 0.546996 = 13.6749
    // for the call and 25 * 0.448016 = 11.2004 for the put.
    EXPECT_EQ(s.text(19, 20, 11), "   -13.6749");
    EXPECT_EQ(s.text(34, 20, 11), "    11.2004");
    EXPECT_EQ(s.text(19, 21, 11), "    12.6787");
    EXPECT_EQ(s.text(19, 22, 11), "     0.9129");
    EXPECT_EQ(s.text(49, 18, 29), " D1            =     0.125000");
    EXPECT_EQ(s.text(49, 21, 29), " DL1           =    54.699643");
    EXPECT_EQ(cs.CAL, 0);

    // 'I': the American call and put on the tree.
    env.clear_output();
    env.plat.type("I");
    run_screen(env);
    s = env.screen();
    // These are the figures of the 50-step tree; ten steps would give 4.31871 for the call.
    EXPECT_NEAR(cs.tree.call, 4.34675, 1e-5);
    EXPECT_NEAR(cs.tree.put, 3.66611, 1e-5);
    EXPECT_EQ(s.text(65, 9, 6), "  4.34");
    EXPECT_EQ(s.text(72, 9, 6), "  3.66");

    // A typed premium gives the implied volatility.
    env.clear_output();
    env.plat.press(key_up);  // the screen starts on the strike: up to the premium
    env.plat.type("4.5\r");
    run_screen(env);
    s = env.screen();
    // The column keeps the volatility in percent and in full; the field shows it cut to 20.83.
    EXPECT_NEAR(cs.option_param[0][item_vol], 20.83332, 1e-5);
    EXPECT_EQ(s.text(19, 8, 13), "      20.83 %");
}

TEST(OptionScreen, ForwardBasisShowsItsLabelAndBlackValues)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    env.plat.type("V");
    run_screen(env);
    ScreenModel s = env.screen();
    // The forward is the spot grown at the carry, 5 % less 2 %, over 90 / 360 of a year: about
    // 100.7528.
    double forward = 100.0 * std::exp(0.03 * 0.25);
    EXPECT_EQ(cs.forward_basis, 1);
    EXPECT_EQ(s.text(3, 2, 12), "[  BS=FWD  ]");
    EXPECT_EQ(s.text(2, 4, 15), " Forward Price ");
    EXPECT_NEAR(cs.option_param[0][item_underlying], forward, 1e-9);
    EXPECT_EQ(s.text(49, 4, 18), " Spot    Price =  ");
    EXPECT_EQ(s.text(67, 4, 11), "   100.0000");
    // The result stands 0.000001 above the plain Black value. At a tolerance of 1e-9 the expected
    // value has to include it.
    EXPECT_NEAR(option_result_value(0, item_price), black_call(forward, 100.0, 0.05, 0.25, 0.2) + 0.000001,
                1e-9);
    EXPECT_NEAR(cs.option_param[0][item_other_price], 100.0, 1e-9);  // the spot derived back

    // 'V' again: the spot basis, the spot back in the column.
    env.plat.type("V");
    // The basis is kept in cs between runs, so the second 'V' switches back from forward to spot.
    run_screen(env);
    s = env.screen();
    EXPECT_EQ(s.text(3, 2, 12), "[  BS=SPT  ]");
    EXPECT_EQ(s.text(2, 4, 15), " Stock (Index) ");
    EXPECT_NEAR(cs.option_param[0][item_underlying], 100.0, 1e-9);
    EXPECT_EQ(s.text(49, 4, 18), " Future/Forward=  ");
}

// The term panel's row 1 names the other price of the basis in use also
// after the labels are built again: 'D', then a redraw ('R', or leaving
// the screen and coming back).
TEST(OptionScreen, TheOtherPriceKeepsTheLabelOfItsBasisOverRedraws)
{
    // One 'V' leaves the forward basis, where the other price is the spot of 100. Two or none
    // leave the spot basis, where it is the forward, 100 * exp(0.0075), cut to 100.7528.
    const struct {
        const char* keys;
        bool again;  // the screen left and entered again
        const char* label;
        const char* other;
    } cases[] = {
        {"VDR", false, " Spot    Price =  ", "   100.0000"},
        {"VD", true, " Spot    Price =  ", "   100.0000"},
        {"VR", false, " Spot    Price =  ", "   100.0000"},
        {"VVDR", false, " Future/Forward=  ", "   100.7528"},
        {"VVD", true, " Future/Forward=  ", "   100.7528"},
        {"DR", false, " Future/Forward=  ", "   100.7528"},
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_workbench(env);
        set_example_column(0);
        set_example_column(1);
        env.plat.type(c.keys);
        run_screen(env);
        // No keys are queued for this run; whatever it shows comes from drawing the screen on
        // entry.
        if (c.again) run_screen(env);
        ScreenModel s = env.screen();
        EXPECT_EQ(s.text(49, 4, 18), c.label) << c.keys;
        EXPECT_EQ(s.text(67, 4, 11), c.other) << c.keys;
    }
}

TEST(OptionScreen, BasisToggleAfterAColumnChangeConvertsThatColumnsOwnPrice)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    // Far from Sub's 100 on purpose: a conversion that used the inputs of the last calculation
    // would put about 21158 into Sub and not 100.7528.
    cs.option_param[0][item_strike] = 21000.0;
    cs.option_param[0][item_underlying] = 21000.0;
    env.plat.press(key_right);  // Sub: the last calculation was Main's
    env.plat.type("V");
    run_screen(env);
    EXPECT_NEAR(cs.option_param[1][item_underlying], 100.0 * std::exp(0.03 * 0.25), 1e-9);
    EXPECT_EQ(cs.option_param[0][item_underlying], 21000.0);  // read as a forward from now on
}

TEST(OptionScreen, AnImpossiblePremiumShowsTheFailureLine)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    // Up from the strike wraps to the premium, the last row.
    env.plat.press(key_up);
    // Even near volatility 0 this call is worth about 0.743, so the search for 0.5 must fail.
    env.plat.type("0.5\r");
    run_screen(env);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(49, 10, 31), "[(Main) Could not calculate ! ]");
    EXPECT_EQ(s.background(49, 10), 45);
    EXPECT_EQ(s.text(66, 24, 5), "Main ");
    EXPECT_EQ(s.text(72, 24, 5), "Dont ");
    // The old results stay; the volatility cleared for the search is 0
    // and shows so when its field is drawn next.
    EXPECT_EQ(s.text(19, 11, 11), "     4.3358");
    EXPECT_EQ(cs.option_param[0][item_vol], 0.0);
    // The typed premium stays although the results on the screen belong to the old one.
    EXPECT_EQ(cs.option_param[0][item_premium], 0.5);
}

TEST(OptionScreen, InputLimitsRefuseValuesWithTheBell)
{
    // The item is the row index, 0 for the strike to 6 for the premium, and the field is drawn on
    // screen row item + 3. Limits are tested from both sides where there is a pair, such as 499.9
    // and 500 for a rate. An accepted value need not be calculable: no volatility makes a call on
    // 100 worth 8999, yet the entry stays in the column.
    struct Case {
        const char* typed;
        double strike;  // of the column before the entry
        int item;
        bool accepted;
    } cases[] = {
        {"100000", 100.0, 0, false}, {"99999.99", 100.0, 0, true}, {"100000", 100.0, 1, false},
        {"99999.99", 100.0, 1, true}, {"500", 100.0, 2, false},     {"499.9", 100.0, 2, true},
        {"500", 100.0, 3, false},    {"-3", 100.0, 3, true},        {"99999999", 100.0, 4, true},
        {"1000", 100.0, 5, false},   {"999", 100.0, 5, true},       {"9000", 100.0, 6, false},
        {"8999", 100.0, 6, true},    {"5", 0.0, 6, false},  // no strike: the premium is refused
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_workbench(env);
        set_example_column(0);
        cs.option_param[0][item_strike] = c.strike;
        run_screen(env);  // the start's own calculation
        // Read after the first run because the calculation at the start fills in the premium; a
        // value taken earlier would not be the one a refusal has to keep.
        double before = cs.option_param[0][c.item];
        env.clear_output();
        // The cursor starts on the strike, so item presses of Down reach the field.
        for (int i = 0; i < c.item; ++i) env.plat.press(key_down);
        env.plat.type(std::string(c.typed) + "\r");
        run_screen(env);
        double expected = c.accepted ? std::stod(c.typed) : before;
        EXPECT_EQ(cs.option_param[0][c.item], expected) << c.item << " " << c.typed;
        // A refused value rings the bell once; an accepted one does not.
        EXPECT_EQ(env.bells(), c.accepted ? 0 : 1) << c.item << " " << c.typed;
        // The field is redrawn, highlighted, with the value it holds.
        EXPECT_EQ(env.screen().background(19, c.item + 3), 46);
    }
}

TEST(OptionScreen, PremiumImpliesTheVolatilityAndAVolatilityComputesThePremium)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    env.plat.press(key_up);
    env.plat.type("4.5\r");
    run_screen(env);
    EXPECT_NEAR(cs.option_param[0][item_vol], 20.83332, 1e-5);
    // The new run starts on the strike again: the first Up wraps to the premium, the second goes
    // to the volatility.
    env.plat.press(key_up);
    env.plat.press(key_up);  // the volatility
    env.plat.type("20\r");
    run_screen(env);
    // Typing 20 replaces the 4.5 entered before, so whichever of the two was typed last decides
    // the other.
    EXPECT_NEAR(cs.option_param[0][item_premium], 4.335886, 1e-6);
}

TEST(OptionScreen, DayCountToggleRecalculatesAndRelabels)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    env.plat.type("Y");
    run_screen(env);
    ScreenModel s = env.screen();
    EXPECT_EQ(cs.YRS, 365.0);
    EXPECT_NEAR(cs.calc_years, 90.0 / 365.0, 1e-12);
    EXPECT_EQ(s.text(47, 24, 5), " /365");
    EXPECT_EQ(s.plain(48, 2, 33), "+-[ Term/Basis Calc /365 ]------+");
    // F8 does the same as 'Y'. The basis is still 365 from the first run, so this press takes it
    // back to 360 and the term from 90 / 365 to 0.25 years.
    env.plat.press(key_f8);
    run_screen(env);
    s = env.screen();
    EXPECT_EQ(cs.YRS, 360.0);
    EXPECT_NEAR(cs.calc_years, 0.25, 1e-12);
    EXPECT_EQ(s.text(47, 24, 5), " /360");
}

TEST(OptionScreen, MarketKeyCyclesAndSkipsTheJapaneseLabelsOnEnglishSystems)
{
    // With english 0 the setting runs 0, 1, 2, 3 and back to 0, so four presses return to the
    // start. With english 1 it leaves out 0: three presses from 1 go 2, 3, 1. The last case starts
    // outside the cycle at 9 and lands on 0.
    struct Case {
        int english;
        int start;
        int presses;
        int dsp;
    } cases[] = {{0, 0, 1, 1}, {0, 0, 3, 3}, {0, 0, 4, 0}, {1, 1, 1, 2}, {1, 1, 3, 1}, {0, 9, 1, 0}};
    for (const auto& c : cases) {
        TestEnv env;
        cs.english_dos = c.english;
        prepare_workbench(env, c.start);
        for (int i = 0; i < c.presses; ++i) env.plat.type("d");
        run_screen(env);
        EXPECT_EQ(cs.DSP, c.dsp) << c.english << " " << c.presses;
    }
    TestEnv env;
    prepare_workbench(env, 1);
    // From 1 this goes to 2, the setting whose labels are those of a bond option.
    env.plat.type("D");
    run_screen(env);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(2, 6, 15), " (Coupon  Rate)");
    EXPECT_EQ(s.text(1, 1, 26), " Vaskor  [BOND  / Option] ");
}

TEST(OptionScreen, UnknownKeysShowTheHelpLineAndChangeNothing)
{
    // The element type is written out so that the character 'x' can stand in one list with the key
    // codes.
    for (int key : std::vector<int>{key_f3, key_f4, key_space, 'x'}) {
        TestEnv env;
        prepare_workbench(env);
        set_example_column(0);
        env.plat.press(key);
        run_screen(env);
        EXPECT_EQ(cs.help_mode, 1);
        ScreenModel s = env.screen();
        EXPECT_EQ(s.text(2, 14, 78),
                  "[ (A)mount (B)ond (D)isp (R)everse (T)erm (H)elp on/off (Q)uit to Dos / prev.]");
        EXPECT_EQ(cs.option_param[0][item_strike], 100.0);
        EXPECT_EQ(cs.field_item, 0);
        EXPECT_EQ(cs.YRS, 360.0);
    }
}

TEST(OptionScreen, HelpClockAndPlatformLineKeys)
{
    TestEnv env;
    prepare_workbench(env);
    env.plat.type("H");
    run_screen(env);
    EXPECT_EQ(cs.help_mode, 1);
    // '?' works like 'H', and the mode is kept in cs between runs, so this press turns the help
    // off again.
    env.plat.type("?");
    run_screen(env);
    EXPECT_EQ(cs.help_mode, 0);
    env.plat.type("l");
    run_screen(env);
    EXPECT_EQ(cs.help_mode, 9);

    env.plat.press(key_f9);
    run_screen(env);
    EXPECT_EQ(cs.TIM, 1);
    // Cleared so that the label checked below must come from the run that turns the clock off.
    env.clear_output();
    env.plat.press(key_f9);
    run_screen(env);
    EXPECT_EQ(cs.TIM, 0);
    EXPECT_EQ(env.screen().text(54, 24, 5), "TIME ");
}

TEST(OptionScreen, ReverseRedrawsEverythingAndGoesToTheMainStrike)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    // Right and Down leave the Main strike in both directions, so a reset of just the row or just
    // the column would be caught.
    env.plat.press(key_right);
    env.plat.press(key_down);
    env.plat.type("r");
    run_screen(env);
    EXPECT_EQ(cs.COL, 0);
    EXPECT_EQ(cs.field_column, 0);
    EXPECT_EQ(cs.field_item, 0);
    EXPECT_EQ(cs.calc_column, 1);  // the calculated column stays where it was
    ScreenModel s = env.screen();
    EXPECT_EQ(s.cursor_column(), 19);
    EXPECT_EQ(s.cursor_row(), 3);
    EXPECT_EQ(s.background(19, 3), 46);
    EXPECT_EQ(s.background(2, 3), 40);  // white on black now
    EXPECT_EQ(s.text(4, 24, 5), "Spot ");  // the key bar
}

// The separator names the column whose inputs the results below belong to,
// not the column the cursor is in; a failed calculation leaves the name of
// the results it leaves on the screen.  'C' twice redraws the table.
TEST(OptionScreen, TheSeparatorNamesTheColumnOfTheResultsShown)
{
    // In the third case the search fails because at 1 % volatility, the last trial seen in the
    // pricing tests, the put is still worth about 0.0145, more than the 0.01 typed. Main's results
    // then stay on the screen, and so does its name.
    struct Case {
        std::vector<int> keys;  // before "CC"
        const char* typed;      // typed after the keys
        const char* name;
    } cases[] = {
        {{}, "101\r", "(Main)"},                    // then Right: the cursor on Sub
        {{key_up}, "", "(Main)"},                    // only the start's calculations
        {{key_right, key_up}, "0.01\r", "(Main)"},  // Sub's premium fails
        {{key_right}, "110\r", "(Sub )"},           // Sub calculated
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_workbench(env);
        set_example_column(0);
        set_example_column(1);
        // This case types before it moves, while the others move first. It is told apart by its
        // text, and its key list is empty.
        if (std::string(c.typed) == "101\r") {
            env.plat.type(c.typed);
            env.plat.press(key_right);
        } else {
            for (int key : c.keys) env.plat.press(key);
            env.plat.type(c.typed);
        }
        env.plat.type("CC");
        run_screen(env);
        ScreenModel s = env.screen();
        EXPECT_EQ(s.plain(1, 10, 8), std::string("|-") + c.name) << c.typed;
        // The second character of the name tells the columns apart: 'S' for Sub, column 1, and 'M'
        // for Main, column 0.
        EXPECT_EQ(cs.last_calculation.column, c.name[1] == 'S' ? 1 : 0) << c.typed;
    }
}

// 'R' moves the current field to the Main strike and leaves the calculated
// column alone: 'Y' afterwards recalculates Sub.
TEST(OptionScreen, ReverseKeepsTheCalculatedColumnForTheNextCommand)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    // Makes Sub's strike differ from Main's 100, so that calc_strike shows which column was
    // priced.
    cs.option_param[1][item_strike] = 110.0;
    env.plat.press(key_right);
    env.plat.type("RY");
    run_screen(env);
    EXPECT_EQ(cs.calc_column, 1);
    EXPECT_EQ(cs.calc_strike, 110.0);  // Sub's inputs were priced
    EXPECT_EQ(cs.last_calculation.column, 1);
    EXPECT_EQ(env.screen().plain(1, 10, 8), "|-(Sub )");
    EXPECT_EQ(cs.field_column, 0);
    EXPECT_EQ(cs.cursor_x, 19);
}

// After the far-apart rule moved the strike to a typed underlying, the
// barrier row keeps the strike the driver read at its start.
TEST(OptionScreen, BarrierRowKeepsTheStrikeReadBeforeTheFarApartRule)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    cs.option_param[1][item_underlying] = 150.0;
    env.plat.press(key_right);
    env.plat.press(key_down);
    env.plat.type("300\r");
    run_screen(env);
    EXPECT_EQ(cs.option_param[1][item_strike], 300.0);  // the far-apart rule
    // 100 is the strike from before the entry of 300. The row and the column therefore disagree
    // after this calculation.
    EXPECT_EQ(cs.extra_rows[0], 100.0);
    EXPECT_EQ(env.screen().text(67, 3, 11), "   100.0000");
}

// The day-count slot takes the attribute in force, the loop's highlight.
TEST(OptionScreen, DayCountSlotIsDrawnInTheHighlight)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    set_example_column(1);
    env.plat.type("Y");
    run_screen(env);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(47, 24, 5), " /365");
    EXPECT_EQ(s.background(47, 24), 46);
    EXPECT_EQ(s.foreground(47, 24), 30);
}

// A lone '-' reads as 0 and shows as 0, without a sign.
TEST(OptionScreen, ALoneMinusIsZeroWithoutASign)
{
    const struct {
        int item;
        const char* shown;
    } cases[] = {
        {item_rate_for, "    0.00000"},
        {item_strike, "     0.0000"},
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_workbench(env);
        set_example_column(0);
        set_example_column(1);
        for (int i = 0; i < c.item; ++i) env.plat.press(key_down);
        env.plat.type("-\r");
        run_screen(env);
        EXPECT_EQ(cs.option_param[0][c.item], 0.0);
        // Needed besides the comparison above, because -0.0 equals 0.0 and would pass it.
        EXPECT_FALSE(std::signbit(cs.option_param[0][c.item])) << c.item;
        EXPECT_EQ(env.screen().text(19, c.item + 3, 11), c.shown) << c.item;
    }
}

TEST(OptionScreen, NavigationWrapsAndTheCalculatedColumnFollowsTheCursor)
{
    // Rows and columns both wrap. Up from the strike gives item 6 on screen row 9, and Enter
    // without a typed value moves down, from 6 to 0. Column 19 is Main and 34 is Sub; with two
    // columns Left and Right end in the same place. The calculated column changes with the cursor
    // although nothing is typed.
    struct Case {
        std::vector<int> keys;
        int item, cursor_x, cursor_y, calc_column;
    } cases[] = {
        {{key_up}, 6, 19, 9, 0},
        {{key_up, key_enter}, 0, 19, 3, 0},
        {{key_down, key_down}, 2, 19, 5, 0},
        {{key_right}, 0, 34, 3, 1},
        {{key_right, key_up, key_right}, 6, 19, 9, 0},
        {{key_left}, 0, 34, 3, 1},
    };
    for (const auto& c : cases) {
        TestEnv env;
        prepare_workbench(env);
        for (int key : c.keys) env.plat.press(key);
        run_screen(env);
        EXPECT_EQ(cs.field_item, c.item);
        EXPECT_EQ(cs.cursor_x, c.cursor_x);
        EXPECT_EQ(cs.cursor_y, c.cursor_y);
        EXPECT_EQ(cs.calc_column, c.calc_column);
        EXPECT_EQ(cs.field_column, c.cursor_x == 34 ? 1 : 0);
    }
}

TEST(OptionScreen, ANewTermRecalculatesWithTheExpiryOfThatTerm)
{
    TestEnv env;
    env.plat.month = 11;
    env.plat.day = 5;  // Friday: spot Tuesday 9 November 1999
    prepare_workbench(env);
    set_example_column(0);
    // A term unlike the one typed below: an expiry left over from it would be 4 September 2000 and
    // not 9 December 1999.
    cs.option_param[0][item_term] = 300.0;
    for (int i = 0; i < 4; ++i) env.plat.press(key_down);
    env.plat.type("30\r");
    run_screen(env);
    EXPECT_NEAR(cs.calc_years, 30.0 / 360.0, 1e-12);
    EXPECT_EQ(cs.expiry_year, 1999);
    EXPECT_EQ(cs.expiry_month, 12);
    EXPECT_EQ(cs.expiry_day, 9);
    EXPECT_EQ(env.screen().text(49, 7, 31), " Expiry  Date  =  1999/12/09:  ");
}

TEST(OptionScreen, MoneyMarketReturnsToTheOptionTable)
{
    TestEnv env;
    prepare_workbench(env);
    set_example_column(0);
    env.plat.type("M");
    // Read by the money market, which it ends; the option screen stays open and draws its table
    // again.
    env.plat.type("q");
    run_screen(env);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(2, 3, 15), " Strike  Price ");
    EXPECT_EQ(s.text(19, 2, 11), "[Main/Call]");
    EXPECT_EQ(s.text(19, 3, 11), "   100.0000");
    EXPECT_EQ(s.background(19, 3), 46);
}

TEST(OptionScreen, PalmtopCalendarKeyRunsTheCalendarScreenAndRedrawsTheTable)
{
    TestEnv env;
    // With this setting 'C' opens the calendar screen and does not switch to the Greeks panel, so
    // CAL is still 1 at the end.
    cs.hp_palmtop = 2;
    prepare_workbench(env);
    set_example_column(0);
    env.plat.type("C");
    env.plat.press(key_esc);  // leaves the calendar screen
    run_screen(env);
    // Looks through everything written, because by now the option table has taken the calendar's
    // place on the screen.
    EXPECT_TRUE(env.plat.wrote("Sn Mn Tu Wd Th Fr St"));  // the calendar ran
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(2, 3, 15), " Strike  Price ");
    EXPECT_EQ(s.text(19, 3, 11), "   100.0000");
    EXPECT_EQ(s.text(49, 6, 18), " Start   Date  =  ");
    EXPECT_EQ(s.background(19, 3), 46);
    EXPECT_EQ(cs.CAL, 1);
}

TEST(OptionScreen, QuitKeysReturn)
{
    for (int key : std::vector<int>{key_esc, key_esc_char, key_f10, 'Q', 'q'}) {
        TestEnv env;
        prepare_workbench(env);
        env.plat.press(key);
        // False tells that the screen returned by itself and did not stop for want of keys.
        EXPECT_FALSE(env.run([] { option_screen(); })) << key;
    }
}

// Calls the check directly, without the screen: it takes the column, the item and the value and
// returns 1 to accept. The premium is judged against the strike of its own column, which is why
// that strike is set first.
TEST(InputLimits, PremiumAgainstAZeroStrikeIsRefused)
{
    TestEnv env;
    cs.option_param[1][item_strike] = 0.0;
    EXPECT_EQ(option_value_accepted(1, item_premium, 1.0), 0);
    cs.option_param[1][item_strike] = -10.0;
    EXPECT_EQ(option_value_accepted(1, item_premium, 5.0), 1);  // negative values pass
    EXPECT_EQ(option_value_accepted(0, item_term, -5.0), 1);
}

}  // namespace

namespace {

TEST(OptionScreenFromMenu, ItemOneOpensTheWorkbenchAndQReturnsToTheMenu)
{
    TestEnv env;
    cs.DSP = 1;
    // prepare_workbench is not used here, so the date and the market setting are put into cs by
    // hand before the menu starts.
    cs.today_year = env.plat.year;
    cs.today_month = env.plat.month;
    cs.today_day = env.plat.day;
    // The keys are read in order by the menu, the option screen, the money market, the option
    // screen again and the menu. One key too few or too many would hand the rest to the wrong
    // screen.
    env.plat.type("1\r");
    type_example(env.plat);
    env.plat.type("Mq");  // the money market and back
    env.plat.type("Q");   // back to the menu
    env.plat.type("Qy");  // and out
    EXPECT_FALSE(env.run([] { main_menu(); }));
    EXPECT_NEAR(cs.option_param[0][item_premium], 4.335886, 1e-6);
    // Just the Main column was typed; the put comes from the same inputs.
    EXPECT_NEAR(option_result_value(1, item_price), 3.592418, 1e-6);
    EXPECT_EQ(cs.from_main_menu, 1);
}

}  // namespace
