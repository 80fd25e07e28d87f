// The option workbench typed at on the real program: the example option,
// its Greeks and analysis values, the American values, the forward basis,
// an implied volatility, an impossible premium, and all of it kept across
// a quit and a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace {

namespace fs = std::filesystem;

class WorkbenchJourney : public ::testing::Test {
protected:
    SampleFolder samples;
    const fs::path& folder = samples.path();

    void start(PtySession& s)
    {
        PtyOptions o;
        o.directory = folder.string();
        o.environment = {"VASKOR_DBCS=en"};
        o.faketime = "1999-05-07 10:30:00";
        ASSERT_TRUE(s.start(o)) << s.error();
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        s.send("1\r");
        ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
        // The current field (the strike) lit is the screen's last stroke.
        ASSERT_TRUE(s.wait_until([&] { return s.screen().background(19, 3) == 46; })) << s.screen().dump();
    }
    // Keys are answered in the order typed; what they show is waited for.
    static void type(PtySession& s, const std::string& keys) { s.send(keys); }
    // The Main and Sub values of a screen row.
    static std::string values(const PtySession& s, int row)
    {
        return s.screen().plain(19, row, 13) + "|" + s.screen().plain(34, row, 13);
    }
    // Waits until the Main and Sub values of a row read text.
    static void expect_values(PtySession& s, int row, const std::string& text)
    {
        s.wait_until([&] { return values(s, row) == text; });
        EXPECT_EQ(values(s, row), text) << s.screen().dump();
    }
};

TEST_F(WorkbenchJourney, TheExampleOptionFromTypingToRestart)
{
    VASKOR_REQUIRE_FAKETIME();
    {
        PtySession s;
        start(s);
        const std::string down = PtySession::key_down;
        type(s, "100\r");
        type(s, down + "100\r");
        type(s, down + "5\r");
        type(s, down + "2\r");
        type(s, down + "90\r");
        type(s, down + "20\r");
        type(s, "y");  // the sample counts 365 days a year; the example 360
        ASSERT_TRUE(s.wait_for_text(" /360")) << s.screen().dump();

        expect_values(s, 11, "     4.3358  |     3.5924  ");
        expect_values(s, 12, "    54.6996 %|   -44.8016 %");
        expect_values(s, 13, "     0.0393  |     3.9386  ");

        type(s, "c");  // the Greeks and the analysis panel
        ASSERT_TRUE(s.wait_for_text("(Analysis)")) << s.screen().dump();
        expect_values(s, 16, "    19.6931  |     0.1969  ");
        expect_values(s, 17, "     9.3014  |    -6.3536  ");
        expect_values(s, 18, "     0.0258  |    -0.0176  ");
        expect_values(s, 19, "    12.5909  |   -12.0985  ");
        expect_values(s, 20, "   -13.6749  |    11.2004  ");
        EXPECT_TRUE(s.wait_for_plain(49, 18, " D1            =     0.125000")) << s.screen().dump();
        EXPECT_TRUE(s.wait_for_plain(49, 19, " D2            =     0.025000")) << s.screen().dump();

        type(s, "i");  // American values on the 50-step tree
        ASSERT_TRUE(s.wait_for_text("CRRbin Done !")) << s.screen().dump();
        EXPECT_TRUE(s.wait_for_plain(65, 9, "  4.34   3.66")) << s.screen().dump();

        type(s, "v");  // forward basis; then the forward typed equal to the strike
        ASSERT_TRUE(s.wait_for_text("BS=FWD")) << s.screen().dump();
        EXPECT_TRUE(s.wait_for_plain(2, 4, " Forward Price ")) << s.screen().dump();
        const std::string up = PtySession::key_up;
        type(s, up + up + up + up + "100\r");  // from the volatility up to the forward
        expect_values(s, 11, "     3.9382  |     3.9382  ");
        type(s, "v");
        ASSERT_TRUE(s.wait_for_text("BS=SPT")) << s.screen().dump();
        type(s, "100\r");  // the spot back at 100

        // A premium typed instead of a volatility: the volatility is implied.
        for (int i = 0; i < 5; ++i) type(s, down);
        type(s, "4.5\r");
        EXPECT_TRUE(s.wait_for_plain(19, 8, "      20.83 %")) << s.screen().dump();

        // A premium no volatility can give.
        type(s, "0.1\r");
        ASSERT_TRUE(s.wait_for_text("[(Main) Could not calculate ! ]")) << s.screen().dump();
        s.wait_until([&] { return s.screen().background(49, 10) == 45; });
        EXPECT_EQ(s.screen().background(49, 10), 45);
        EXPECT_TRUE(s.wait_for_plain(72, 24, "Dont ")) << s.screen().dump();

        s.send_key_pause(PtySession::key_esc);
        // At the menu before the next key, which would else join the Esc.
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        s.send("qy");
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
        EXPECT_EQ(status, 0);
    }
    {
        PtySession s;
        start(s);
        expect_values(s, 3, "   100.0000  |   100.0000  ");
        EXPECT_TRUE(s.wait_for_plain(19, 5, "    5.00000")) << s.screen().dump();
        EXPECT_TRUE(s.wait_for_plain(19, 6, "    2.00000")) << s.screen().dump();
        EXPECT_TRUE(s.wait_for_text("[ Term/Basis Calc /360 ]"));
        s.send_key_pause(PtySession::key_esc);
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        s.send("qy");
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
    }
}

}  // namespace
