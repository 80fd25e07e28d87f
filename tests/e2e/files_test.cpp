// The program and the folders it meets: what a save keeps of the settings
// file, side files that are not files, a second program on the same
// settings file, the command line, and names as the user gave them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace fs = std::filesystem;

namespace {

// Every name in a folder, hidden ones included.
std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string dump(const std::set<std::string>& names)
{
    std::string out;
    for (const auto& n : names) out += "[" + n + "] ";
    return out;
}

const char new_colours[] = "COL            0\r\n";  // the sample says 1; key R reverses it

class Files : public testing::Test {
protected:
    SampleFolder samples;
    const fs::path& folder = samples.path();

    PtyOptions options(std::vector<std::string> arguments = {}) const
    {
        PtyOptions o;
        o.directory = folder.string();
        o.environment = {"VASKOR_DBCS=en"};
        o.arguments = std::move(arguments);
        return o;
    }
    // The folder back to the three sample files and nothing else.
    void fresh_folder() const
    {
        for (const auto& n : names_in(folder)) fs::remove_all(folder / n);
        for (const char* n : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}) samples.restore(n);
    }
    // The fresh folder made ready for a case by prepare; false (and said)
    // when the case cannot run for this user.
    bool prepared(const char* what, const std::function<bool()>& prepare) const
    {
        fresh_folder();
        if (prepare()) return true;
        std::printf("  (case skipped for this user: %s)\n", what);
        return false;
    }
    // Starts the program, reverses the colours and quits: a save that
    // changes the file.
    void run_and_save(const PtyOptions& o)
    {
        PtySession s;
        ASSERT_TRUE(s.start(o)) << s.error();
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        s.send("r");
        s.send("qy");
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
        EXPECT_EQ(status, 0) << s.output();
    }
};

struct stat status_of(const fs::path& p)
{
    struct stat st {};
    stat(p.c_str(), &st);
    return st;
}

// A group other than the user's own that the save may keep: any for root,
// else a supplementary group of the user (0 when there is none).
gid_t another_group()
{
    if (geteuid() == 0) return 4242;
    gid_t groups[256];
    int count = getgroups(256, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] != getegid()) return groups[i];
    }
    return 0;
}

