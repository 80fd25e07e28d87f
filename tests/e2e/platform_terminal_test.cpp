// The real program on a pseudo-terminal: what the terminal platform does
// to the terminal from start to end, by every way a run can end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

class PlatformTerminal : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vaskor_platform_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* name : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}) {
            fs::copy_file(fs::path(VASKOR_SOURCE_DIR) / "data" / name, fs::path(dir_) / name);
        }
        mark_settings();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path settings() const { return fs::path(dir_) / "VASKR.DAT"; }
    // An old time stamp shows whether the run wrote the settings file.
    void mark_settings()
    {
        fs::last_write_time(settings(), fs::file_time_type::clock::now() - std::chrono::hours(24));
        stamp_ = fs::last_write_time(settings());
    }
    bool settings_written() const { return fs::last_write_time(settings()) != stamp_; }
    PtyOptions options(std::vector<std::string> environment) const
    {
        PtyOptions o;
        o.directory = dir_;
        o.environment = std::move(environment);
        return o;
    }
    // Starts the program and waits for the main menu down to its last row.
    void start(PtySession& s, const PtyOptions& o)
    {
        ASSERT_TRUE(s.start(o)) << s.error();
        ASSERT_TRUE(s.wait_for_text(" - This for DOS/V (")) << s.screen().dump();
    }
    static void expect_restored(const PtySession& s)
    {
        PtyModes m = s.modes();
        EXPECT_TRUE(m.echo);
        EXPECT_TRUE(m.canonical);
        EXPECT_TRUE(m.signal_keys);
        EXPECT_TRUE(m.output_processing);
        EXPECT_TRUE(s.screen().cursor_visible());
        EXPECT_EQ(s.screen().cursor_shape(), 0);
        EXPECT_EQ(s.screen().default_background(), "");
    }

    std::string dir_;
    fs::file_time_type stamp_;
};

TEST_F(PlatformTerminal, JapaneseRunInRawModeUntilTheQuitRestores)
{
    VASKOR_REQUIRE_FAKETIME();
    PtySession s;
    PtyOptions o = options({"VASKOR_DBCS=ja"});
    o.faketime = "2026-03-05 10:30:00";
    start(s, o);
    PtyModes raw = s.modes();
    EXPECT_FALSE(raw.echo);
    EXPECT_FALSE(raw.canonical);
    EXPECT_FALSE(raw.signal_keys);
    EXPECT_FALSE(raw.flow_control);
    EXPECT_FALSE(raw.output_processing);
    EXPECT_TRUE(s.wait_for_text("Today = 2026/03/05")) << s.screen().dump();
    EXPECT_EQ(s.screen().text(1, 2, 2), "┌─");
    EXPECT_TRUE(s.screen().contains(" - This for DOS/V (Japanese)- "));
    EXPECT_EQ(s.screen().default_background(), "#000055");

    s.send("q");
    ASSERT_TRUE(s.wait_for_text("(Q)uit to Dos (y/n) ?]")) << s.screen().dump();
    s.send("y");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
    expect_restored(s);
    EXPECT_TRUE(settings_written());
}

TEST_F(PlatformTerminal, EnglishRunDrawsDoubleLines)
{
    PtySession s;
    start(s, options({"VASKOR_DBCS=en"}));
    EXPECT_EQ(s.screen().text(1, 2, 2), "╔═");
    EXPECT_TRUE(s.screen().contains(" - This for DOS/V (English )- "));
}

TEST_F(PlatformTerminal, QuitSignalsSaveAndRestore)
{
    // Every signal whose default action would end the program, the real-time
    // ones after the key wait's own timer signal (SIGRTMIN) among them.
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR, SIGVTALRM,
                              SIGPROF, SIGIO, SIGXCPU, SIGSTKFLT, SIGRTMIN + 1, SIGRTMIN + 7, SIGRTMAX}) {
        mark_settings();
        PtySession s;
        start(s, options({"VASKOR_DBCS=ja"}));
        s.signal(signal_number);
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << signal_number;
        EXPECT_EQ(status, 0) << signal_number;
        expect_restored(s);
        EXPECT_TRUE(settings_written()) << signal_number;
    }
}

TEST_F(PlatformTerminal, ABurstOfSignalsLosesNeitherAKeyNorTheQuit)
{
    // The key wait sleeps in a plain read that a signal ends; signals that
    // come as it goes into the read must wake it all the same.
    PtySession s;
    start(s, options({"VASKOR_DBCS=en"}));
    for (int i = 0; i < 300; ++i) s.signal(i % 2 == 0 ? SIGWINCH : SIGCONT);
    s.send("1\r");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
    for (int i = 0; i < 300; ++i) s.signal(SIGWINCH);
    // A key after the burst still moves the cursor (from the strike down to
    // the underlying).  Once that shows, the repaints the burst asked for
    // have been read: at the quit the terminal has room for the reset
    // sequences, which the program does not wait for (a quit signal gives
    // up a write the terminal does not take at once).
    s.send(PtySession::key_down);
    ASSERT_TRUE(s.wait_until([&] { return s.screen().background(19, 4) == 46; })) << s.screen().dump();
    s.signal(SIGTERM);
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
    expect_restored(s);
    EXPECT_TRUE(settings_written());
}

TEST_F(PlatformTerminal, HangUpSavesTheSettings)
{
    PtySession s;
    start(s, options({}));
    s.hang_up();
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(settings_written());
}

TEST_F(PlatformTerminal, EndOfInputThatIsNotATerminalIsAQuit)
{
    // A closed standard input ends the same way: it reads as empty.
    for (const char* input : {"< /dev/null", "<&-"}) {
        mark_settings();
        PtySession s;
        PtyOptions o = options({"VASKOR_DBCS=ja"});
        o.program = "/bin/sh";
        o.arguments = {"-c", std::string("exec '") + VASKOR_BINARY + "' " + input};
        ASSERT_TRUE(s.start(o)) << s.error();
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << input;
        EXPECT_EQ(status, 0) << input;
        EXPECT_TRUE(settings_written()) << input;
        expect_restored(s);
    }
}

TEST_F(PlatformTerminal, SmallTerminalIsRefusedBeforeAnyFile)
{
    PtySession s;
    PtyOptions o = options({});
    o.columns = 70;
    o.rows = 20;
    ASSERT_TRUE(s.start(o)) << s.error();
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(s.screen().contains("Vaskor needs a terminal of at least 80 x 24 (this one is 70 x 20)."))
        << s.screen().dump();
    EXPECT_FALSE(settings_written());
}

TEST_F(PlatformTerminal, ShiftJisTerminalGetsCodePageTextAndAsciiLines)
{
    PtySession s;
    PtyOptions o = options({"LANG=ja_JP.SJIS"});
    ASSERT_TRUE(s.start(o)) << s.error();
    ASSERT_TRUE(s.wait_for_output(" - This for DOS/V (Japanese)- ")) << s.output();
    EXPECT_NE(s.output().find("+-----"), std::string::npos);
    EXPECT_EQ(s.output().find("\xe2\x94"), std::string::npos);  // no UTF-8 box drawing
}

TEST_F(PlatformTerminal, PalmtopKeepsOutputModeAndPalette)
{
    PtySession s;
    start(s, options({"VASKOR_MACHINE=palmtop", "VASKOR_DBCS=en"}));
    PtyModes m = s.modes();
    EXPECT_FALSE(m.echo);
    EXPECT_TRUE(m.output_processing);
    EXPECT_EQ(s.output().find("\x1b]11;"), std::string::npos);
    s.signal(SIGTERM);
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    expect_restored(s);
}

}  // namespace
