// What the program does when things go wrong around it: a quit signal on
// any screen, a kill in the middle of the save, a folder it cannot write,
// a disk that is full, and settings files that are huge or garbage.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/pty_session.h"
#include "support/read_only_folder.h"
#include "support/sample_folder.h"

namespace {

namespace fs = std::filesystem;

class Faults : public ::testing::Test {
protected:
    SampleFolder samples;
    const fs::path& folder = samples.path();

    std::string read_file(const std::string& name) { return samples.read(name); }
    void write_file(const std::string& name, const std::string& text) { samples.write(name, text); }
    PtyOptions options()
    {
        PtyOptions o;
        o.directory = folder.string();
        o.environment = {"VASKOR_DBCS=en"};
        return o;
    }
    void start(PtySession& s, const PtyOptions& o)
    {
        ASSERT_TRUE(s.start(o)) << s.error();
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    }
    // No temporary file or other stray is left in the folder.
    void expect_only_the_samples()
    {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "VASKR.DAT" || name == "VSHDY.LST" || name == "VSMGN.TBL") << name;
        }
    }
    static void expect_restored(const PtySession& s)
    {
        PtyModes modes = s.modes();
        EXPECT_TRUE(modes.echo);
        EXPECT_TRUE(modes.canonical);
        EXPECT_TRUE(s.screen().cursor_visible());
    }
};

// A quit signal on each screen saves what was typed there and restores
// the terminal.
TEST_F(Faults, QuitSignalOnAnyScreenSavesAndRestores)
{
    struct Case {
        const char* keys;      // from the menu to the screen, a value typed
        const char* shown;     // on the screen once the keys are answered (or nullptr)
        int lit_x, lit_y;      // else the field the cursor is on then
        const char* saved;     // a line the saved file must hold
        int signal_number;
    } cases[] = {
        {"1\r123\r", "123.0000", 0, 0, "SKP    123.00000", SIGTERM},   // option screen
        {"1\r\t", nullptr, 67, 7, "SKP  21000.00000", SIGHUP},        // term panel of the option screen
        {"5\r\x1b[B\x1b[B", nullptr, 67, 6, "CPR      1.50000", SIGINT},  // bond calculator
        {"7\r", "[ Amount/Fee Calc ]", 0, 0, "YRS       365.00", SIGTERM},  // amount calculator
        {"1\r\x1b[B55\r", "55.0000", 0, 0, "SPT     55.00000", SIGTERM},   // option screen, underlying
        // Quit question: the stored market, not its English twin.
        {"q", "(Q)uit to Dos (y/n) ?]", 0, 0, "DSP            0", SIGHUP},
    };
    for (const auto& c : cases) {
        samples.restore("VASKR.DAT");
        PtySession s;
        start(s, options());
        s.send(c.keys);
        if (c.shown != nullptr) {
            ASSERT_TRUE(s.wait_for_text(c.shown)) << c.keys << "\n" << s.screen().dump();
        } else {
            ASSERT_TRUE(s.wait_until([&] { return s.screen().background(c.lit_x, c.lit_y) == 46; }))
                << c.keys << "\n" << s.screen().dump();
        }
        s.signal(c.signal_number);
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << c.keys;
        EXPECT_EQ(status, 0) << c.keys;
        expect_restored(s);
        std::string saved = read_file("VASKR.DAT");
        EXPECT_NE(saved.find(c.saved), std::string::npos) << c.keys << "\n" << saved;
        EXPECT_NE(saved.find("\r\n#################################################\r\n"),
                  std::string::npos);
    }
}

// A kill at any moment of the quit leaves the old file or the new one,
// whole, never a part of one; the next save removes the temporary files
// the kills left.
TEST_F(Faults, KillDuringTheSaveLeavesTheOldOrTheNewFile)
{
    std::string old_text = read_file("VASKR.DAT");
    std::mt19937 random(7);
    int leftovers = 0;
    for (int run = 0; run < 24; ++run) {
        write_file("VASKR.DAT", old_text);
        PtySession s;
        start(s, options());
        s.send("r");  // colours reversed: the new file says COL 0
        ASSERT_TRUE(s.wait_until([&] { return s.screen().background(50, 5) == 40; })) << s.screen().dump();
        s.send("qy");
        usleep(static_cast<useconds_t>(random() % 3000));
        s.signal(SIGKILL);
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        std::string now = read_file("VASKR.DAT");
        bool is_old = now == old_text;
        bool is_new = now.find("COL            0\r\n") != std::string::npos &&
                      now.size() > 100 &&
                      now.compare(now.size() - 51, 51,
                                  "#################################################\r\n") == 0;
        EXPECT_TRUE(is_old || is_new) << "run " << run << ":\n" << now;
        // Each save removed what the kill before it left.
        int left_now = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(".VASKR.DAT.vaskor-", 0) == 0) ++left_now;
        }
        EXPECT_LE(left_now, 1) << "run " << run;
        leftovers += left_now;
    }
    std::printf("  temporary files left by the kills: %d\n", leftovers);
    PtySession s;
    start(s, options());
    s.send("qy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
    expect_only_the_samples();
}

