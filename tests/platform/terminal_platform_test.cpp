/*
 * Checks the terminal layer by running small functions in a child process on a pseudo-terminal and
 * watching them from outside. The child prints a marker such as "ready" and then blocks in
 * read_key or raises a signal; the parent waits for that marker before it sends keys or signals,
 * so the two sides stay in step. Results come back as text, as the exit status or as the terminal
 * modes the parent reads. The first and last tests differ: one checks plain functions over
 * environment values without a child, the other the size check at start.
 */
#include "platform/terminal_platform.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "support/pty_session.h"

namespace {

// A known machine name wins over the other two values, so "pc98" gives machine_nec even beside
// "ja". An unknown name such as "ibm" is passed over, and the language value decides next, then
// the locale: "en" beats ja_JP.UTF-8. With nothing set the answer is machine_english.
TEST(MachineFromEnvironment, VariablesThenLocaleDecide)
{
    struct Case {
        const char* machine;
        const char* dbcs;
        const char* locale;
        int type;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, machine_english},
        {nullptr, nullptr, "ja_JP.UTF-8", machine_japanese},
        {nullptr, nullptr, "en_US.UTF-8", machine_english},
        {nullptr, nullptr, "C", machine_english},
        {nullptr, "ja", "C", machine_japanese},
        {nullptr, "en", "ja_JP.UTF-8", machine_english},
        {nullptr, "none", "C", machine_no_dbcs},
        {nullptr, "JA", "C", machine_english},  // unknown value: as unset
        {nullptr, "xx", "ja_JP.SJIS", machine_japanese},
        {"pc98", "ja", "ja_JP.UTF-8", machine_nec},
        {"palmtop", "en", nullptr, machine_english},
        {"ibm", nullptr, "ja", machine_japanese},
    };
    for (const auto& c : cases) {
        // Streaming a null char pointer is undefined, so a null input is printed as "-" in the
        // failure text.
        EXPECT_EQ(machine_from_environment(c.machine, c.dbcs, c.locale), c.type)
            << (c.machine ? c.machine : "-") << " " << (c.dbcs ? c.dbcs : "-") << " "
            << (c.locale ? c.locale : "-");
    }
    // The match is on the exact name: "palmtop" gives 2 and "palmtop0" gives 1, while "palmtop1",
    // another machine or a null pointer gives 0.
    EXPECT_EQ(palmtop_from_environment("palmtop"), 2);
    EXPECT_EQ(palmtop_from_environment("palmtop0"), 1);
    EXPECT_EQ(palmtop_from_environment("palmtop1"), 0);
    EXPECT_EQ(palmtop_from_environment("pc98"), 0);
    EXPECT_EQ(palmtop_from_environment(nullptr), 0);
}

// What a child on the pseudo-terminal tells the test: plain ASCII through
// the platform's own output.
void say(const std::string& text)
{
    Platform& p = terminal_platform();
    p.write(text.data(), text.size());
    // The parent blocks until it sees this text, so it has to leave the process now and not at
    // some later write.
    p.flush();
}

// Text drawn into the screen's cells (repainted with the screen).
void draw(const std::string& text)
{
    Platform& p = terminal_platform();
    p.screen().put_text(text.data(), text.size());
    p.flush();
}

// Gives a key word as four upper-case hex digits in brackets, padded with zeros, so that 0 becomes
// "[0000]" and several words can be joined and still told apart. Even eight digits with brackets
// and the final zero byte need 11 of the 16 bytes.
std::string word(int key)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "[%04X]", static_cast<unsigned>(key));
    return buffer;
}

