// vaskor-calc run as a user runs it: on a terminal, in a folder with the
// shipped side files, on a fixed date.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace {

class CalcCommandRun : public ::testing::Test {
protected:
    SampleFolder samples;
    PtySession s;

    // Runs vaskor-calc with the arguments on 30 December 2026 (a
    // Wednesday; the market is closed from the 31st to 3 January) and
    // returns its exit status.
    int run(const std::vector<std::string>& arguments)
    {
        PtyOptions o;
        o.program = VASKOR_CALC_BINARY;
        o.arguments = arguments;
        o.directory = samples.path().string();
        o.faketime = "2026-12-30 10:30:00";
        EXPECT_TRUE(s.start(o)) << s.error();
        int status = -1;
        EXPECT_TRUE(s.wait_exit(status)) << s.screen().dump();
        return status;
    }
};

TEST_F(CalcCommandRun, TodaysSpotDateFromTheSideFilesOfTheFolder)
{
    EXPECT_EQ(run({"spot"}), 0);
    EXPECT_TRUE(s.screen().contains("date 2026-12-30")) << s.screen().dump();
    EXPECT_TRUE(s.screen().contains("spot 2027-01-05")) << s.screen().dump();
}

TEST_F(CalcCommandRun, AnOptionWithoutStartRunsFromTodaysSpotDate)
{
    EXPECT_EQ(run({"option", "--strike", "100", "--underlying", "100", "--domestic", "5", "--foreign", "2", "--days",
                   "90", "--vol", "20"}),
              0);
    EXPECT_TRUE(s.screen().contains("expiry 2027-04-05")) << s.screen().dump();
}

TEST_F(CalcCommandRun, ABookIsNotReadFromTheTerminal)
{
    EXPECT_EQ(run({"option", "--csv"}), 2);
    EXPECT_TRUE(s.screen().contains("vaskor-calc option: give the inputs as flags, or a book of CSV rows"))
        << s.screen().dump();
}

}  // namespace