// A folder that takes no new file: a settings file the user may write is
// saved in place; one the user may not write keeps its text, and the
// message says so.
// What the process has read so far, in bytes (all its reads; after the
// start only the terminal's input); -1 when unknown.
long long bytes_read(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// True while the process waits in a write to its standard output.
bool waiting_in_write(pid_t pid)
{
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fd;
    call >> number >> fd;
    return number == SYS_write && fd == "0x1";
}

// A terminal that has stopped reading (its output is never read): a quit
// signal is acted on at once all the same.  The program's pending output is
// abandoned, every entry it had read is saved, and it ends before the
// SIGKILL that follows one second later; with the settings file replaced
// meanwhile, the message that says so does not wait for the terminal either.
TEST_F(Faults, QuitSignalWhileTheTerminalDoesNotReadKeepsEveryEntryRead)
{
    struct Case {
        const char* what;
        bool replace;       // the settings file replaced during the run
        int status;
        const char* saved;  // the file the settings go to
    } cases[] = {
        {"the settings file as it was", false, 0, "VASKR.DAT"},
        {"the settings file replaced meanwhile", true, 1, "VASKR.DAT.saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / "VASKR.DAT.saved");
        samples.restore("VASKR.DAT");
        PtySession s;
        start(s, options());
        s.send("1\r");
        ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
        if (c.replace) {
            write_file("OTHER.DAT", "other text\n");
            fs::rename(folder / "OTHER.DAT", folder / "VASKR.DAT");
        }
        // From here on nothing of the output is read.  Entries in the
        // strike field, one at a time, until the program waits in a write.
        if (bytes_read(s.pid()) < 0) GTEST_SKIP() << "no /proc/PID/io to see what the program has read";
        int last_read = 0;
        bool stalled = false;
        for (int value = 101; value < 5000 && !stalled; ++value) {
            const long long before = bytes_read(s.pid());
            const std::string entry = std::to_string(value) + "\r";
            s.send(entry);
            // Read, or not read for 2 s while the program waits in a write
            // (a slow machine may take its time otherwise).
            const auto entry_read = [&] {
                return bytes_read(s.pid()) >= before + static_cast<long long>(entry.size());
            };
            bool read = false;
            for (int round = 0; round < 5 && !read && !stalled; ++round) {
                read = PtySession::wait_unread(entry_read, 2000);
                stalled = !read && waiting_in_write(s.pid());
            }
            ASSERT_TRUE(read || stalled) << "the program neither read the entry nor waited in a write";
            if (read) last_read = value;
        }
        ASSERT_TRUE(stalled) << "the terminal never filled";
        ASSERT_GT(last_read, 0);
        s.send("9999\r");  // keys still queued in the terminal: not the program's to keep
        s.signal(SIGTERM);
        const bool ended = s.wait_exit_unread(1000);
        if (!ended) s.signal(SIGKILL);
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        EXPECT_TRUE(ended) << "still running 1 s after SIGTERM";
        EXPECT_EQ(status, c.status);
        // The modes are back; the reset sequences are only tried.
        EXPECT_TRUE(s.modes().echo);
        EXPECT_TRUE(s.modes().canonical);
        char line[32];
        std::snprintf(line, sizeof line, "SKP %12.5f", static_cast<double>(last_read));
        EXPECT_NE(read_file(c.saved).find(line), std::string::npos) << line << "\n" << read_file(c.saved);
    }
}

TEST_F(Faults, ReadOnlyFolderKeepsTheOldFileAndSaysSo)
{
    if (geteuid() == 0) {
        // Root writes into read-only folders; the full-disk case below
        // covers the failing save for root.
        GTEST_SKIP() << "running as root";
    }
    std::string old_text = read_file("VASKR.DAT");
    for (const ReadOnlyFolderCase& c : read_only_folder_cases) {
        SCOPED_TRACE(c.what);
        put_case_file(folder, "VASKR.DAT", old_text, c);
        PtySession s;
        start(s, options());
        make_read_only(folder);
        s.send("rqy");
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status));
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(status, c.status);
        const bool said = s.output().find("Could not write Data File [ VASKR.DAT ]") != std::string::npos;
        EXPECT_EQ(said, !c.saved) << s.output();
        std::string now = read_file("VASKR.DAT");
        if (c.saved) {
            EXPECT_NE(now.find("COL            0\r\n"), std::string::npos) << now;
            EXPECT_EQ(now.size(), old_text.size());
        } else {
            EXPECT_EQ(now, old_text);
        }
        expect_restored(s);
        expect_only_the_samples();
    }
}

