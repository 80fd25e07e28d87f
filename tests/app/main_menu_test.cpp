/*
 * Plays scripted keys into main_menu and checks the selection left in cs and the screen that was
 * drawn. A TestEnv takes the keys, runs the menu and gives back a ScreenModel of the output. Its
 * run returns true when the keys ran out with the menu still waiting, and false when the menu
 * itself returned. Because cs is global, each test sets it after building the TestEnv and before
 * the run, and reads it before another run can change it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/keyboard.h"
#include "app/main_menu.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// An English DOS/V machine: its platform line and line-drawing set.
void english_machine()
{
    cs.english_dos = 1;
    std::strcpy(cs.platform_label, " - This for DOS/V (English )- ");
    static const unsigned char english_box[11] = {0xBA, 0xCD, 0xC9, 0xCB, 0xBB, 0xCC,
                                                  0xCE, 0xB9, 0xC8, 0xCA, 0xBC};
    for (int i = 0; i < 11; ++i) cs.box_chars[i] = english_box[i];
    cs.DSP = 1;
}

// The main menu driven by scripted keys, on an English DOS/V screen so the
// menu rows read as plain text.
class MainMenu : public ::testing::Test {
protected:
    TestEnv env;

    void SetUp() override
    {
        english_machine();
        cs.today_year = 1999;
        cs.today_month = 5;
        cs.today_day = 7;
    }

    // Runs the menu over the keys; true when it returned (quit confirmed).
    bool run_menu() { return !env.run([] { main_menu(); }); }

    // The row of menu item n, from column 49.
    std::string item_row(const ScreenModel& s, int n) { return s.plain(49, n + 3, 31); }
};

TEST_F(MainMenu, DrawsTheItemsWithTheFirstSelected)
{
    EXPECT_FALSE(run_menu());
    ScreenModel s = env.screen();
    EXPECT_EQ(item_row(s, 0), "  You can choice Menu Number 1:");
    EXPECT_EQ(item_row(s, 1), "1 Option Pricing ( B=S=G=K   ) ");
    EXPECT_EQ(item_row(s, 9), "9 Quit to Dos                  ");
    EXPECT_EQ(item_row(s, 10), "  - This for DOS/V (English )- ");
    // Background 46 marks the selected item and 47 the normal colours. Item n is on row n + 3, so
    // row 4 is item 1 and row 5 is item 2, which must stay unmarked.
    EXPECT_EQ(s.background(50, 4), 46);
    EXPECT_EQ(s.background(50, 5), 47);
    EXPECT_EQ(s.background(49, 4), 47);  // the digit stays in the normal colours
    EXPECT_EQ(s.plain(4, 24, 5), "Spot ");
    EXPECT_EQ(cs.COL, 1);
    EXPECT_EQ(cs.field_item, 1);
}

TEST_F(MainMenu, SelectionKeysAndArrowsMoveTheHighlightWithWrapAround)
{
    // Case matters for some letters: b and m select item 4, B and M item 5. The menu starts on
    // item 1, so "o" alone would pass even if the key did nothing; "8O" first moves to item 8 and
    // so proves the jump back.
    struct Case {
        std::string keys;
        int item;
    } cases[] = {
        {"2", 2}, {"b", 4}, {"B", 5}, {"m", 4}, {"M", 5}, {"c", 6}, {"a", 7}, {"t", 8},
        {"9", 9}, {"o", 1}, {"8O", 1},
    };
    for (const auto& c : cases) {
        TestEnv local;
        english_machine();
        local.plat.type(c.keys);
        local.run([] { main_menu(); });
        EXPECT_EQ(cs.field_item, c.item) << c.keys;
        ScreenModel s = local.screen();
        EXPECT_EQ(s.background(50, c.item + 3), 46) << c.keys;
        // Checking the other eight rows shows that the old highlight is erased when the selection
        // moves.
        for (int other = 1; other <= 9; ++other) {
            if (other != c.item) {
                EXPECT_NE(s.background(50, other + 3), 46) << c.keys << other;
            }
        }
    }

    // Up from the starting item 1 wraps to item 9, whose row is 9 + 3 = 12.
    env.plat.press(key_up);
    run_menu();
    EXPECT_EQ(cs.field_item, 9);
    EXPECT_EQ(cs.cursor_y, 12);

    TestEnv down;
    down.plat.type("9");
    down.plat.press(key_down);
    down.run([] { main_menu(); });
    EXPECT_EQ(cs.field_item, 1);
    EXPECT_EQ(cs.cursor_y, 4);
}

TEST_F(MainMenu, EnterOnItemsWithoutAScreenChangesNothingButTheSelection)
{
    env.plat.type("2");
    env.run([] { main_menu(); });
    std::string selected = env.screen().dump();

    for (const char* keys : {"2\r", "3\r"}) {
        // SetUp prepared only the fixture's run, so the machine and the date are set again here.
        // The dumps can then differ only through the added Enter.
        TestEnv again;
        english_machine();
        cs.today_year = 1999;
        cs.today_month = 5;
        cs.today_day = 7;
        again.plat.type(keys);
        again.run([] { main_menu(); });
        // Only the "2\r" run can match the saved dump, since item 3 is highlighted on another row.
        if (keys[0] == '2') {
            EXPECT_EQ(again.screen().dump(), selected);
        }
        EXPECT_EQ(cs.field_item, keys[0] - '0');
    }
}

TEST_F(MainMenu, QuitDialogAsksOnRow14AndNoReturnsToTheSameItem)
{
    // The script stops after 0, which leaves the question open on the screen to be inspected.
    env.plat.type("40");
    env.run([] { main_menu(); });
    ScreenModel asking = env.screen();
    EXPECT_EQ(asking.plain(58, 14, 22), "(Q)uit to Dos (y/n) ?]");
    EXPECT_EQ(asking.background(58, 14), 45);

    TestEnv answered;
    english_machine();
    answered.plat.type("40n");
    // True means the menu was still waiting for a key after the No, so it had not quit.
    EXPECT_TRUE(answered.run([] { main_menu(); }));
    ScreenModel s = answered.screen();
    EXPECT_EQ(s.plain(58, 14, 22), std::string(22, '-'));
    EXPECT_EQ(s.background(50, 7), 46);
    EXPECT_EQ(cs.field_item, 4);
}

TEST_F(MainMenu, QuitKeysThenYesEndTheMenu)
{
    // Each key only opens the question; the menu returns after the y that follows.
    for (int quit_key : {int('Q'), int('q'), int(key_esc), int(key_esc_char), int(key_f10), int('0')}) {
        TestEnv local;
        local.plat.press(quit_key);
        local.plat.type("y");
        EXPECT_FALSE(local.run([] { main_menu(); })) << quit_key;
    }
    TestEnv enter;
    enter.plat.type("9");
    // The first Enter activates item 9 and opens the question, the second accepts it as a yes.
    enter.plat.press(key_enter);
    enter.plat.press(key_enter);
    EXPECT_FALSE(enter.run([] { main_menu(); }));
}

TEST_F(MainMenu, NoKeepsTheMenuRunningWithTheSelectionAndHelpLine)
{
    // The help line and the quit question share row 14, so answering No has to bring the help line
    // back, not the plain rule seen when help is off.
    env.plat.type("5");
    env.plat.press(key_f1);  // turns the help line on
    env.plat.type("0n");
    EXPECT_TRUE(env.run([] { main_menu(); }));
    ScreenModel s = env.screen();
    EXPECT_EQ(cs.field_item, 5);
    EXPECT_EQ(s.background(50, 8), 46);
    EXPECT_EQ(s.plain(2, 14, 10), "[ (A)mount");
    EXPECT_EQ(cs.help_mode, 3);
}

TEST_F(MainMenu, HelpKeysToggleAndLShowsThePlatformLine)
{
    env.plat.type("h");
    run_menu();
    EXPECT_EQ(cs.help_mode, 3);
    EXPECT_EQ(env.screen().plain(2, 14, 10), "[ (A)mount");

    TestEnv twice;
    english_machine();
    // The second key must undo the first although it is a different one: h turns help on and ?
    // turns it off.
    twice.plat.type("h?");
    twice.run([] { main_menu(); });
    EXPECT_EQ(cs.help_mode, 0);

    TestEnv platform_line;
    english_machine();
    platform_line.plat.type("L");
    platform_line.run([] { main_menu(); });
    EXPECT_EQ(cs.help_mode, 9);
    EXPECT_EQ(platform_line.screen().plain(2, 14, 22), "[ may not HP[1/2]00LX.");
}

TEST_F(MainMenu, ReverseSwitchesTheNormalColours)
{
    env.plat.type("r");
    run_menu();
    EXPECT_EQ(cs.COL, 0);
    ScreenModel s = env.screen();
    // Row 5 is item 2, which is not selected, so it shows the normal colours and not the
    // highlight.
    EXPECT_EQ(s.background(50, 5), 40);
    EXPECT_EQ(s.foreground(50, 5), 37);
}

TEST_F(MainMenu, PalmtopStartsDarkWithoutKeyBarAndIgnoresL)
{
    // This has to be set before the run, because it decides the colours the menu starts with. The
    // blank columns on row 24 are where other machines show "Spot ".
    cs.hp_palmtop = 2;
    env.plat.type("L");
    run_menu();
    EXPECT_EQ(cs.COL, 0);
    EXPECT_EQ(cs.help_mode, 0);
    EXPECT_EQ(env.screen().plain(4, 24, 5), "     ");
}

}  // namespace
