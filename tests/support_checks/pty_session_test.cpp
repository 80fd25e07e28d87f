/*
 * Runs small system programs through PtySession and checks what reaches its screen and how they
 * end. The tests build options with command(), start a session, then wait for text or for the
 * exit, because the program runs as a separate process and its output arrives later.
 */
#include "support/pty_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

PtyOptions command(const std::string& program, std::vector<std::string> arguments)
{
    PtyOptions o;
    o.program = program;
    o.arguments = std::move(arguments);
    return o;
}

TEST(PtySession, RunsAProgramAndReadsItsScreenAndStatus)
{
    PtySession s;
    ASSERT_TRUE(s.start(command("/bin/echo", {"hello", "行使価格"}))) << s.error();
    EXPECT_TRUE(s.wait_for_text("hello 行使価格")) << s.screen().dump();
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);

    PtySession failing;
    ASSERT_TRUE(failing.start(command("/bin/sh", {"-c", "exit 3"})));
    ASSERT_TRUE(failing.wait_exit(status));
    EXPECT_EQ(status, 3);
}

TEST(PtySession, GivesDirectoryEnvironmentAndTerminalSize)
{
    PtySession s;
    // The shell prints home only if HOME is set and not empty, so the empty last brackets show
    // that a bare "HOME" entry, without "=", removes the variable.
    PtyOptions o = command("/bin/sh", {"-c", "pwd; echo \"[$VASKOR_DBCS][$LANG][${HOME:+home}]\"; stty size"});
    o.directory = "/tmp";
    o.environment = {"VASKOR_DBCS=ja", "HOME"};
    ASSERT_TRUE(s.start(o)) << s.error();
    int status = -1;
    // The screen is checked below without another wait, so this call must also have taken in the
    // output written before the exit.
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_TRUE(s.screen().contains("/tmp")) << s.screen().dump();
    EXPECT_TRUE(s.screen().contains("[ja][C.UTF-8][]")) << s.screen().dump();
    EXPECT_TRUE(s.screen().contains("24 80")) << s.screen().dump();
}

TEST(PtySession, SendsKeysAndSignals)
{
    PtySession s;
    // The sleep keeps the shell alive after its reply, so that the timeout and the signal below
    // meet a running program.
    ASSERT_TRUE(s.start(command("/bin/sh", {"-c", "read line; echo \"got:$line\"; sleep 30"})));
    s.send("abc");
    s.send(PtySession::key_enter);
    EXPECT_TRUE(s.wait_for_text("got:abc")) << s.screen().dump();
    EXPECT_TRUE(s.running());
    int status = -1;
    EXPECT_FALSE(s.wait_exit(status, 100));
    s.signal(SIGTERM);
    ASSERT_TRUE(s.wait_exit(status));
    // A death by signal is reported the way a shell does it: SIGTERM is 15, giving 143.
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(PtySession::function_key(1), "\x1bOP");
    EXPECT_EQ(PtySession::function_key(10), "\x1b[21~");
}

TEST(PtySession, FixesTheDateWithFaketime)
{
    VASKOR_REQUIRE_FAKETIME();
    PtySession s;
    PtyOptions o = command("/bin/date", {"+%Y-%m-%d"});
    o.faketime = "2001-02-03 04:05:06";
    ASSERT_TRUE(s.start(o)) << s.error();
    EXPECT_TRUE(s.wait_for_text("2001-02-03")) << s.screen().dump();
}

TEST(PtySession, ReportsAProgramThatCannotStart)
{
    PtySession s;
    EXPECT_FALSE(s.start(command("/nonexistent/vaskor", {})));
    EXPECT_NE(s.error(), "");
}

}  // namespace