// The child stops in read_key so that the parent can sample the modes while they are in force, and
// the parent samples them again once the child has ended.
TEST(TerminalPlatform, RawModeWhileRunningAndRestoredAfter)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            Platform& p = terminal_platform();
            p.set_break_off();
            p.set_stdout_raw();
            say("ready");
            int key = p.read_key();
            p.set_stdout_cooked();
            restore_terminal();
            restore_terminal();  // twice is harmless
            say(word(key) + "done");
            return 0;
        },
        {}))
        << s.error();
    ASSERT_TRUE(s.wait_for_output("ready"));
    // The child is at or just before its key wait here and can't go on without input, so these are
    // the running modes and not those of a program that is already restoring them.
    PtyModes raw = s.modes();
    EXPECT_FALSE(raw.echo);
    EXPECT_FALSE(raw.canonical);
    EXPECT_FALSE(raw.signal_keys);
    EXPECT_FALSE(raw.flow_control);
    EXPECT_FALSE(raw.output_processing);
    // With signal keys off the byte 0x03 reaches the reader. It comes back as 2E03, the PC scan
    // code in the high byte and the character in the low one.
    s.send("\x03");  // Ctrl+C is a key, not a signal
    ASSERT_TRUE(s.wait_for_output("[2E03]done")) << s.output();
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
    PtyModes after = s.modes();
    EXPECT_TRUE(after.echo);
    EXPECT_TRUE(after.canonical);
    EXPECT_TRUE(after.signal_keys);
    EXPECT_TRUE(after.output_processing);
    // The reset sequences went out once.
    std::string out = s.output();
    const std::string reset = "\x1b[m\x1b[?25h\x1b[0 q";
    // The second search starts behind the first match. Since the child restored twice, a second
    // hit would mean that the sequences are sent per call and not per change.
    std::size_t at = out.find(reset);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.find(reset, at + reset.size()), std::string::npos);
}

TEST(TerminalPlatform, KeysTypedOnTheTerminalGiveTheirWords)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            Platform& p = terminal_platform();
            p.set_break_off();
            say("ready");
            std::string words;
            // Seven reads match the seven keys sent below: a, Esc, F1, F10, F5, space and Enter.
            // One read more would block for ever.
            for (int i = 0; i < 7; ++i) words += word(p.read_key());
            say(words);
            restore_terminal();
            return 0;
        },
        {}))
        << s.error();
    ASSERT_TRUE(s.wait_for_output("ready"));
    s.send("a");
    // The Esc byte also opens the function key sequences. Without a pause behind it, the bytes of
    // F1 that follow could be taken as its continuation.
    s.send_key_pause(PtySession::key_esc);  // alone, then a pause: Esc
    s.send(PtySession::function_key(1));
    s.send(PtySession::function_key(10));
    // Three keys in one write: the F5 sequence up to the tilde, a space and Enter. The decoder
    // must stop at the end of the sequence and keep the rest for the next reads.
    s.send("\x1b[15~ \r");
    ASSERT_TRUE(s.wait_for_output("[0061][011B][3B00][4400][3F00][3920][1C0D]")) << s.output();
}

// The child reads two keys while three bytes are typed, so the expected "[0061][0062]" also shows
// that Ctrl+L gave no word of its own. The text is put in with draw, because a repaint sends what
// stands in the cells.
TEST(TerminalPlatform, CtrlLIsTakenByTheLayerAndRepaintsTheScreen)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            Platform& p = terminal_platform();
            p.set_break_off();
            draw("ready");
            std::string words = word(p.read_key());
            words += word(p.read_key());
            say(words);
            restore_terminal();
            return 0;
        },
        {}))
        << s.error();
    ASSERT_TRUE(s.wait_for_output("ready"));
    // Marks the end of the first painting, so that the "ready" already received can't pass for the
    // repainted one.
    std::size_t before = s.output().size();
    s.send("a\x0c");
    // The whole screen goes out again, cleared and "ready" written anew,
    // while the program still waits for its second key.
    for (int waited = 0; waited < 5000 && s.output().find("ready", before) == std::string::npos; waited += 50) {
        // At most 100 rounds of 50, 5000 in total, and the loop ends as soon as the text has come.
        s.pump(50);
    }
    std::string repaint = s.output().substr(before);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos) << repaint;
    EXPECT_NE(repaint.find("ready"), std::string::npos) << repaint;
    // The second key is sent after the repaint was checked. The repaint must therefore have
    // happened inside the waiting read_key and not on its return.
    s.send("b");
    ASSERT_TRUE(s.wait_for_output("[0061][0062]")) << s.output();
}

