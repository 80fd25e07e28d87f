// The real program on a pseudo-terminal, typed at as a person would: start
// at the main menu, move about, quit, and find the settings file rewritten
// and the terminal as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the menu runs: each test gets its own sample folder, starts the program there
// through a PtySession, and judges it by the emulated screen, the raw output and the settings file
// left behind. Wait for an expected text before sending keys that depend on it, since the program
// draws at its own pace.
class MenuJourney : public ::testing::Test {
protected:
    SampleFolder samples;
    // Bound to the path inside samples, so it must stay declared after it: members are initialised
    // in declaration order.
    const fs::path& folder = samples.path();

    std::string read_file(const std::string& name) { return samples.read(name); }

    PtyOptions options(const std::string& dbcs)
    {
        PtyOptions o;
        o.directory = folder.string();
        o.environment = {"VASKOR_DBCS=" + dbcs};
        // A fixed clock makes the date on the menu predictable. Tests that keep it call
        // VASKOR_REQUIRE_FAKETIME first; those that don't must clear this field.
        o.faketime = "1999-05-07 10:30:00";
        return o;
    }
};

TEST_F(MenuJourney, StartMoveReverseQuitAndTheSettingsAreWrittenBack)
{
    VASKOR_REQUIRE_FAKETIME();
    PtySession s;
    ASSERT_TRUE(s.start(options("en"))) << s.error();
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    ASSERT_TRUE(s.wait_for_text("[Today = 1999/05/07]")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_plain(49, 4, "1 Option Pricing ( B=S=G=K   ) ")) << s.screen().dump();
    // Colours are SGR background codes: 46 is cyan, the selection bar, and 40 is black. The result
    // of the wait is dropped on purpose by the callers: after a timeout, the EXPECT_EQ that
    // follows fails and reports the colour really there.
    auto background_is = [&](int column, int row, int colour) {
        return s.wait_until([&] { return s.screen().background(column, row) == colour; });
    };
    background_is(50, 4, 46);
    EXPECT_EQ(s.screen().background(50, 4), 46);

    // Up from the first item wraps to the last. The nine items fill rows 4 to 12, so item n stands
    // on row n + 3: item 9 on row 12, and the 5 typed next selects row 8.
    s.send(PtySession::key_up);
    background_is(50, 12, 46);
    EXPECT_EQ(s.screen().background(50, 12), 46) << s.screen().dump();
    s.send("5");
    background_is(50, 8, 46);
    EXPECT_EQ(s.screen().background(50, 8), 46);
    s.send("r");  // reverse: the normal text goes white on black
    // Row 5 is looked at because the selection is on row 8; a selected row would show the bar's
    // colour instead of the normal background.
    background_is(50, 5, 40);
    EXPECT_EQ(s.screen().background(50, 5), 40);
    s.send("h");
    ASSERT_TRUE(s.wait_for_text("(H)elp on/off")) << s.screen().dump();

    s.send("q");
    ASSERT_TRUE(s.wait_for_text("(Q)uit to Dos (y/n) ?]")) << s.screen().dump();
    s.send("n");
    // The question gone says the answer was read.
    ASSERT_TRUE(s.wait_until([&] { return !s.screen().contains("(Q)uit to Dos (y/n) ?]"); }))
        << s.screen().dump();
    // Answering n returns to the menu with the selection still on item 5.
    background_is(50, 8, 46);
    EXPECT_EQ(s.screen().background(50, 8), 46);
    s.send("q");
    ASSERT_TRUE(s.wait_for_text("(Q)uit to Dos (y/n) ?]"));
    s.send("y");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);

    // Left as it was: cooked mode again, cursor shown in its own shape.
    PtyModes modes = s.modes();
    EXPECT_TRUE(modes.echo);
    EXPECT_TRUE(modes.canonical);
    EXPECT_NE(s.output().rfind("\x1b[?25h"), std::string::npos);
    // No line wrap at the right edge while it ran; wrap on again after.
    std::size_t wrap_off = s.output().find("\x1b[?7l");
    EXPECT_NE(wrap_off, std::string::npos);
    // The last wrap-on must come after the first wrap-off; a wrap-on sent only at the start would
    // not pass.
    EXPECT_GT(s.output().rfind("\x1b[?7h"), wrap_off);

    std::string saved = read_file("VASKR.DAT");
    // rfind with position 0 matches only at the very start, so this tests the file's first bytes.
    EXPECT_EQ(saved.rfind("### Data List ###", 0), 0u) << saved;
    // The sample holds 1 here; the single r typed above turned it to 0, which shows that the
    // change reached the disk.
    EXPECT_NE(saved.find("COL            0\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n#################################################\r\n"), std::string::npos);
}

