// vaskor-calc run as a user runs it: on a terminal, in a folder with the
// shipped side files, on a fixed date.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The binary with standard input the descriptor `in`, its standard output
// in a file of the sample folder and its standard error in a pipe (a few
// lines), and files no larger than `size_limit` bytes when that is not 0
// (a write beyond it fails with EFBIG: the file-size signal is ignored).
// Waits up to `seconds` for its end.
struct StreamRun {
    bool ended = false;
    int status = -1;
    std::string out, err;
};

StreamRun run_on_streams(const SampleFolder& samples, const std::vector<std::string>& arguments, int in,
                         rlim_t size_limit, int seconds)
{
    StreamRun run;
    const std::string out_name = (samples.path() / "calc.out").string();
    int err[2];
    if (pipe(err) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err[1], 2) < 0) _exit(127);
        close(err[0]);
        close(err[1]);
        if (size_limit != 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size_limit, size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(VASKOR_CALC_BINARY)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VASKOR_CALC_BINARY, argv.data());
        _exit(127);
    }
    close(err[1]);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!run.ended && std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            run.ended = true;
        } else {
            usleep(2000);
        }
    }
    if (!run.ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::stringstream out;
    out << std::ifstream(out_name).rdbuf();
    run.out = out.str();
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(err[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, static_cast<std::size_t>(n));
    close(err[0]);
    return run;
}

// Standard input that never ends a line (a pipe fed zeros for ever) ends
// the run as soon as 1 MiB has been read.
TEST_F(CalcCommandRun, ABookLineWithoutEndStopsTheRunAtOnce)
{
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        close(feed[0]);
        static const char header[] = "price,contracts,unit\n";
        if (write(feed[1], header, sizeof header - 1) < 0) _exit(1);
        static char zeros[65536] = {};
        while (write(feed[1], zeros, sizeof zeros) > 0) {
        }
        _exit(0);  // the reader is gone
    }
    close(feed[1]);
    const StreamRun run = run_on_streams(samples, {"amount", "--csv"}, feed[0], 0, 20);
    close(feed[0]);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    ASSERT_TRUE(run.ended) << "still reading";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vaskor-calc amount: row 1 (line 2): a line longer than 1 MiB: the rest of the book is not read\n");
}

// The help and the version to a file that can grow no more: said, status 1.
TEST_F(CalcCommandRun, AHelpThatCannotBeWrittenIsSaid)
{
    const int in = open(samples.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(in, 0);
    for (const char* flag : {"--help", "--version"}) {
        const StreamRun run = run_on_streams(samples, {flag}, in, 8, 20);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 1) << flag;
        EXPECT_EQ(run.err, std::string("vaskor-calc: cannot write the ") + (flag[2] == 'h' ? "help" : "version") +
                               " to standard output: File too large\n");
    }
    // Standard input a folder: said, status 2, no numbers.
    const StreamRun folder = run_on_streams(samples, {"option", "--csv"}, in, 0, 20);
    close(in);
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.out, "");
    EXPECT_NE(folder.err.find("standard input is a folder, not a book of CSV rows"), std::string::npos) << folder.err;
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
        {"the shipped settings", option, nullptr, 0, {"call_premium 4.3039", "put_premium 3.5706"}},
        {"the screen's own digits", with({"--screen-digits"}), nullptr, 0,
         {"call_premium 4.3039", "put_premium 3.5705"}},
        {"said with --verbose", with({"--verbose"}), nullptr, 0,
         {"year_days 365 (YRS of VASKR.DAT)", "act 0 (ACT of VASKR.DAT)", "steps 50 (ITR of VASKR.DAT)"}},
        {"--no-settings: the built-in 360 days", with({"--no-settings", "--verbose"}), nullptr, 0,
         {"call_premium 4.3359", "put_premium 3.5924", "year_days 360 (default)"}},
        {"no settings file here", with({"--verbose"}), [](const fs::path& p) { fs::remove(p); }, 0,
         {"call_premium 4.3359", "year_days 360 (default)"}},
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