// Guards the hand-over between idle_wait and key_ready. If the wait took the byte in and key_ready
// then looked at the terminal alone, the child would loop for ever with the key already read.
TEST(TerminalPlatform, KeyReadySeesAKeyTheIdleWaitRead)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            Platform& p = terminal_platform();
            p.set_break_off();
            int idle = 0;
            // Adds up twenty answers with nothing typed, so a single false "ready" makes the sum
            // differ from 0.
            for (int i = 0; i < 20; ++i) idle += p.key_ready();
            say("idle" + std::to_string(idle));
            while (p.key_ready() == 0) p.idle_wait(1);  // the key wait's idle step
            say(word(p.read_key()));
            restore_terminal();
            return 0;
        },
        {}))
        << s.error();
    ASSERT_TRUE(s.wait_for_output("idle0"));
    s.send("7");
    EXPECT_TRUE(s.wait_for_output("[0037]")) << s.output();
}

// A quit signal must end a blocked read_key with the word 0, set quit_requested and leave
// key_ready at 0. The program then goes on to its own end: the status 3 comes from its return and
// not from death by the signal.
TEST(TerminalPlatform, QuitSignalEndsTheKeyWait)
{
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        PtySession s;
        ASSERT_TRUE(s.start_function(
            [] {
                Platform& p = terminal_platform();
                p.set_break_off();
                say("waiting");
                int key = p.read_key();
                int ready = p.key_ready();
                say(word(key) + (p.quit_requested() ? "quit" : "go on") + std::to_string(ready));
                restore_terminal();
                return 3;
            },
            {}))
            << s.error();
        ASSERT_TRUE(s.wait_for_output("waiting"));
        // "waiting" goes out just before read_key is entered, so the signal can land shortly
        // before the wait or within it. The expected result is the same for both.
        s.signal(signal_number);
        EXPECT_TRUE(s.wait_for_output("[0000]quit0")) << signal_number << ": " << s.output();
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        EXPECT_EQ(status, 3);
    }
}

// With the terminal gone the child can't report by text, so its verdict travels in the exit
// status: 7 when the read gave 0 and a quit was requested, 1 otherwise.
TEST(TerminalPlatform, HangUpEndsTheInput)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            Platform& p = terminal_platform();
            p.set_break_off();
            say("waiting");
            int key = p.read_key();
            return key == 0 && p.quit_requested() ? 7 : 1;
        },
        {}))
        << s.error();
    ASSERT_TRUE(s.wait_for_output("waiting"));
    s.hang_up();
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 7);
}

TEST(TerminalPlatform, InputThatIsNotATerminalIsDecodedTheSameAndItsEndQuits)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            // The pipe takes the place of descriptor 0 before terminal_platform() is first called,
            // so the platform meets an input that is not a terminal from the start. Output still
            // goes to the pseudo-terminal.
            int fds[2];
            if (pipe(fds) != 0) return 2;
            const char keys[] = "9\r\x1b[B,";
            // The size less one leaves out the string's final zero byte, which would otherwise
            // arrive as one more input byte.
            if (write(fds[1], keys, sizeof keys - 1) < 0) return 2;
            // With both copies of the write end closed, here and through the end of this scope's
            // use of it, a read past the last byte reports end of input; an open one would make it
            // block.
            close(fds[1]);
            dup2(fds[0], 0);
            close(fds[0]);
            Platform& p = terminal_platform();
            p.set_break_off();
            std::string words;
            // Six bytes hold four keys: 9, Enter, the Down sequence and a comma. The fifth read
            // meets the end of input and gives 0, which is also what sets the quit request.
            for (int i = 0; i < 5; ++i) words += word(p.read_key());
            say(words + (p.quit_requested() ? "end" : "no end") + std::to_string(p.key_ready()));
            restore_terminal();
            return 0;
        },
        {}))
        << s.error();
    EXPECT_TRUE(s.wait_for_output("[0039][1C0D][5000][332C][0000]end0")) << s.output();
}

TEST(TerminalPlatform, CrashPutsTheTerminalBack)
{
    for (int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
        PtySession s;
        ASSERT_TRUE(s.start_function(
            [signal_number] {
                Platform& p = terminal_platform();
                p.set_break_off();
                p.set_stdout_raw();
                // Changes the background so that there is something to put back; the expected text
                // below ends with the reset of exactly this colour.
                p.set_background_palette(8);
                say("ready");
                std::raise(signal_number);
                return 0;
            },
            {}))
            << s.error();
        ASSERT_TRUE(s.wait_for_output("ready"));
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        // raise returns once a handler has returned, and the child would then end with 0. A status
        // other than 0 shows that the signal still ended the process after the clean-up.
        EXPECT_NE(status, 0);
        PtyModes after = s.modes();
        EXPECT_TRUE(after.echo) << signal_number;
        EXPECT_TRUE(after.canonical) << signal_number;
        EXPECT_NE(s.output().find("\x1b[m\x1b[?25h\x1b[0 q\x1b[?7h\x1b]111\x1b\\"), std::string::npos)
            << s.output();
    }
}

