#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "support/read_only_folder.h"
#include "screen/keyboard.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

struct ProgramEnded {
    int status;
};

[[noreturn]] void throw_exit(int status)
{
    throw ProgramEnded{status};
}

// A run of the whole program on the scripted platform, in a fresh folder.
class Startup : public ::testing::Test {
protected:
    TestEnv env;
    fs::path folder;
    fs::path previous;

    void SetUp() override
    {
        previous = fs::current_path();
        char pattern[] = "/tmp/vaskor-startup-XXXXXX";
        folder = mkdtemp(pattern);
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    void write_file(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string read_file(const std::string& name)
    {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the program with the given arguments; the exit status, whether
    // it ended normally or through the end of the scripted input.
    int run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "vaskor");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        try {
            return run_program(static_cast<int>(argv.size()), argv.data(), &throw_exit);
        } catch (const ProgramEnded& ended) {
            return ended.status;
        }
    }
};

TEST_F(Startup, NecMachineIsRefusedBeforeAnyFileIsRead)
{
    env.plat.machine = 8;
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(env.plat.output, "\nThis Version for DOS/V.\n\n  Could not understand your PC type.\n");
    EXPECT_TRUE(env.plat.events.empty());
}

TEST_F(Startup, MissingSettingsFileGivesItsMessageAndTouchesNothing)
{
    EXPECT_EQ(run({"NOFILE.DAT"}), 1);
    // The screen is cleared, and the message takes the byte path.
    EXPECT_EQ(env.plat.output, "\n  Could not find Data File [ NOFILE.DAT ].\n");
    EXPECT_EQ(env.drawn(), std::string(80 * 24, ' '));
    EXPECT_TRUE(env.plat.events.empty());
    EXPECT_FALSE(fs::exists(folder / "NOFILE.DAT"));
}

TEST_F(Startup, ConsoleStepsRunInOrderAndQuitWritesTheSettingsBack)
{
    write_file("VASKR.DAT", "SKP 123.5 77\r\nYRS 365\r\n");
    env.plat.type("Qy");
    EXPECT_EQ(run({}), 0);
    std::vector<std::string> expected = {"break_off", "raw", "palette 8", "palette 0", "cooked"};
    EXPECT_EQ(env.plat.events, expected);
    std::string saved = read_file("VASKR.DAT");
    EXPECT_NE(saved.find("SKP    123.50000     77.00000\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("YRS       365.00\r\n"), std::string::npos);
    // The screen ends cleared with the cursor shown.
    ScreenModel s = env.screen();
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(s.row_text(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.cursor_shape(), 3);
}

TEST_F(Startup, EndOfInputActsAsAConfirmedQuit)
{
    write_file("MY.DAT", "TIM 1\n");
    env.plat.type("5");
    EXPECT_EQ(run({"MY.DAT"}), 0);
    EXPECT_NE(read_file("MY.DAT").find("TIM            1\r\n"), std::string::npos);
}

TEST_F(Startup, TwoArgumentsMeanTheDefaultFile)
{
    write_file("VASKR.DAT", "DSP 2\n");
    env.plat.type("qy");
    EXPECT_EQ(run({"A.DAT", "B.DAT"}), 0);
    EXPECT_EQ(cs.DSP, 2);
    EXPECT_FALSE(fs::exists(folder / "A.DAT"));
}

TEST_F(Startup, EnglishDosShowsTheEnglishTwinButWritesBackTheMarketChosen)
{
    // The stored market goes back unless the user changed it in this run.
    const struct {
        const char* stored;
        const char* keys;  // typed before the quit
        int shown;
        const char* saved;
    } cases[] = {
        {"DSP 0\n", "", 1, "DSP            0\r\n"},
        {"DSP 2\n", "", 2, "DSP            2\r\n"},
        {"DSP 0\n", "1\rDq", 2, "DSP            2\r\n"},
        {"DSP 0\n", "1\rDDDq", 1, "DSP            1\r\n"},  // round to the twin: chosen
    };
    for (const auto& c : cases) {
        write_file("VASKR.DAT", c.stored);
        env.plat.machine = 1;
        env.plat.type(std::string(c.keys) + "qy");
        EXPECT_EQ(run({}), 0) << c.keys;
        EXPECT_EQ(cs.DSP, c.shown) << c.keys;
        EXPECT_EQ(cs.english_dos, 1);
        EXPECT_EQ(cs.box_chars[0], 0xBA);
        EXPECT_NE(read_file("VASKR.DAT").find(c.saved), std::string::npos) << c.keys;
    }
}

// Quitting on the forward basis writes the spot prices under SPT, so that
// the next start (always on the spot basis) shows the same market: a column
// whose underlying was made a forward (converted by V, or typed on the
// forward basis) its derived spot, a column never touched the number it was
// read as.
TEST_F(Startup, ForwardBasisSavesTheSpotPrices)
{
    const double sub_typed_spot = 101.0 * std::exp(-0.03 * 0.25);
    const struct {
        int act;
        const char* keys;      // on the option screen
        const char* sub_keys;  // then in the Sub column
        double main_spt;
        double sub_spt;
    } cases[] = {
        {0, "", "", 100.0, 100.0},
        {0, "V", "", 100.0, 100.0},  // Main: 100 back; Sub, untouched: as read
        {1, "V", "", 100.0, 100.0},  // simple carry: Main's spot exactly back
        {0, "VV", "", 100.0, 100.0},
        {0, "", "V", 100.0, 100.0},  // Sub converted, Main untouched
        {0, "V", "\r101\r", 100.0, sub_typed_spot},  // Sub's forward typed
    };
    for (const auto& c : cases) {
        write_file("VASKR.DAT", "SKP 100 100\nSPT 100 100\nDMR 5 5\nFNR 2 2\nTRM 90 90\n"
                                "VLT 20 20\nYRS 360\nACT " + std::to_string(c.act) + "\n");
        env.plat.type(std::string("1\r") + c.keys);
        env.plat.press(key_right);
        env.plat.type(std::string(c.sub_keys) + "qqy");
        EXPECT_EQ(run({}), 0) << c.keys;
        char expected[64];
        std::snprintf(expected, sizeof expected, "SPT %12.5f %12.5f\r\n", c.main_spt, c.sub_spt);
        EXPECT_NE(read_file("VASKR.DAT").find(expected), std::string::npos)
            << c.act << " " << c.keys << " " << c.sub_keys << "\n" << read_file("VASKR.DAT");
    }
}

// The shipped file, the forward basis and a quit, again and again: after
// the first save every save writes the same file, byte for byte (the Sub
// column, never touched, does not drift by its carry at each quit).
TEST_F(Startup, QuitsOnTheForwardBasisWriteTheSameFileEachTime)
{
    std::ifstream sample(std::string(VASKOR_SOURCE_DIR) + "/data/VASKR.DAT", std::ios::binary);
    std::stringstream text;
    text << sample.rdbuf();
    write_file("VASKR.DAT", text.str());
    std::string first;
    for (int quit = 1; quit <= 3; ++quit) {
        env.plat.type("1\rVqqy");
        EXPECT_EQ(run({}), 0);
        EXPECT_EQ(cs.forward_basis, 1);
        std::string saved = read_file("VASKR.DAT");
        EXPECT_NE(saved.find("SPT  21000.00000    100.00000\r\n"), std::string::npos) << quit << "\n" << saved;
        if (quit == 1) first = saved;
        EXPECT_EQ(saved, first) << quit;
    }
}

TEST_F(Startup, PalmtopLeavesConsoleModeAndPaletteAlone)
{
    write_file("VASKR.DAT", "");
    env.plat.palmtop = 2;
    env.plat.type("qy");
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(env.plat.events, std::vector<std::string>{"break_off"});
    EXPECT_EQ(cs.hp_palmtop, 2);
    EXPECT_EQ(cs.COL, 0);
}

TEST_F(Startup, UnknownPalmtopModelIsNotAPalmtopAndNoDbcsKeepsTheJapaneseSet)
{
    write_file("VASKR.DAT", "");
    env.plat.palmtop = 7;
    env.plat.machine = 2;
    env.plat.type("qy");
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(cs.hp_palmtop, 0);
    EXPECT_EQ(cs.english_dos, 0);
    EXPECT_EQ(cs.box_chars[0], 0x05);
    EXPECT_STREQ(cs.platform_label, " - This for DOS/V (Japanese)- ");
}

TEST_F(Startup, UnwritableSettingsFileIsReportedByTheStatus)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // A folder that takes no new file: a writable settings file is saved in
    // place, a read-only one is not saved at all.
    for (const ReadOnlyFolderCase& c : read_only_folder_cases) {
        SCOPED_TRACE(c.what);
        put_case_file(folder, "VASKR.DAT", "YRS 365\n", c);
        make_read_only(folder);
        env.plat.type("qy");
        int status = run({});
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(status, c.status);
        std::string after = read_file("VASKR.DAT");
        if (c.saved) {
            EXPECT_EQ(after.rfind("### Data List ###", 0), 0u) << after;
        } else {
            EXPECT_EQ(after, "YRS 365\n");
        }
    }
}

}  // namespace