TEST_F(Files, WhatASaveKeeps)
{
    const std::string old_text = samples.read("VASKR.DAT");
    const std::string long_name = std::string(246, 'v') + ".DAT";  // 250 bytes
    struct Case {
        const char* what;
        std::string name;                        // the argument
        std::function<bool()> prepare;           // false: the case cannot run here
        std::function<void()> check;             // after the save
        std::set<std::string> names;             // the folder's names after the save
    } cases[] = {
        {"a symbolic link: the link stays, its target gets the new text", "VASKR.DAT",
         [&] {
             fs::create_directory(folder / "dotfiles");
             fs::rename(folder / "VASKR.DAT", folder / "dotfiles" / "vaskr.dat");
             fs::create_symlink("dotfiles/vaskr.dat", folder / "VASKR.DAT");
             return true;
         },
         [&] {
             EXPECT_TRUE(fs::is_symlink(folder / "VASKR.DAT"));
             EXPECT_EQ(fs::read_symlink(folder / "VASKR.DAT"), "dotfiles/vaskr.dat");
             EXPECT_NE(samples.read("dotfiles/vaskr.dat").find(new_colours), std::string::npos);
             EXPECT_EQ(names_in(folder / "dotfiles"), std::set<std::string>{"vaskr.dat"});
         },
         {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL", "dotfiles"}},
        {"mode 0600", "VASKR.DAT",
         [&] { return chmod((folder / "VASKR.DAT").c_str(), 0600) == 0; },
         [&] { EXPECT_EQ(status_of(folder / "VASKR.DAT").st_mode & 07777, 0600u); },
         {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}},
        {"a group the user is in (and for root the owner too)", "VASKR.DAT",
         [&] {
             gid_t group = another_group();
             if (group == 0) return false;
             uid_t owner = geteuid() == 0 ? 4343 : static_cast<uid_t>(-1);
             return chown((folder / "VASKR.DAT").c_str(), owner, group) == 0 &&
                    chmod((folder / "VASKR.DAT").c_str(), 0660) == 0;
         },
         [&] {
             struct stat st = status_of(folder / "VASKR.DAT");
             EXPECT_EQ(st.st_gid, another_group());
             EXPECT_EQ(st.st_uid, geteuid() == 0 ? 4343u : geteuid());
             EXPECT_EQ(st.st_mode & 07777, 0660u);
         },
         {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}},
        {"a name of 250 bytes", long_name,
         [&] {
             fs::rename(folder / "VASKR.DAT", folder / long_name);
             return true;
         },
         [&] { EXPECT_NE(samples.read(long_name).find(new_colours), std::string::npos); },
         {long_name, "VSHDY.LST", "VSMGN.TBL"}},
        {"a hard link: the name saved to gets the new text, the other name keeps the old", "VASKR.DAT",
         [&] {
             fs::create_hard_link(folder / "VASKR.DAT", folder / "OTHER.DAT");
             return true;
         },
         [&] {
             EXPECT_EQ(samples.read("OTHER.DAT"), old_text);
             EXPECT_EQ(status_of(folder / "VASKR.DAT").st_nlink, 1u);
         },
         {"OTHER.DAT", "VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!prepared(c.what, c.prepare)) continue;
        run_and_save(options({c.name}));
        c.check();
        EXPECT_NE(samples.read(c.name).find(new_colours), std::string::npos);
        EXPECT_EQ(names_in(folder), c.names) << dump(names_in(folder));
    }
}

TEST_F(Files, SideFilesThatAreNotFilesNeverBlock)
{
    struct Kind {
        const char* what;
        std::function<void(const fs::path&)> make;
    } kinds[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const char* name : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(name) + " is " + kind.what);
            for (const char* n : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}) {
                fs::remove_all(folder / n);
                samples.restore(n);
            }
            fs::remove(folder / name);
            kind.make(folder / name);
            PtySession s;
            ASSERT_TRUE(s.start(options())) << s.error();
            int status = -1;
            if (std::string(name) == "VASKR.DAT") {
                // Refused like a missing file.
                ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
                EXPECT_EQ(status, 1);
                EXPECT_TRUE(s.screen().contains("Could not find Data File [ VASKR.DAT ].")) << s.screen().dump();
                continue;
            }
            ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
            s.send("rqy");
            ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
            EXPECT_EQ(status, 0);
            EXPECT_NE(samples.read("VASKR.DAT").find(new_colours), std::string::npos);
        }
    }
}

// The holiday list and the fee table come from the settings file's
// folder, else from the current one.  The bond calculator shows the
// interest tax of the fee table it read.
TEST_F(Files, SideFilesBesideTheSettingsFileElseInTheCurrentFolder)
{
    fs::create_directory(folder / "desk");
    fs::rename(folder / "VASKR.DAT", folder / "desk" / "VASKR.DAT");
    struct Case {
        const char* beside;  // desk/VSMGN.TBL, or nullptr for none
        const char* here;    // ./VSMGN.TBL
        const char* shown;
    } cases[] = {
        {"ITX 0.2\r\n", "ITX 0.3\r\n", "INT (TAX 0.20)"},
        {nullptr, "ITX 0.3\r\n", "INT (TAX 0.30)"},
    };
    for (const Case& c : cases) {
        fs::remove(folder / "desk" / "VSMGN.TBL");
        if (c.beside != nullptr) samples.write("desk/VSMGN.TBL", c.beside);
        samples.write("VSMGN.TBL", c.here);
        PtySession s;
        ASSERT_TRUE(s.start(options({"desk/VASKR.DAT"}))) << s.error();
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        s.send("5\r");
        EXPECT_TRUE(s.wait_for_text(c.shown)) << s.screen().dump();
        s.send_key_pause(PtySession::key_esc);
        // At the menu before the next key, which would else join the Esc.
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        s.send("qy");
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
        EXPECT_EQ(status, 0);
    }
}

TEST_F(Files, SecondProgramOnTheSameFileIsRefusedAndTheFirstStillSaves)
{
    // A name that is not ASCII shows as given, not through the code page.
    const std::string name = "デスク.DAT";
    fs::rename(folder / "VASKR.DAT", folder / name);
    fs::create_symlink(name, folder / "LINK.DAT");
    const std::string old_text = samples.read(name);
    PtySession first;
    PtyOptions o = options({name});
    o.environment = {"VASKOR_DBCS=ja"};
    ASSERT_TRUE(first.start(o)) << first.error();
    ASSERT_TRUE(first.wait_for_text("9 Quit to Dos")) << first.screen().dump();
    auto stamp = fs::last_write_time(folder / name);

    for (const std::string& second_name : {name, std::string("LINK.DAT")}) {
        PtySession second;
        o.arguments = {second_name};
        ASSERT_TRUE(second.start(o)) << second.error();
        int status = -1;
        ASSERT_TRUE(second.wait_exit(status)) << second.output();
        EXPECT_EQ(status, 1);
        // The lock does not tell its holder: no " (process N)".
        EXPECT_EQ(second.output(), "Data File [ " + second_name + " ] is in use by another Vaskor\r\n");
    }
    EXPECT_EQ(samples.read(name), old_text);
    EXPECT_EQ(fs::last_write_time(folder / name), stamp);

    first.send("rqy");
    int status = -1;
    ASSERT_TRUE(first.wait_exit(status));
    EXPECT_EQ(status, 0);
    EXPECT_NE(samples.read(name).find(new_colours), std::string::npos);
}

// The settings file's name is resolved once, at start: when at the end it
// no longer leads to the file read and locked, nothing is written through
// it; the settings go to a new file beside the one read, standard error
// says so once the terminal is restored, and the status is 1.
TEST_F(Files, ANameThatNoLongerLeadsToTheFileReadIsNotWrittenThrough)
{
    const std::string old_text = samples.read("VASKR.DAT");
    struct Case {
        const char* what;
        std::function<bool()> before;  // before the start (false: not for this user)
        std::function<void()> during;  // while the program runs
        std::function<void()> check;   // after it ended
        std::string saved_as;          // where the settings went
        std::set<std::string> names;
    } cases[] = {
        {"a link to a private file put in its place", [] { return true; },
         [&] {
             samples.write("notes.txt", "my notes\n");
             fs::permissions(folder / "notes.txt", fs::perms::owner_read | fs::perms::owner_write);
             fs::remove(folder / "VASKR.DAT");
             fs::create_symlink("notes.txt", folder / "VASKR.DAT");
         },
         [&] {
             EXPECT_EQ(samples.read("notes.txt"), "my notes\n");
             EXPECT_EQ(fs::read_symlink(folder / "VASKR.DAT"), "notes.txt");
         },
         "VASKR.DAT.saved", {"VASKR.DAT", "VASKR.DAT.saved", "VSHDY.LST", "VSMGN.TBL", "notes.txt"}},
        {"another file renamed over it", [] { return true; },
         [&] {
             samples.write("OTHER.DAT", "other text\n");
             fs::rename(folder / "OTHER.DAT", folder / "VASKR.DAT");
         },
         [&] { EXPECT_EQ(samples.read("VASKR.DAT"), "other text\n"); },
         "VASKR.DAT.saved", {"VASKR.DAT", "VASKR.DAT.saved", "VSHDY.LST", "VSMGN.TBL"}},
        {"removed", [] { return true; }, [&] { fs::remove(folder / "VASKR.DAT"); }, [] {},
         "VASKR.DAT.saved", {"VASKR.DAT.saved", "VSHDY.LST", "VSMGN.TBL"}},
        {"a link turned to another file",
         [&] {
             fs::rename(folder / "VASKR.DAT", folder / "a.dat");
             samples.write("b.dat", "b text\n");
             fs::create_symlink("a.dat", folder / "VASKR.DAT");
             return true;
         },
         [&] {
             fs::remove(folder / "VASKR.DAT");
             fs::create_symlink("b.dat", folder / "VASKR.DAT");
         },
         [&] {
             EXPECT_EQ(samples.read("a.dat"), old_text);
             EXPECT_EQ(samples.read("b.dat"), "b text\n");
         },
         "a.dat.saved", {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL", "a.dat", "a.dat.saved", "b.dat"}},
        {"a link to a device node put in its place (root)",
         [&] {
             return geteuid() == 0 && mknod((folder / "null-node").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         [&] {
             fs::remove(folder / "VASKR.DAT");
             fs::create_symlink("null-node", folder / "VASKR.DAT");
         },
         [&] { EXPECT_TRUE(fs::is_character_file(fs::symlink_status(folder / "null-node"))); },
         "VASKR.DAT.saved", {"VASKR.DAT", "VASKR.DAT.saved", "VSHDY.LST", "VSMGN.TBL", "null-node"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!prepared(c.what, c.before)) continue;
        PtySession s;
        ASSERT_TRUE(s.start(options())) << s.error();
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        c.during();
        s.send("rqy");
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
        EXPECT_EQ(status, 1);
        c.check();
        EXPECT_NE(samples.read(c.saved_as).find(new_colours), std::string::npos);
        EXPECT_EQ(names_in(folder), c.names) << dump(names_in(folder));
        // Said after the terminal is restored (the shell's screen is back).
        const std::string said = "Data File [ VASKR.DAT ] was replaced during the run and is left as it is\r\n"
                                 "The settings are saved in [ " + c.saved_as + " ]\r\n";
        std::size_t at = s.output().find(said);
        EXPECT_NE(at, std::string::npos) << s.output();
        EXPECT_LT(s.output().rfind("\x1b[?1049l"), at);
    }
}

// A settings file the effective user may not write is never replaced: the
// message says so and where the settings went instead, the status is 1.
// Run by root, the program runs as the unprivileged user of the test
// scripts on root's file in a folder everyone may write.
TEST_F(Files, AFileTheUserMayNotWriteIsNeverReplaced)
{
    const std::string old_text = samples.read("VASKR.DAT");
    PtyOptions o = options();
    if (geteuid() == 0) {
        const std::string as_user = "--reuid=vaskor-ci";
        if (std::system(("setpriv " + as_user + " --regid=vaskor-ci --init-groups test -x " VASKOR_BINARY
                         " 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP() << "the user vaskor-ci (scripts/test-unprivileged.sh) cannot run the program here";
        }
        fs::permissions(folder, fs::perms::all);
        o.arguments = {as_user, "--regid=vaskor-ci", "--init-groups", VASKOR_BINARY};
        o.program = "/usr/bin/setpriv";
    } else {
        fs::permissions(folder / "VASKR.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const struct stat before = status_of(folder / "VASKR.DAT");
    PtySession s;
    ASSERT_TRUE(s.start(o)) << s.error();
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    s.send("rqy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
    EXPECT_EQ(status, 1);
    EXPECT_NE(s.output().find("Could not write Data File [ VASKR.DAT ]\r\n"
                              "The settings are saved in [ VASKR.DAT.saved ]\r\n"),
              std::string::npos)
        << s.output();
    EXPECT_EQ(samples.read("VASKR.DAT"), old_text);
    const struct stat after = status_of(folder / "VASKR.DAT");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_NE(samples.read("VASKR.DAT.saved").find(new_colours), std::string::npos);
}

// A side file that is another name of the settings file: reading it (and
// closing it) leaves the lock in place, and the second start is refused.
TEST_F(Files, SideFileThatIsTheSettingsFileKeepsTheLock)
{
    struct Case {
        const char* side;
        bool hard;  // a hard link, else a symbolic one
    } cases[] = {
        {"VSHDY.LST", false},
        {"VSHDY.LST", true},
        {"VSMGN.TBL", false},
        {"VSMGN.TBL", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + (c.hard ? " a hard link" : " a symbolic link"));
        fresh_folder();
        fs::remove(folder / c.side);
        if (c.hard) {
            fs::create_hard_link(folder / "VASKR.DAT", folder / c.side);
        } else {
            fs::create_symlink("VASKR.DAT", folder / c.side);
        }
        PtySession first;
        ASSERT_TRUE(first.start(options())) << first.error();
        ASSERT_TRUE(first.wait_for_text("9 Quit to Dos")) << first.screen().dump();
        PtySession second;
        ASSERT_TRUE(second.start(options())) << second.error();
        int status = -1;
        ASSERT_TRUE(second.wait_exit(status)) << second.screen().dump();
        EXPECT_EQ(status, 1);
        EXPECT_EQ(second.output(), "Data File [ VASKR.DAT ] is in use by another Vaskor\r\n");
        first.send("rqy");
        ASSERT_TRUE(first.wait_exit(status)) << first.screen().dump();
        EXPECT_EQ(status, 0);
        EXPECT_NE(samples.read("VASKR.DAT").find(new_colours), std::string::npos);
    }
}

// The program run with standard input /dev/null and its output collected
// apart: status, standard output, standard error.
struct PlainRun {
    int status = -1;
    std::string out;
    std::string err;
};

PlainRun run_plain(const fs::path& directory, const std::vector<std::string>& arguments)
{
    PlainRun run;
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return run;
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], null}) close(fd);
        if (chdir(directory.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(VASKOR_BINARY)};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VASKOR_BINARY, argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Small outputs: read one pipe to its end, then the other.
    for (auto [fd, text] : {std::pair{out_pipe[0], &run.out}, std::pair{err_pipe[0], &run.err}}) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
        close(fd);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST_F(Files, CommandLine)
{
    const std::string usage = "Usage: vaskor [--] [SETTINGS-FILE]\n";
    const std::string version = std::string("vaskor ") + VASKOR_VERSION + "\n";
    const std::string hint = "The sample files are in ";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;  // what standard output starts with ("" empty)
        std::string err;  // a text standard error holds ("" empty)
    } cases[] = {
        {{"-h"}, 0, usage, ""},
        {{"--help"}, 0, usage, ""},
        {{"-V"}, 0, version, ""},
        {{"--version"}, 0, version, ""},
        {{"--help", "--foo"}, 0, usage, ""},
        {{"--foo"}, 2, "", "vaskor: unknown option --foo\n\n" + usage},
        {{"-x", "--help"}, 2, "", "vaskor: unknown option -x\n"},
        {{"--", "-x.DAT"}, 1, "\n  Could not find Data File [ -x.DAT ].\n", hint},
        {{"-"}, 1, "\n  Could not find Data File [ - ].\n", hint},
        {{"データ.DAT"}, 1, "\n  Could not find Data File [ データ.DAT ].\n", hint},
    };
    const auto stamp = fs::last_write_time(folder / "VASKR.DAT");
    const auto names = names_in(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        PlainRun run = run_plain(folder, c.arguments);
        EXPECT_EQ(run.status, c.status);
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
        }
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
    }
    EXPECT_EQ(fs::last_write_time(folder / "VASKR.DAT"), stamp);
    EXPECT_EQ(names_in(folder), names);
}

}  // namespace
