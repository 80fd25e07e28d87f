/*
 * Saves files through save_file_atomically in a fresh temporary folder and checks that a save
 * either replaces the whole file or changes nothing. Each case looks at the returned 1 or 0, and
 * where a file or folder was there before, at what is left of it and at the folder's listing,
 * which would show a forgotten temporary. The fixture makes the folder before each test and
 * removes it afterwards, whatever permissions the test left on it.
 */
#include "frame/platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class SafeFile : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vaskor_safe_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // Write permission comes back first, since entries of a read-only folder cannot be
        // removed. The error_code overloads keep a failed cleanup from throwing.
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static std::string read(const std::string& p)
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in the folder, so a test sees a temporary left behind.
    std::string listing() const
    {
        std::string out;
        for (const auto& e : fs::directory_iterator(dir_)) out += e.path().filename().string() + " ";
        return out;
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends.
    void write_old(const std::string& content) const { std::ofstream(path("VASKR.DAT"), std::ios::binary) << content; }

    std::string dir_;
};

TEST_F(SafeFile, WritesNewAndReplacesOldKeepingItsPermissions)
{
    EXPECT_EQ(save_file_atomically(path("NEW.DAT"), "YRS 365\r\n"), 1);
    EXPECT_EQ(read(path("NEW.DAT")), "YRS 365\r\n");

    // The old text is longer than the new one, so a save that wrote over it in place without
    // truncating would leave a visible tail.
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
    // The limit would bind the whole test process, so a child takes it. Ignoring SIGXFSZ turns the
    // signal that would kill the child into a failed write once 16 bytes are out. _exit carries
    // the return value as exit status and skips the parent's exit handlers and copied buffers.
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
    // A file cannot be renamed over a directory, and the inner folder also keeps the directory
    // from being removed as an empty one.
    fs::create_directory(path("VASKR.DAT"));
    fs::create_directory(path("VASKR.DAT/inside"));
    EXPECT_EQ(save_file_atomically(path("VASKR.DAT"), "x"), 0);
    EXPECT_TRUE(fs::is_directory(path("VASKR.DAT")));
    EXPECT_EQ(listing(), "VASKR.DAT ");
    EXPECT_EQ(save_file_atomically(path("missing/VASKR.DAT"), "x"), 0);
    EXPECT_EQ(save_file_atomically("", "x"), 0);
}

TEST_F(SafeFile, ReadOnlyFolderLeavesTheOldFile)
{
    write_old("DSP 3\r\n");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    int written = save_file_atomically(path("VASKR.DAT"), "DSP 1\r\n");
    // Permissions are restored before the skip and the checks, so every way out leaves a usable
    // folder. Root ignores the permission bits, so the save result means nothing there.
    fs::permissions(dir_, fs::perms::owner_all);
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    EXPECT_EQ(written, 0);
    EXPECT_EQ(read(path("VASKR.DAT")), "DSP 3\r\n");
    EXPECT_EQ(listing(), "VASKR.DAT ");
}

}  // namespace
