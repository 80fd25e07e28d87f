// vaskor-calc run as a user runs it: on a terminal, in a folder with the
// shipped side files, on a fixed date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    int run(const std::vector<std::string>& arguments) { return run(s, arguments); }
    int run(PtySession& session, const std::vector<std::string>& arguments)
    {
        PtyOptions o;
        o.program = VASKOR_CALC_BINARY;
        o.arguments = arguments;
        o.directory = samples.path().string();
        o.faketime = "2026-12-30 10:30:00";
        EXPECT_TRUE(session.start(o)) << session.error();
        int status = -1;
        EXPECT_TRUE(session.wait_exit(status)) << session.screen().dump();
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

// Without --settings the command reads the folder's VASKR.DAT as vaskor
// does: the README's option gives the screen's numbers (365 days).
TEST_F(CalcCommandRun, TheFoldersSettingsFileGivesTheScreensNumbers)
{
    const std::vector<std::string> option = {"option", "--strike", "100", "--underlying", "100", "--domestic",
                                             "5",      "--foreign", "2",  "--days",       "90",  "--vol", "20"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), option.begin(), option.end());
        return more;
    };
    namespace fs = std::filesystem;
    const fs::path settings = samples.path() / "VASKR.DAT";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        void (*setup)(const fs::path& settings);
        int status;
        std::vector<const char*> shown;
    } cases[] = {
        {"the shipped settings", option, nullptr, 0, {"call 4.3039", "put 3.570"}},
        {"said with --verbose", with({"--verbose"}), nullptr, 0,
         {"year_days 365 (YRS of VASKR.DAT)", "act 0 (ACT of VASKR.DAT)", "steps 50 (ITR of VASKR.DAT)"}},
        {"--no-settings: the built-in 360 days", with({"--no-settings", "--verbose"}), nullptr, 0,
         {"call 4.3358", "put 3.5924", "year_days 360 (default)"}},
        {"no settings file here", with({"--verbose"}), [](const fs::path& p) { fs::remove(p); }, 0,
         {"call 4.3358", "year_days 360 (default)"}},
        {"a document named VASKR.DAT", option,
         [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "Dear colleague,\n"; }, 2,
         {"vaskor-calc: Data File [ VASKR.DAT ] is not a Vaskor data file"}},
        {"a folder named VASKR.DAT", option,
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         2, {"vaskor-calc: cannot read the settings file VASKR.DAT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(settings);
        samples.restore("VASKR.DAT");
        if (c.setup != nullptr) c.setup(settings);
        PtySession session;
        EXPECT_EQ(run(session, c.arguments), c.status);
        for (const char* text : c.shown) {
            EXPECT_NE(session.output().find(text), std::string::npos) << text << "\n" << session.output();
        }
        // The side files are found beside it as before.
        EXPECT_EQ(session.output().find("no holiday list"), std::string::npos) << session.output();
    }
}

}  // namespace
