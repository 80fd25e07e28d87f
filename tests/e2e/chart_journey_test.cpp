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

// Waits until the output after offset holds bytes.
bool wait_for_output_after(PtySession& s, std::size_t offset, const std::string& bytes, int timeout_ms = 5000)
{
    for (int waited = 0; waited < timeout_ms; waited += 50) {
        if (s.output().find(bytes, offset) != std::string::npos) return true;
        s.pump(50);
    }
    return s.output().find(bytes, offset) != std::string::npos;
}

// Ctrl-L: the whole screen painted again, ending with the text at its end.
void repaint(PtySession& s, const std::string& last_text)
{
    const std::size_t offset = s.output().size();
    s.send("\x0c");
    ASSERT_TRUE(wait_for_output_after(s, offset, "\x1b[2J"));
    ASSERT_TRUE(wait_for_output_after(s, offset, last_text));
    s.pump(200);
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
    s.pump(300);
    EXPECT_EQ(cell_difference(chart, s.screen(), clock_cell), "");
    repaint(s, "Quit");
    EXPECT_EQ(cell_difference(chart, s.screen(), clock_cell), "");
    s.send("\t\t");
    ASSERT_TRUE(s.wait_for_text("Delta (x 100) today")) << s.screen().dump();
    s.send("\x1b");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
    s.pump(300);
    EXPECT_EQ(cell_difference(option_screen, s.screen(), clock_cell), "");

    s.send("S");
    ASSERT_TRUE(s.wait_for_text("Und\\Vol")) << s.screen().dump();
    repaint(s, "Quit");
    EXPECT_TRUE(s.screen().contains("columns the volatility"));
    s.send("q");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
    s.pump(300);
    EXPECT_EQ(cell_difference(option_screen, s.screen(), clock_cell), "");
    s.send("\x1b");
    s.pump(300);
    s.send("qy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
}

}  // namespace
