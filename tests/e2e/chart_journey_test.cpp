// The real program on a pseudo-terminal: the profile chart and the scenario
// grid open from the option screen, come back whole after a resize and
// Ctrl-L, and give the option screen back as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace {

// The clock's cells: the minute may turn meanwhile.
bool clock_cell(int column, int row)
{
    return row == 24 && column >= 54 && column <= 58;
}

// Ctrl-L: the whole screen painted again, from a clear one.
void repaint(PtySession& s)
{
    const std::size_t offset = s.output().size();
    s.send("\x0c");
    ASSERT_TRUE(s.wait_for_output_after(offset, "\x1b[2J"));
}

TEST(ChartJourney, ChartAndGridRepaintAndGiveTheOptionScreenBack)
{
    VASKOR_REQUIRE_FAKETIME();
    SampleFolder folder;
    PtyOptions o;
    o.directory = folder.path().string();
    o.environment = {"VASKOR_DBCS=ja"};
    o.faketime = "2026-12-21 10:30:05";
    PtySession s;
    ASSERT_TRUE(s.start(o)) << s.error();
    ASSERT_TRUE(s.wait_for_text(" - This for DOS/V (Japanese)- ")) << s.screen().dump();
    s.send("\r");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
    s.pump(300);
    const ScreenModel option_screen = s.screen();

    s.send("G");
    ASSERT_TRUE(s.wait_for_text("P&L: today * and at expiry o")) << s.screen().dump();
    ASSERT_TRUE(s.wait_for_text("S current")) << s.screen().dump();
    s.pump(200);
    const ScreenModel chart = s.screen();
    s.resize(60, 20);
    ASSERT_TRUE(s.wait_for_text("(this one is 60 x 20).")) << s.screen().dump();
    s.resize(80, 24);
    ASSERT_TRUE(s.wait_for_text("P&L: today * and at expiry o")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_screen(chart, clock_cell));
    repaint(s);
    EXPECT_TRUE(s.wait_for_screen(chart, clock_cell));
    s.send("\t\t");
    ASSERT_TRUE(s.wait_for_text("Delta (x 100) today")) << s.screen().dump();
    s.send("\x1b");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_screen(option_screen, clock_cell));

    s.send("S");
    ASSERT_TRUE(s.wait_for_text("Und\\Vol")) << s.screen().dump();
    repaint(s);
    EXPECT_TRUE(s.wait_for_text("columns the volatility")) << s.screen().dump();
    s.send("q");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_screen(option_screen, clock_cell));
    s.send_key_pause(PtySession::key_esc);
    // At the menu before the next key, which would else join the Esc.
    ASSERT_TRUE(s.wait_for_text("Quit to Dos")) << s.screen().dump();
    s.send("qy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
}

}  // namespace
