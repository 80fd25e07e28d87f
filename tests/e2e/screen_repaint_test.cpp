// The real program on a pseudo-terminal: the screen comes back whole after
// a resize, a stop and a resume under a job-control shell, and Ctrl-L; the
// shell's own screen comes back after a quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScreenRepaint : public testing::Test {
protected:
    PtyOptions options() const
    {
        PtyOptions o;
        o.directory = folder_.path().string();
        o.environment = {"VASKOR_DBCS=ja"};
        o.faketime = "2026-12-21 10:30:05";
        return o;
    }
    void start(PtySession& s)
    {
        ASSERT_TRUE(s.start(options())) << s.error();
        ASSERT_TRUE(s.wait_for_text(" - This for DOS/V (Japanese)- ")) << s.screen().dump();
        ASSERT_TRUE(s.wait_for_text("10:30")) << s.screen().dump();  // the clock has its turn
        s.pump(200);
    }
    SampleFolder folder_;
};

TEST_F(ScreenRepaint, TooSmallShowsANoticeAndBackToSizeTheScreenIsAsItWas)
{
    VASKOR_REQUIRE_FAKETIME();
    PtySession s;
    start(s);
    ScreenModel before = s.screen();
    s.resize(60, 20);
    ASSERT_TRUE(s.wait_for_text("(this one is 60 x 20).")) << s.screen().dump();
    EXPECT_TRUE(s.screen().contains("Vaskor needs a terminal of"));
    EXPECT_TRUE(s.screen().contains("at least 80 x 24"));
    EXPECT_FALSE(s.screen().contains("Quit to Dos"));
    // A key typed now waits until the screen fits again.
    s.send(PtySession::key_down);
    s.pump(300);
    EXPECT_FALSE(s.screen().contains("Quit to Dos"));
    s.resize(80, 24);
    ASSERT_TRUE(s.wait_for_text("Quit to Dos")) << s.screen().dump();
    // The key went to the menu only now: the selection moved one down.
    EXPECT_TRUE(s.wait_until([&] { return s.screen().background(50, 5) == 46; })) << s.screen().dump();
    s.send(PtySession::key_up);
    EXPECT_TRUE(s.wait_for_screen(before));
    s.send("qy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
}

TEST_F(ScreenRepaint, CtrlLPaintsTheWholeScreenAgainAndIsNoKey)
{
    VASKOR_REQUIRE_FAKETIME();
    PtySession s;
    start(s);
    ScreenModel before = s.screen();
    std::size_t offset = s.output().size();
    s.send("\x0c");
    ASSERT_TRUE(s.wait_for_output_after(offset, "\x1b[2J"));
    // The screen was cleared after offset: once it matches again, all of it
    // was painted anew (a repaint comes in more than one write).
    EXPECT_TRUE(s.wait_for_screen(before));
    // Nothing else happens on the menu: the quit question has its key.
    s.send("q");
    ASSERT_TRUE(s.wait_for_text("(Q)uit to Dos (y/n) ?]")) << s.screen().dump();
    s.send("y");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
}

TEST_F(ScreenRepaint, StopUnderAShellLeavesItSaneAndResumeBringsTheScreenBack)
{
    VASKOR_REQUIRE_FAKETIME();
    for (const char* shell : {"/bin/dash", "/bin/bash"}) {
        if (::access(shell, X_OK) != 0) continue;
        SCOPED_TRACE(shell);
        PtySession s;
        PtyOptions o = options();
        o.program = shell;
        o.arguments = {"-i"};
        if (std::string(shell) == "/bin/bash") o.arguments = {"--norc", "--noprofile", "-i"};
        o.environment.push_back("PS1=$ ");
        o.environment.push_back("ENV");
        ASSERT_TRUE(s.start(o)) << s.error();
        ASSERT_TRUE(s.wait_for_output("$ ")) << s.output();
        const fs::path dir = folder_.path();
        // The marks come from the shell, not from the echo of the line typed.
        s.send("stty -a > before.txt; echo shell-screen-$((40+2))\r");
        ASSERT_TRUE(s.wait_for_text("shell-screen-42")) << s.output();
        s.pump(200);
        s.send(std::string("exec_me='") + VASKOR_BINARY + "'; \"$exec_me\"\r");
        ASSERT_TRUE(s.wait_for_text(" - This for DOS/V (Japanese)- ")) << s.screen().dump();
        ASSERT_TRUE(s.wait_for_text("10:30")) << s.screen().dump();
        s.pump(300);
        EXPECT_TRUE(s.screen().alternate_screen());
        ScreenModel program_screen = s.screen();
        pid_t group = s.foreground_group();
        ASSERT_GT(group, 0);
        ASSERT_NE(group, s.pid());  // the program has a process group of its own

        ::kill(-group, SIGTSTP);
        // Back at the shell: its screen, the cursor shown, the modes as before.
        s.wait_until([&] { return s.foreground_group() == s.pid(); });
        ASSERT_EQ(s.foreground_group(), s.pid());
        // The program wrote its last before it stopped: already on its way.
        s.wait_until([&] { return !s.screen().alternate_screen(); });
        EXPECT_FALSE(s.screen().alternate_screen());
        EXPECT_TRUE(s.screen().cursor_visible());
        EXPECT_EQ(s.screen().default_background(), "");
        s.send("stty -a > after.txt; echo stopped-$((40+2))\r");
        ASSERT_TRUE(s.wait_for_text("stopped-42")) << s.output();
        EXPECT_EQ(read_file(dir / "before.txt"), read_file(dir / "after.txt"));
        EXPECT_FALSE(read_file(dir / "after.txt").empty());

        s.send("fg\r");
        s.wait_until([&] { return s.foreground_group() == group; });
        ASSERT_EQ(s.foreground_group(), group);
        ASSERT_TRUE(s.wait_for_text(" - This for DOS/V (Japanese)- ")) << s.screen().dump();
        EXPECT_TRUE(s.screen().alternate_screen());
        EXPECT_TRUE(s.wait_for_screen(program_screen));
        PtyModes raw = s.modes();
        EXPECT_FALSE(raw.echo);
        EXPECT_FALSE(raw.canonical);
        EXPECT_FALSE(raw.signal_keys);
        // Keys reach the program again.
        s.send("q");
        ASSERT_TRUE(s.wait_for_text("(Q)uit to Dos (y/n) ?]")) << s.screen().dump();
        s.send("y");
        s.wait_until([&] { return s.foreground_group() == s.pid(); });
        s.wait_until([&] { return !s.screen().alternate_screen(); });
        // The shell's own screen is back, as it was before the program.
        EXPECT_FALSE(s.screen().alternate_screen());
        EXPECT_TRUE(s.screen().contains("shell-screen-42"));
        EXPECT_TRUE(s.screen().contains("stopped-42"));
        s.send("exit\r");
        int status = -1;
        EXPECT_TRUE(s.wait_exit(status));
    }
}

}  // namespace