TEST_F(Faults, FullDiskKeepsTheOldFileAndSaysSo)
{
    std::string old_text = read_file("VASKR.DAT");
    // No file may grow past 0 bytes: every write fails as on a full disk.
    PtyOptions o = options();
    o.program = "/bin/sh";
    o.arguments = {"-c", std::string("ulimit -f 0; exec '") + VASKOR_BINARY + "'"};
    PtySession s;
    start(s, o);
    s.send("rqy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 1);
    EXPECT_NE(s.output().find("Could not write Data File [ VASKR.DAT ]"), std::string::npos);
    EXPECT_EQ(read_file("VASKR.DAT"), old_text);
    expect_restored(s);
    expect_only_the_samples();
}

// A settings file the reader would not read whole, or that holds no
// settings at all (a mistyped name), is refused at start and left as it
// is; a large one it reads whole starts, and what it saves reads back.
TEST_F(Faults, HugeAndGarbageSettingsFiles)
{
    std::mt19937 random(11);
    std::string binary(10 * 1024 * 1024, '\0');
    for (auto& c : binary) c = static_cast<char>(random());
    std::string many_lines;
    for (int i = 0; i < 100000; ++i) many_lines += "SKP " + std::to_string(i) + " 1e300\r\n";
    std::string fewer_lines;
    for (int i = 0; i < 40000; ++i) fewer_lines += "SKP " + std::to_string(i) + " 1e300\r\n";
    const std::string sample = read_file("VASKR.DAT");
    const struct {
        const char* what;
        const char* name;
        std::string text;
        const char* refusal;  // nullptr: starts, and saves `saved`
        const char* saved;
    } cases[] = {
        {"10 MB of noise", "VASKR.DAT", binary, " ] is too large", nullptr},
        {"100000 key lines", "VASKR.DAT", many_lines, " ] is too large", nullptr},
        {"one line of 10 MB", "VASKR.DAT", std::string(10 * 1024 * 1024, '7'), " ] is too large", nullptr},
        {"keys past the first MiB", "VASKR.DAT", sample + std::string(1u << 20, '#') + "\r\nSKP 5 6\r\n",
         " ] is too large", nullptr},
        {"64 KB of noise", "VASKR.DAT", binary.substr(0, 65536), " ] is not a Vaskor data file", nullptr},
        {"a document", "notes.txt", "Dear colleague,\r\nthe figures are attached.\r\n",
         " ] is not a Vaskor data file", nullptr},
        {"40000 key lines", "VASKR.DAT", fewer_lines, nullptr, "SKP  39999.00000      0.00000\r\n"},
        {"comments alone", "VASKR.DAT", "# my settings\r\n", nullptr, "YRS       360.00\r\n"},
        {"empty", "VASKR.DAT", "", nullptr, "ITR           50\r\n"},
        {"a strike past its line", "VASKR.DAT", "SKP 1e308 100\r\n", nullptr, "SKP      0.00000    100.00000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(c.name, c.text);
        PtyOptions o = options();
        o.arguments = {c.name};
        PtySession s;
        int status = -1;
        if (c.refusal != nullptr) {
            ASSERT_TRUE(s.start(o)) << s.error();
            ASSERT_TRUE(s.wait_exit(status)) << s.output();
            EXPECT_EQ(status, 1);
            EXPECT_EQ(s.output(), std::string("Data File [ ") + c.name + c.refusal + "\r\n");
            EXPECT_EQ(read_file(c.name), c.text);
        } else {
            start(s, o);
            s.send("1\r");
            ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
            s.send_key_pause(PtySession::key_esc);
            // At the menu before the next key, which would else join the Esc.
            ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
            s.send("qy");
            ASSERT_TRUE(s.wait_exit(status));
            EXPECT_EQ(status, 0);
            const std::string saved = read_file(c.name);
            EXPECT_EQ(saved.rfind("### Data List ###", 0), 0u);
            EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
        }
        if (std::string(c.name) != "VASKR.DAT") fs::remove(folder / c.name);
    }
}

}  // namespace
