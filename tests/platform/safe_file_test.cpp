#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class SafeFile : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vaskor_safe_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static std::string read(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in the folder, so a test sees a temporary left behind.
    std::string listing() const
    {
        std::set<std::string> names;  // sorted, whatever the folder's order
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        std::string out;
        for (const auto& name : names) out += name + " ";
        return out;
    }
    void write_old(const std::string& content) const { std::ofstream(path("VASKR.DAT"), std::ios::binary) << content; }

    std::string dir_;
};

TEST_F(SafeFile, WritesNewAndReplacesOldKeepingItsPermissions)
{
    EXPECT_EQ(save_file_atomically(path("NEW.DAT"), "YRS 365\r\n"), 1);
    EXPECT_EQ(read(path("NEW.DAT")), "YRS 365\r\n");

    write_old("old contents that are longer\r\n");
    ASSERT_EQ(chmod(path("VASKR.DAT").c_str(), 0640), 0);
    EXPECT_EQ(save_file_atomically(path("VASKR.DAT"), "DSP 1\r\n"), 1);
    EXPECT_EQ(read(path("VASKR.DAT")), "DSP 1\r\n");
    struct stat st {};
    ASSERT_EQ(stat(path("VASKR.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(listing(), "NEW.DAT VASKR.DAT ");
}

TEST_F(SafeFile, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    write_old("DSP 3\r\n");
    // A file size limit makes the write itself fail, for any user.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(save_file_atomically(path("VASKR.DAT"), std::string(4096, 'x')));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read(path("VASKR.DAT")), "DSP 3\r\n");
    EXPECT_EQ(listing(), "VASKR.DAT ");
}

TEST_F(SafeFile, NameThatCannotBeReplacedReturnsZero)
{
    fs::create_directory(path("VASKR.DAT"));
    fs::create_directory(path("VASKR.DAT/inside"));
    EXPECT_EQ(save_file_atomically(path("VASKR.DAT"), "x"), 0);
    EXPECT_TRUE(fs::is_directory(path("VASKR.DAT")));
    EXPECT_EQ(listing(), "VASKR.DAT ");
    EXPECT_EQ(save_file_atomically(path("missing/VASKR.DAT"), "x"), 0);
    EXPECT_EQ(save_file_atomically("", "x"), 0);
    // A FIFO (a node of the test's own) is not replaced by a file either.
    ASSERT_EQ(mkfifo(path("PIPE").c_str(), 0600), 0);
    EXPECT_EQ(save_file_atomically(path("PIPE"), "x"), 0);
    EXPECT_TRUE(fs::is_fifo(path("PIPE")));
    EXPECT_EQ(listing(), "PIPE VASKR.DAT ");
}

// A folder that takes no new file: a file the user may write is written
// in place (cut to its new length), one the user may not write stays.
TEST_F(SafeFile, ReadOnlyFolderWritesAWritableFileInPlaceOnly)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const std::string old_text = "DSP 3\r\nYRS 365\r\n";
    struct Case {
        const char* what;
        fs::perms file;
        int written;
        std::string after;
    } cases[] = {
        {"a writable file", fs::perms::owner_read | fs::perms::owner_write, 1, "DSP 1\r\n"},
        {"a read-only file", fs::perms::owner_read, 0, old_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove(path("VASKR.DAT"));
        write_old(old_text);
        fs::permissions(path("VASKR.DAT"), c.file);
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(save_file_atomically(path("VASKR.DAT"), "DSP 1\r\n"), c.written);
        EXPECT_EQ(read(path("VASKR.DAT")), c.after);
        EXPECT_EQ(listing(), "VASKR.DAT ");
    }
}

// A file the effective user may not write is never replaced, even where
// the folder would let a new file be renamed over it.
TEST_F(SafeFile, AFileTheUserMayNotWriteIsNotReplaced)
{
    if (geteuid() == 0) GTEST_SKIP() << "root may write every file";
    write_old("DSP 3\r\n");
    fs::permissions(path("VASKR.DAT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(save_file_atomically(path("VASKR.DAT"), "DSP 1\r\n"), 0);
    EXPECT_EQ(read(path("VASKR.DAT")), "DSP 3\r\n");
    EXPECT_EQ(fs::status(path("VASKR.DAT")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(listing(), "VASKR.DAT ");
}

// The new file beside one never takes a name that is there, a link of
// that name included (nothing is written through it).
TEST_F(SafeFile, ANewFileBesideClobbersNothing)
{
    write_old("DSP 3\r\n");
    std::ofstream(path("VASKR.DAT.saved")) << "mine";
    fs::create_symlink(path("elsewhere"), path("VASKR.DAT.saved-2"));
    std::string saved_as;
    EXPECT_EQ(save_new_file_beside(path("VASKR.DAT"), "DSP 1\r\n", saved_as), 1);
    EXPECT_EQ(saved_as, path("VASKR.DAT.saved-3"));
    EXPECT_EQ(read(saved_as), "DSP 1\r\n");
    EXPECT_EQ(read(path("VASKR.DAT")), "DSP 3\r\n");
    EXPECT_EQ(read(path("VASKR.DAT.saved")), "mine");
    EXPECT_FALSE(fs::exists(path("elsewhere")));
    EXPECT_EQ(listing(), "VASKR.DAT VASKR.DAT.saved VASKR.DAT.saved-2 VASKR.DAT.saved-3 ");
}

// Every save removes the files its kills left, and nothing else: not a
// name that only looks alike, not a folder, not the file of a save still
// running (it holds its file locked).
TEST_F(SafeFile, SaveRemovesLeftoversOfItsOwnPatternOnly)
{
    write_old("DSP 3\r\n");
    const char* kept[] = {
        ".VASKR.DAT.vaskor-abc12",       // five characters, not six
        ".VASKR.DAT.vaskor-abcdef.bak",  // more after them
        ".VASKR.DAT.vaskor-ab_def",      // not a letter or digit
        "VASKR.DAT.a1b2c3",              // another program's pattern
        ".OTHER.DAT.vaskor-abcdef",      // another settings file's
        ".VASKR.DATX.vaskor-abcdef",
    };
    for (const char* name : kept) std::ofstream(path(name)) << "x";
    fs::create_directory(path(".VASKR.DAT.vaskor-Fold01"));
    for (const char* name : {".VASKR.DAT.vaskor-Ab3dE9", ".VASKR.DAT.vaskor-000000"}) {
        std::ofstream(path(name)) << "DSP";
    }

    // A save in progress elsewhere: its file is locked by its process.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        int fd = open(path(".VASKR.DAT.vaskor-Held42").c_str(), O_RDWR | O_CREAT, 0600);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        fcntl(fd, F_SETLK, &lock);
        char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);

    EXPECT_EQ(save_file_atomically(path("VASKR.DAT"), "DSP 1\r\n"), 1);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({".VASKR.DAT.vaskor-Fold01", ".VASKR.DAT.vaskor-Held42", "VASKR.DAT"});
    std::set<std::string> now;
    for (const auto& e : fs::directory_iterator(dir_)) now.insert(e.path().filename().string());
    EXPECT_EQ(now, expected);
    EXPECT_EQ(read(path("VASKR.DAT")), "DSP 1\r\n");
}

// The new file's name fits the folder's name limit for any name the
// system takes, and is not cut inside a character.
TEST_F(SafeFile, TemporaryNameAlwaysFits)
{
    struct Case {
        std::string base;
        long limit;
        std::string prefix;
    } cases[] = {
        {"VASKR.DAT", 255, ".VASKR.DAT.vaskor-"},
        {std::string(240, 'a'), 255, "." + std::string(240, 'a') + ".vaskor-"},
        {std::string(255, 'a'), 255, "." + std::string(240, 'a') + ".vaskor-"},
        // Three-byte characters: 80 of them are 240 bytes, 81 would not fit.
        {[] { std::string s; for (int i = 0; i < 85; ++i) s += "\xe3\x83\x87"; return s; }(), 255,
         [] { std::string s = "."; for (int i = 0; i < 80; ++i) s += "\xe3\x83\x87"; return s + ".vaskor-"; }()},
        {"a\xe3\x83\x87\xe3\x83\x87", 18, ".a.vaskor-"},
    };
    for (const Case& c : cases) {
        std::string prefix = temporary_prefix(c.base, c.limit);
        EXPECT_EQ(prefix, c.prefix) << c.base.size();
        EXPECT_LE(prefix.size() + 6, static_cast<std::size_t>(c.limit));
    }
    // Real names of 250 and 255 bytes save, and leave nothing else.
    for (std::size_t length : {250u, 255u}) {
        std::string name(length, 'v');
        std::ofstream(path(name)) << "old";
        EXPECT_EQ(save_file_atomically(path(name), "new"), 1) << length;
        EXPECT_EQ(read(path(name)), "new");
        EXPECT_EQ(listing(), name + " ");
        fs::remove(path(name));
    }
}

// Through a chain of links, relative and absolute, to the file at the
// end; a link to nothing yet gets its file made where it points.
TEST_F(SafeFile, SaveFollowsLinksToTheFileAtTheEnd)
{
    fs::create_directory(path("real"));
    write_old("old");
    fs::rename(path("VASKR.DAT"), path("real/settings"));
    fs::create_symlink(path("real/settings"), path("absolute"));  // absolute link
    fs::create_symlink("absolute", path("VASKR.DAT"));            // relative link to it
    fs::create_symlink("real/none", path("dangling"));
    EXPECT_EQ(final_link_target(path("VASKR.DAT")), path("real/settings"));
    EXPECT_EQ(save_file_atomically(path("VASKR.DAT"), "new"), 1);
    EXPECT_EQ(read(path("real/settings")), "new");
    EXPECT_TRUE(fs::is_symlink(path("VASKR.DAT")));
    EXPECT_TRUE(fs::is_symlink(path("absolute")));
    EXPECT_EQ(save_file_atomically(path("dangling"), "made"), 1);
    EXPECT_EQ(read(path("real/none")), "made");
    EXPECT_TRUE(fs::is_symlink(path("dangling")));
    EXPECT_EQ(listing(), "VASKR.DAT absolute dangling real ");
}

}  // namespace