// A crash while the terminal does not read: the modes come back and the
// signal takes its course without waiting for the terminal.
TEST(TerminalPlatform, CrashOnATerminalThatDoesNotReadEndsAtOnce)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            Platform& p = terminal_platform();
            p.set_break_off();
            // Fill the terminal's output until it takes no more.
            const int flags = fcntl(STDOUT_FILENO, F_GETFL);
            // In blocking mode the write that finds the terminal full would hang here.
            // Non-blocking, it fails instead and ends the loop below.
            fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
            const std::string block(4096, 'x');
            while (write(STDOUT_FILENO, block.data(), block.size()) > 0) {
            }
            // Puts the blocking mode back before the crash, so that a plain write in the crash
            // path would really wait for a reader.
            fcntl(STDOUT_FILENO, F_SETFL, flags);
            std::raise(SIGABRT);
            return 0;
        },
        {}))
        << s.error();
    // The output must stay unread until the child has ended, since reading would make room and
    // hide a crash path that waits.
    ASSERT_TRUE(s.wait_exit_unread(5000)) << "the crash waited for the terminal";
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    // The status follows the shell's convention of 128 plus the signal number, which is 134 for
    // SIGABRT with its number 6.
    EXPECT_EQ(status, 128 + SIGABRT);
    EXPECT_TRUE(s.modes().echo);
    EXPECT_TRUE(s.modes().canonical);
}

TEST(TerminalPlatform, BackgroundPaletteAndItsReset)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            Platform& p = terminal_platform();
            p.set_background_palette(8);
            say("blue");
            restore_terminal();
            restore_terminal();
            say("end");
            return 0;
        },
        {}))
        << s.error();
    ASSERT_TRUE(s.wait_for_output("end"));
    const std::string& out = s.output();
    // The colour sequence stands directly before "blue", so it was sent ahead of the text that
    // follows the call.
    EXPECT_NE(out.find("\x1b]11;#000055\x1b\\blue"), std::string::npos);
    std::size_t reset = out.find("\x1b]111\x1b\\");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_EQ(out.find("\x1b]111\x1b\\", reset + 1), std::string::npos);
    EXPECT_EQ(s.screen().default_background(), "");
}

// Compares the whole output and not a part of it, so a single reset byte sent without a change
// before it fails the test.
TEST(TerminalPlatform, NothingChangedNothingToRestore)
{
    PtySession s;
    ASSERT_TRUE(s.start_function(
        [] {
            say("plain");
            restore_terminal();
            say("end");
            return 0;
        },
        {}))
        << s.error();
    ASSERT_TRUE(s.wait_for_output("end"));
    EXPECT_EQ(s.output(), "plainend");
}

TEST(TerminalPlatform, TerminalSmallerThanTheScreenIsRefused)
{
    struct Case {
        int columns, rows;
        const char* answer;
    };
    // Each limit is missed by one on its own: 79 columns with enough rows, then 23 rows with
    // enough columns. A size of 0 x 0 is what a terminal reports when its size was not set, and it
    // is accepted.
    const Case cases[] = {
        {80, 24, "ok"},
        {132, 50, "ok"},
        {0, 0, "ok"},
        {79, 24, "Vaskor needs a terminal of at least 80 x 24 (this one is 79 x 24)."},
        {80, 23, "Vaskor needs a terminal of at least 80 x 24 (this one is 80 x 23)."},
    };
    for (const auto& c : cases) {
        PtySession s;
        PtyOptions o;
        o.columns = c.columns;
        o.rows = c.rows;
        ASSERT_TRUE(s.start_function(
            [] {
                std::string message;
                bool ok = terminal_size_ok(message);
                std::printf("<%s>", ok ? "ok" : message.c_str());
                return 0;
            },
            o))
            << s.error();
        // The angle brackets close the answer on both sides, so a longer or cut message does not
        // match.
        EXPECT_TRUE(s.wait_for_output(std::string("<") + c.answer + ">")) << s.output();
    }
}

}  // namespace
