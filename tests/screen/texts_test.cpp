/*
 * Checks the fixed texts of the screen: row labels, help line, key bar, title line and option
 * header. build_labels stores its texts in cs.option_labels, so those are read from the state,
 * while the draw functions are checked by text and colour at exact columns.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

TEST(Labels, MarketAndBasisChooseTheUnderlyingAndRateRows)
{
    TestEnv env;
    struct Case {
        int dsp;
        int forward;
        const char* row1;
        const char* row3;
    } cases[] = {
        {1, 0, " Stock (Index) ", " Dividend Rate "},
        {2, 1, " Forward Price ", " (Coupon  Rate)"},
        {2, 0, " Spot    Price ", " (Coupon  Rate)"},
        {3, 0, " Spot    Price ", " Foreign  Rate "},
    };
    // The cases share one state, so each build_labels call must overwrite the labels of the case
    // before. The forward flag is varied for market 2 alone, where it swaps Spot for Forward in
    // row 1.
    for (const auto& c : cases) {
        cs.forward_basis = c.forward;
        build_labels(c.dsp);
        EXPECT_EQ(cs.option_labels[1], c.row1) << c.dsp;
        EXPECT_EQ(cs.option_labels[3], c.row3) << c.dsp;
        EXPECT_EQ(cs.option_labels[0], " Strike  Price ");
        EXPECT_EQ(cs.option_labels[14], " Theta  (C&P)  ");
    }
}

TEST(Labels, JapaneseLabelsAreFifteenColumnsOfCodePageBytes)
{
    TestEnv env;
    build_labels(0);
    for (int row = 0; row <= 10; ++row) {
        // size() counts bytes, and in code page 932 a kanji takes two and a half-width kana one.
        // Row 0 is 1 space + 4 kanji x 2 + 6 spaces = 15.
        EXPECT_EQ(cs.option_labels[row].size(), 15u) << row;
    }
    EXPECT_EQ(cs.option_labels[0], utf8_to_cp932(" 行使価格      "));
    EXPECT_EQ(cs.option_labels[8], utf8_to_cp932(" ﾌﾟﾗｲｽ  (C&P)  "));
}

TEST(Labels, UnknownMarketKeepsTheRateRowsAndPalmtopHasNoGreekRows)
{
    TestEnv env;
    cs.hp_palmtop = 2;
    build_labels(3);
    // Market 7 has no rate rows of its own, so the Domestic Rate text left by the call for market
    // 3 must still be there.
    build_labels(7);
    EXPECT_EQ(cs.option_labels[2], " Domestic Rate ");
    EXPECT_EQ(cs.option_labels[4], " Term ( Days ) ");
    EXPECT_EQ(cs.option_labels[13], "");
}

TEST(HelpLine, ModesFillTheRowBetweenTheCorners)
{
    TestEnv env;
    draw_help_line(help_off);
    draw_help_line(help_menu);
    ScreenModel s = env.screen();
    EXPECT_EQ(s.row_text(14),
              "+[ (A)mount (B)ond  (R)everse  (T)erm      (H)elp on/off (Q)uit to Dos / prev.]+");
    EXPECT_EQ(s.background(40, 14), 46);

    // Dropping the earlier output means the next check sees what this mode draws by itself.
    env.clear_output();
    draw_help_line(help_option_screen);
    EXPECT_EQ(env.screen().row_text(14),
              "+[ (A)mount (B)ond (D)isp (R)everse (T)erm (H)elp on/off (Q)uit to Dos / prev.]+");
    env.clear_output();
    draw_help_line(help_panel);
    // 24 columns from column 57 reach column 80, so the right corner is checked too.
    EXPECT_EQ(env.screen().plain(57, 14, 24), " (Q)uit to Prev.Screen]+");
    env.clear_output();
    cs.english_dos = 1;
    draw_help_line(help_machine);
    EXPECT_EQ(env.screen().plain(2, 14, 78),
              "[ may not HP[1/2]00LX. DOS/V  (English)   (H)elp on/off (Q)uit to Dos / prev.]");
}

TEST(HelpLine, ZeroModeRedrawsBothFrameEdgesAndPalmtopShowsNoPlatformLine)
{
    TestEnv env;
    draw_help_line(help_off);
    ScreenModel s = env.screen();
    // The left box closes in column 47 and the right one opens in column 48, hence two corners
    // side by side.
    EXPECT_EQ(s.plain(1, 14, 48), "+---------------------------------------------+" "+");
    EXPECT_EQ(s.plain(80, 14, 1), "+");

    TestEnv palm;
    cs.hp_palmtop = 1;
    draw_help_line(help_machine);
    // On a palmtop the corner is drawn but the platform text after it is not.
    EXPECT_EQ(palm.screen().plain(1, 14, 3), "+  ");
}

TEST(KeyBar, SlotsAtTheirColumnsAndColours)
{
    TestEnv env;
    draw_key_bar(24);
    ScreenModel s = env.screen();
    // Columns 4, 47 and 60 are entries 1, 8 and 10 of cs.key_bar_columns as reset_state sets them.
    EXPECT_EQ(s.text(4, 24, 5), "Spot ");
    EXPECT_EQ(s.text(47, 24, 5), "YRS. ");
    EXPECT_EQ(s.text(60, 24, 5), "Quit ");
    EXPECT_EQ(s.background(4, 24), 42);
    EXPECT_EQ(s.background(60, 24), 46);
    // Columns 1 and 80 lie outside the slots and show that the bar's own colour runs to both
    // edges.
    EXPECT_EQ(s.background(1, 24), 44);
    EXPECT_EQ(s.background(80, 24), 44);
}

TEST(TitleLine, MarketTitleFinancialCalculatorAndVersionField)
{
    TestEnv env;
    cs.DSP = 2;
    draw_title_line();
    ScreenModel s = env.screen();
    // The fields adjoin: 1 to 26, 27 to 52, then the version from 53. A change in one width moves
    // all that follows.
    EXPECT_EQ(s.text(1, 1, 26), " Vaskor  [BOND  / Option] ");
    EXPECT_EQ(s.text(27, 1, 26), "   Financial Calculator   ");
    EXPECT_EQ(s.background(27, 1), 42);
    EXPECT_EQ(s.background(53, 1), 46);
    EXPECT_NE(s.text(53, 1, 23).find("Ver 0.8n"), std::string::npos);
    EXPECT_EQ(s.text(75, 1, 2), "k ");  // the field is 23 columns: 53..75
}

TEST(OptionHeader, FrameAndColumnHeaders)
{
    TestEnv env;
    // The day count appears in the heading of the right box as /365.
    cs.YRS = 365;
    draw_option_header();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 2, 47), "+-[  BS=SPT  ]----[Main/Call]----[Sub /Put ]--+");
    EXPECT_EQ(s.plain(48, 2, 33), "+-[ Term/Basis Calc /365 ]------+");
    // Joins five reads into one string: the bars at columns 1, 17, 32, 47, 48 and 80.
    EXPECT_EQ(s.plain(1, 5, 1) + s.plain(17, 5, 1) + s.plain(32, 5, 1) + s.plain(47, 5, 2) + s.plain(80, 5, 1),
              "||||||");
    // The same 31 dashes that show_calc_status puts back after a finished calculation, so both
    // must agree on place and length.
    EXPECT_EQ(s.plain(49, 10, 31), std::string(31, '-'));
}

}  // namespace
