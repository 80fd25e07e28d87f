// A program installed under any prefix sends the user to the samples
// installed beside it, not to the folder the build was configured for.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/pty_session.h"

namespace fs = std::filesystem;

namespace {

TEST(InstallPlace, TheMissingFileHintNamesTheSamplesBesideTheProgram)
{
    char name[] = "/tmp/vaskor-prefix-XXXXXX";
    const fs::path prefix = mkdtemp(name);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/vaskor");
    fs::create_directories(prefix / "work");
    fs::copy_file(VASKOR_BINARY, prefix / "bin/vaskor");
    for (const char* file : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"})
        fs::copy_file(fs::path(VASKOR_SOURCE_DIR) / "data" / file, prefix / "share/vaskor" / file);

    PtySession s;
    PtyOptions o;
    o.program = (prefix / "bin/vaskor").string();
    o.directory = (prefix / "work").string();
    ASSERT_TRUE(s.start(o)) << s.error();
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
    EXPECT_EQ(status, 1);
    const std::string samples = (prefix / "share/vaskor").string();
    EXPECT_TRUE(s.screen().contains("The sample files are in " + samples + ";")) << s.screen().dump();
    fs::remove_all(prefix);
}

}  // namespace