TEST_F(MenuJourney, JapaneseScreenHasItsTitleLabelsAndSingleLines)
{
    VASKOR_REQUIRE_FAKETIME();
    // Appended before the start, because the program takes its settings from the file when it
    // starts.
    samples.append("VASKR.DAT", "DSP 0\r\n");
    PtySession s;
    ASSERT_TRUE(s.start(options("ja"))) << s.error();
    ASSERT_TRUE(s.wait_for_text("株価指数ｵﾌﾟｼｮﾝ")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_text("┌─────")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_text("- This for DOS/V (Japanese)-"));
    s.send("1\r");
    ASSERT_TRUE(s.wait_for_text("行使価格")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_text("ﾌﾟﾗｲｽ  (C&P)"));
    // The first q leaves the pricing screen for the menu, the second asks the quit question and y
    // confirms it.
    s.send("qqy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
    EXPECT_EQ(status, 0);
}

TEST_F(MenuJourney, EndOfInputSavesLikeAConfirmedQuit)
{
    VASKOR_REQUIRE_FAKETIME();
    PtySession s;
    ASSERT_TRUE(s.start(options("en"))) << s.error();
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos"));
    s.send("r");
    // The reversed colour shows that r was handled. Hanging up earlier could end the input before
    // the setting had changed.
    ASSERT_TRUE(s.wait_until([&] { return s.screen().background(50, 5) == 40; })) << s.screen().dump();
    s.hang_up();
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_NE(read_file("VASKR.DAT").find("COL            0\r\n"), std::string::npos);
}

TEST_F(MenuJourney, RefusalsLeaveEverythingUntouched)
{
    // Compared once after all three refused starts, so a write by any of them is caught.
    std::string before = read_file("VASKR.DAT");
    {
        PtySession s;
        PtyOptions o = options("en");
        o.faketime.clear();
        o.environment.push_back("VASKOR_MACHINE=pc98");
        ASSERT_TRUE(s.start(o)) << s.error();
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        EXPECT_EQ(status, 1);
        EXPECT_NE(s.output().find("This Version for DOS/V."), std::string::npos);
        EXPECT_NE(s.output().find("Could not understand your PC type."), std::string::npos);
    }
    {
        PtySession s;
        PtyOptions o = options("en");
        o.faketime.clear();
        o.arguments = {"MISSING.DAT"};
        ASSERT_TRUE(s.start(o)) << s.error();
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        EXPECT_EQ(status, 1);
        EXPECT_NE(s.output().find("Could not find Data File [ MISSING.DAT ]."), std::string::npos);
        // A refused name must not be created as an empty file.
        EXPECT_FALSE(fs::exists(folder / "MISSING.DAT"));
        EXPECT_TRUE(s.modes().echo);
    }
    {
        PtySession s;
        PtyOptions o = options("en");
        o.faketime.clear();
        // Both sizes are too small for the screen; the refusal is recognised by the 80 in its
        // message.
        o.columns = 70;
        o.rows = 20;
        ASSERT_TRUE(s.start(o)) << s.error();
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        EXPECT_EQ(status, 1);
        EXPECT_NE(s.output().find("80"), std::string::npos) << s.output();
    }
    EXPECT_EQ(read_file("VASKR.DAT"), before);
}

}  // namespace
