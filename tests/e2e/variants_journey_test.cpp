// A tour of the option screen's command keys and side panels on the real
// program, the settings file read back by a second run, and the palmtop
// screens that differ from the DOS/V ones.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace {

class VariantsJourney : public ::testing::Test {
protected:
    SampleFolder samples;
    PtySession s;

    void start(std::vector<std::string> environment)
    {
        PtyOptions o;
        o.directory = samples.path().string();
        o.environment = std::move(environment);
        o.faketime = "1999-05-07 10:30:00";
        ASSERT_TRUE(s.start(o)) << s.error();
        ASSERT_TRUE(s.wait_for_text(" - This for DOS/V (")) << s.screen().dump();
    }
    // Keys are answered in the order typed; what they show is waited for.
    void type(const std::string& keys) { s.send(keys); }
    void expect_text(const std::string& text)
    {
        EXPECT_TRUE(s.wait_for_text(text)) << "missing: " << text << "\n" << s.screen().dump();
    }
    void expect_plain(int column, int row, const std::string& text)
    {
        EXPECT_TRUE(s.wait_for_plain(column, row, text)) << "missing: " << text << "\n" << s.screen().dump();
    }
    void end_run()
    {
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
        EXPECT_EQ(status, 0);
    }
    // The lines of the saved settings file, but the colour scheme (the
    // menu sets it anew at every start).
    std::vector<std::string> saved_lines()
    {
        std::vector<std::string> lines;
        std::istringstream in(samples.read("VASKR.DAT"));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("COL", 0) != 0) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(VariantsJourney, OptionScreenCommandsAndSidePanelsThenASecondRunReadsEverythingBack)
{
    VASKOR_REQUIRE_FAKETIME();
    start({"VASKOR_DBCS=en"});
    type("1\r");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();

    type("a");  // amount panel: ten contracts
    expect_text("[ Amount/Fee Calc ]");
    type("10\r");
    type("a");

    type("b");  // bond panel: a price feeds the strike and the underlying
    expect_text("[ Bond Price Calc ]");
    type(PtySession::key_up);
    type("101.5\r");
    expect_plain(19, 3, "   101.5000");
    expect_plain(19, 4, "   101.5000");
    type("b");
    s.wait_until([&] { return s.screen().background(19, 4) == 46; });
    EXPECT_EQ(s.screen().background(19, 4), 46);  // back on the underlying

    type("t");  // term panel: an iteration count of 80 runs a 50-step tree
    expect_text("[ Term/Basis Calc /");
    type(PtySession::key_down);
    type("80\r");
    // The tree's line, with the current field (the count used) over its end.
    expect_plain(49, 8, " CRRbin Done ! =           50  ");
    type("t");

    type("d");  // market display: the bond market
    expect_text("[BOND  / Option]");
    type(PtySession::function_key(9));  // clock off
    type("y");
    type("m");  // money market and back to the option table
    expect_text("[Money/SWAP]");
    type("q");
    expect_text("[Main/Call]");
    type("l");
    expect_text("[ may not HP[1/2]00LX.");
    type("h");  // help off after the platform line, then on
    type("h");
    expect_text("(A)mount (B)ond (D)isp");
    type("x");  // an unknown key shows the help line
    s.send_key_pause(PtySession::key_esc);
    // Back at the menu before the next key: typed too soon after it, the Esc
    // would join that key.
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    type("qy");
    end_run();

    std::string first = samples.read("VASKR.DAT");
    EXPECT_NE(first.find("BYD    101.50000\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("SKP    101.50000"), std::string::npos);
    EXPECT_NE(first.find("DSP            2\r\n"), std::string::npos);
    EXPECT_NE(first.find("ITR           50\r\n"), std::string::npos);
    EXPECT_NE(first.find("TIM            0\r\n"), std::string::npos);
    EXPECT_NE(first.find("YRS       360.00\r\n"), std::string::npos);
    std::vector<std::string> written = saved_lines();

    // A second run reads every value back and writes it again unchanged.
    PtySession second;
    PtyOptions o;
    o.directory = samples.path().string();
    o.environment = {"VASKOR_DBCS=en"};
    o.faketime = "1999-05-07 10:30:00";
    ASSERT_TRUE(second.start(o)) << second.error();
    ASSERT_TRUE(second.wait_for_text("[BOND  / Option]")) << second.screen().dump();
    second.send("qy");
    int status = -1;
    ASSERT_TRUE(second.wait_exit(status));
    EXPECT_EQ(saved_lines(), written);
}

TEST_F(VariantsJourney, PalmtopClockNoKeyBarAndTheCalendarScreen)
{
    VASKOR_REQUIRE_FAKETIME();
    samples.append("VASKR.DAT", "TIM 1\r\n");
    start({"VASKOR_DBCS=ja", "VASKOR_MACHINE=palmtop"});
    // The clock on row 1 (or the maker mark on every fifth second).
    ASSERT_TRUE(s.wait_for_text("T)10:3")) << s.screen().dump();
    EXPECT_EQ(s.screen().plain(1, 24, 80), std::string(80, ' '));
    EXPECT_FALSE(s.screen().contains("[Today ="));  // no calendar panel on the menu

    type("6\r");  // the calendar is a screen of its own
    expect_text("[Today = 1999/05/07]");
    expect_text("Sn Mn Tu Wd Th Fr St");
    s.send_key_pause(PtySession::key_esc);
    // The menu item lay under the calendar's box: shown again, it says the
    // menu has been drawn over the calendar.
    ASSERT_TRUE(s.wait_for_text("6 Finacial Calendar")) << s.screen().dump();
    s.wait_until([&] { return !s.screen().contains("Sn Mn Tu Wd Th Fr St"); });  // the rest of the menu
    EXPECT_FALSE(s.screen().contains("Sn Mn Tu Wd Th Fr St"));
    type("qy");
    end_run();
}

TEST_F(VariantsJourney, DosVClockSitsInTheKeyBar)
{
    VASKOR_REQUIRE_FAKETIME();
    samples.append("VASKR.DAT", "TIM 1\r\n");
    start({"VASKOR_DBCS=en"});
    ASSERT_TRUE(s.wait_for_text("10:3")) << s.screen().dump();
    EXPECT_EQ(s.screen().plain(54, 24, 3), "10:");
    EXPECT_EQ(s.screen().plain(4, 24, 5), "Spot ");
    type("qy");
    end_run();
}

}  // namespace
