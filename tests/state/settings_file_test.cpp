/*
 * Checks how the global state cs is turned into settings text and back. The fixture resets cs and
 * gives each test a directory of its own. A test then either sets fields and looks at
 * settings_text or write_settings, or puts text into a file and looks at what read_settings left
 * in cs. Round trips copy cs first, reset it and then read, so a value that was never read shows
 * up as a difference. Since cs is shared by the whole process, what one load leaves is still there
 * for the next unless reset_state runs between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "state/calculation_state.h"
#include "state/settings_file.h"

namespace {

// Both lines carry their own CR LF, so they can be joined into a file as they are; a line already
// split off needs it added before comparing.
const char header[] = "### Data List ###################################\r\n";
const char trailer[] = "#################################################\r\n";

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh state and a temporary directory for the files of one test.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_state();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and dir_ can be
        // taken from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "vaskor-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& leaf) const { return (dir_ / leaf).string(); }
    // Writes content to a file of the test directory and returns its path.
    std::string file_with(const std::string& content, const std::string& leaf = "VASKR.DAT") const
    {
        std::string p = path(leaf);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a caller opens it.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // Reads content as a settings file; expects it to be read.
    void load(const std::string& content)
    {
        // A failed assertion here leaves only load, not the calling test. Each call overwrites the
        // same default file.
        ASSERT_EQ(read_settings(file_with(content)), 1);
    }

    std::filesystem::path dir_;
};

// Gives every persisted value a number with more decimals than the file
// keeps (and within the entry limits of the option columns).
void fill_persisted_values()
{
    for (int col = 0; col < 2; ++col) {
        for (int item = 0; item <= item_vol; ++item) {
            // Column 1, item 2 gets 120.1234567, which the file keeps as 120.12346; differing
            // values make a swapped column or row visible.
            cs.option_param[col][item] = 100.0 * col + 10.0 * item + 0.1234567;
        }
    }
    // One value rounds down and one up at two decimals: 365.004 becomes 365.00 and 49.996 becomes
    // 50.00.
    cs.YRS = 365.004;
    cs.UPD = 49.996;
    cs.DSP = 2;
    cs.ITR = 37;
    cs.COL = 1;
    cs.ACT = 2;
    cs.TIM = 1;
    cs.CAL = -1;
    for (int row = 0; row < 5; ++row) {
        // The tail is just under half of the fifth decimal, so 17000.0000049 is kept as
        // 17000.00000. In the next line -0.9999951 carries through all decimals to -1.00000.
        cs.extra_rows[row] = 17000.0 + row + 0.0000049;
        cs.bond_rows[row] = -(row + 0.9999951);
    }
    for (int row = 0; row < 11; ++row) {
        // Row 1 holds 0.062504 and -1.500006, kept as 0.06250 and -1.50001, so both directions of
        // rounding occur here too.
        cs.mm_table[row][0] = row * 0.0625 + 0.000004;
        cs.mm_table[row][1] = -row * 1.5 - 0.000006;
    }
}

// Scales, rounds to a whole number and scales back: 0.1234567 with 5 decimals goes through 12346
// to 0.12346. The last division may differ in the last bits from a number parsed from text, hence
// EXPECT_DOUBLE_EQ in the callers.
double round_to(double value, int decimals)
{
    double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Reading the text the writer gives restores every persisted value, rounded
// to five decimals (two for YRS and UPD).
void expect_restored(const CalculationState& before)
{
    for (int col = 0; col < 2; ++col) {
        for (int item = 0; item <= item_vol; ++item) {
            EXPECT_DOUBLE_EQ(cs.option_param[col][item], round_to(before.option_param[col][item], 5))
                << col << "/" << item;
        }
    }
    // These two are the rounded literals of fill_persisted_values, so before has to be a copy
    // taken after that function ran.
    EXPECT_DOUBLE_EQ(cs.YRS, 365.0);
    EXPECT_DOUBLE_EQ(cs.UPD, 50.0);
    EXPECT_EQ(cs.DSP, before.DSP);
    EXPECT_EQ(cs.ITR, before.ITR);
    // The loop over extra_rows below stops at row 4; row 5 has no key of its own and is filled by
    // reading ITR.
    EXPECT_EQ(cs.extra_rows[5], static_cast<double>(before.ITR));
    EXPECT_EQ(cs.COL, before.COL);
    EXPECT_EQ(cs.ACT, before.ACT);
    EXPECT_EQ(cs.TIM, before.TIM);
    EXPECT_EQ(cs.CAL, before.CAL);
    for (int row = 0; row < 5; ++row) {
        EXPECT_DOUBLE_EQ(cs.extra_rows[row], round_to(before.extra_rows[row], 5)) << row;
        EXPECT_DOUBLE_EQ(cs.bond_rows[row], round_to(before.bond_rows[row], 5)) << row;
    }
    for (int row = 0; row < 11; ++row) {
        EXPECT_DOUBLE_EQ(cs.mm_table[row][0], round_to(before.mm_table[row][0], 5)) << row;
        EXPECT_DOUBLE_EQ(cs.mm_table[row][1], round_to(before.mm_table[row][1], 5)) << row;
    }
}

TEST_F(SettingsFile, WriterFramesOneLinePerKeyInItsOrder)
{
    cs.option_param[0][item_strike] = 21000.0;
    cs.option_param[1][item_strike] = 100.0;
    cs.option_param[0][item_vol] = 0.1234567;
    cs.YRS = 365.0;
    cs.DSP = 1;
    cs.ITR = -3;
    cs.mm_table[10][1] = -2.5;
    std::string text = settings_text();

    std::vector<std::string> lines;
    size_t start = 0;
    // Stepping by end + 2 skips the CR LF, so start finishes just behind the last one and equals
    // the text size only if nothing follows it.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    ASSERT_EQ(lines.size(), 37U);
    EXPECT_EQ(lines.front() + "\r\n", header);
    EXPECT_EQ(lines.back() + "\r\n", trailer);
    std::string keys;
    for (size_t i = 1; i + 1 < lines.size(); ++i) keys += lines[i].substr(0, 3) + " ";
    EXPECT_EQ(keys,
              "SKP SPT DMR FNR TRM VLT YRS UPD DSP ITR COL ACT TIM CAL BRP FWP BSP STD EXD "
              "BYD BPC CPR EPD PMD MM0 MM1 MM2 MM3 MM4 MM5 MM6 MM7 MM8 MM9 MMA ");
    // A number takes a blank and 12 right-aligned columns after the three-letter key: 21000.00000
    // has 11 characters and so gets two blanks in front.
    EXPECT_EQ(lines[1], "SKP  21000.00000    100.00000");
    EXPECT_EQ(lines[6], "VLT      0.12346      0.00000");
    EXPECT_EQ(lines[7], "YRS       365.00");
    EXPECT_EQ(lines[8], "UPD        50.00");
    EXPECT_EQ(lines[9], "DSP            1");
    EXPECT_EQ(lines[10], "ITR           -3");
    EXPECT_EQ(lines[15], "BRP      0.00000");
    EXPECT_EQ(lines[35], "MMA      0.00000     -2.50000");
}

TEST_F(SettingsFile, HugeAndUndefinedValuesAreWrittenInFull)
{
    cs.YRS = 1e300;
    cs.UPD = std::numeric_limits<double>::quiet_NaN();
    cs.bond_rows[0] = -std::numeric_limits<double>::infinity();
    std::string text = settings_text();
    // The width 12 is a minimum, not a limit: 1e300 prints 301 digits before the point, which
    // still fits this buffer with the key, decimals and line end.
    char yrs[400];
    std::snprintf(yrs, sizeof yrs, "YRS %12.2f\r\n", 1e300);
    EXPECT_NE(text.find(yrs), std::string::npos);
    EXPECT_NE(text.find("UPD          nan\r\n"), std::string::npos);
    EXPECT_NE(text.find("BYD         -inf\r\n"), std::string::npos);
}

TEST_F(SettingsFile, FileOfHeaderAndTrailerOnlyKeepsInitialValues)
{
    // The 5.0 entries show that reading itself clears the option rows up to item_premium in both
    // columns, even when the file names no key.
    for (int item = 0; item <= item_premium; ++item) cs.option_param[1][item] = 5.0;
    cs.option_param[0][item_premium] = 5.0;
    load(std::string(header) + trailer);

    EXPECT_EQ(cs.YRS, 360.0);
    EXPECT_EQ(cs.UPD, 50.0);
    EXPECT_EQ(cs.ITR, 50);
    EXPECT_EQ(cs.DSP, 0);
    EXPECT_EQ(cs.COL, 0);
    for (int col = 0; col < 2; ++col) {
        for (int item = 0; item <= item_premium; ++item) EXPECT_EQ(cs.option_param[col][item], 0.0);
    }
}

TEST_F(SettingsFile, MissingFileIsNotReadButItsNameIsKept)
{
    cs.option_param[0][item_strike] = 5.0;
    std::string missing = path("no-such-dir/VASKR.DAT");
    EXPECT_EQ(read_settings(missing), 0);
    EXPECT_EQ(cs.settings_file_name, missing);
    // The option rows are cleared even though the read fails, so a caller can't count on the old
    // entries after a result of 0.
    EXPECT_EQ(cs.option_param[0][item_strike], 0.0);
}

TEST_F(SettingsFile, LongFileNameIsHeldWhole)
{
    std::string leaf(120, 'n');
    // There is neither header nor trailer here; reading doesn't depend on them.
    std::string p = file_with("DSP 3\n", leaf);
    ASSERT_EQ(read_settings(p), 1);
    EXPECT_EQ(cs.settings_file_name, p);
    EXPECT_EQ(cs.DSP, 3);
}

TEST_F(SettingsFile, ReadingTheWrittenTextRestoresEveryValueRounded)
{
    fill_persisted_values();
    // The copy and the text must both be taken before reset_state wipes the values they come from.
    const CalculationState before = cs;
    std::string text = settings_text();
    reset_state();
    load(text);
    expect_restored(before);
    // Rounding happens once: writing values that are already rounded gives the same text again.
    EXPECT_EQ(settings_text(), text);
}

TEST_F(SettingsFile, WriteSettingsThenReadRestoresEveryValueRounded)
{
    fill_persisted_values();
    const CalculationState before = cs;
    std::string p = path("saved.dat");
    ASSERT_EQ(write_settings(p), 1);
    EXPECT_EQ(cs.settings_file_name, p);
    EXPECT_EQ(read_file(p), settings_text());

    reset_state();
    ASSERT_EQ(read_settings(p), 1);
    expect_restored(before);
}

TEST_F(SettingsFile, FailedWriteReportsZeroAndKeepsTheOldFile)
{
    EXPECT_EQ(write_settings(path("missing-dir/VASKR.DAT")), 0);

    // A folder that takes no new file and a file the user may not write
    // (a writable one would be written in place).
    std::string p = file_with("DSP 3\r\n");
    std::filesystem::permissions(p, std::filesystem::perms::owner_read);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Creating a file is the test of whether the permissions bind this user; the probe has to run
    // while the directory is still locked.
    bool locked = !std::ofstream(path("probe"));  // a privileged user can write anyway
    int written = write_settings(p);
    // Access comes back before the skip and the checks, either of which may leave the test, so
    // that TearDown can delete the directory's contents.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    if (!locked) GTEST_SKIP() << "directory stays writable for this user";
    EXPECT_EQ(written, 0);
    EXPECT_EQ(read_file(p), "DSP 3\r\n");
}

struct IntegerCase {
    const char* line;
    // A pointer to member lets one loop check different fields of cs.
    int CalculationState::*target;
    int expected;
};

TEST_F(SettingsFile, IntegerSettingsTakeTheLow16BitsOfTheTruncatedNumber)
{
    // The fraction is dropped first, then 16 bits are kept as a signed number: 40000 - 65536 =
    // -25536, and 131074.99 becomes 131074 - 2 * 65536 = 2. Infinities, NaN and the huge values
    // listed give 0.
    const IntegerCase cases[] = {
        {"DSP 2.9", &CalculationState::DSP, 2},
        {"ITR -3.7", &CalculationState::ITR, -3},
        {"COL 65537", &CalculationState::COL, 1},
        {"ACT 40000", &CalculationState::ACT, -25536},
        {"TIM -65537", &CalculationState::TIM, -1},
        {"CAL 131074.99", &CalculationState::CAL, 2},
        {"DSP 1e300", &CalculationState::DSP, 0},
        {"DSP 1e400", &CalculationState::DSP, 0},
        {"DSP -1e400", &CalculationState::DSP, 0},
        {"DSP 1e-400", &CalculationState::DSP, 0},
        {"COL nan", &CalculationState::COL, 0},
        {"COL -nan", &CalculationState::COL, 0},
        {"ACT inf", &CalculationState::ACT, 0},
        {"ACT -infinity", &CalculationState::ACT, 0},
        {"TIM +7", &CalculationState::TIM, 7},
        {"TIM 0x1A", &CalculationState::TIM, 26},
        {"CAL 1e3", &CalculationState::CAL, 1000},
    };
    for (const auto& c : cases) {
        reset_state();
        // No case expects 99, so a line that failed to store its number would be noticed.
        cs.*c.target = 99;
        load(std::string(c.line) + "\r\n");
        EXPECT_EQ(cs.*c.target, c.expected) << c.line;
    }
}

TEST_F(SettingsFile, IterationCountAlsoGoesToTheTermPanelRowAsRead)
{
    // The count is cut to a 16-bit integer; the row keeps the number itself.
    const struct {
        const char* line;
        int count;
        double row;
    } cases[] = {
        {"ITR 20.7", 20, 20.7},
        {"ITR 50.7", 50, 50.7},
        {"ITR 65537", 1, 65537.0},
        {"ITR -3", -3, -3.0},
        {"ITR 1e300", 0, 1e300},
    };
    for (const auto& c : cases) {
        load(std::string(c.line) + "\r\n");
        // With 65537 the two targets part: the count keeps 1, the row keeps 65537.0.
        EXPECT_EQ(cs.ITR, c.count) << c.line;
        EXPECT_EQ(cs.extra_rows[5], c.row) << c.line;
    }
}

struct PairCase {
    const char* line;
    // An expected -1 here or 7 in second means that the line left that value alone.
    double first;
    double second;
};

// Before each line the money-market row 0 holds -1 and 7, to show which
// values a line leaves alone.
TEST_F(SettingsFile, TwoValueKeyReadsAWordThenUpToTwoNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Reading stops at the first thing that is no number: in "3,4" the comma blocks the second
    // value, and in "1.5abc 4" the letters do. A bad first number also keeps the second from being
    // read. Overflow gives infinity, underflow zero, and hexadecimal is accepted: -0x1p3 is -8.
    const PairCase cases[] = {
        {"MM0 21000 100", 21000.0, 100.0},
        {"MM0\t+1.5\t-2e1", 1.5, -20.0},
        {"  MM0 .5 5.", 0.5, 5.0},
        {"MM0 3", 3.0, 7.0},
        {"MM0 3 abc", 3.0, 7.0},
        {"MM0 3,4", 3.0, 7.0},
        {"MM0 1.5abc 4", 1.5, 7.0},
        {"MM0 1 2 3", 1.0, 2.0},
        {"MM0 1e400 1e-400", inf, 0.0},
        {"MM0 -1e400 -0x1p3", -inf, -8.0},
        {"MM0", -1.0, 7.0},
        {"MM0 --1 2", -1.0, 7.0},
        {"MM0 abc 2", -1.0, 7.0},
        {"MM0 - 2", -1.0, 7.0},
        {"MM0 . 2", -1.0, 7.0},
    };
    for (const auto& c : cases) {
        // Reading doesn't clear this table, so the marks have to be set again before each line.
        cs.mm_table[0][0] = -1.0;
        cs.mm_table[0][1] = 7.0;
        load(std::string(c.line) + "\r\n");
        EXPECT_EQ(cs.mm_table[0][0], c.first) << c.line;
        EXPECT_EQ(cs.mm_table[0][1], c.second) << c.line;
    }
}

TEST_F(SettingsFile, SingleValueKeyWithoutANumberKeepsItsValue)
{
    load("YRS\r\nUPD x\r\nDSP\r\n");
    // The expected numbers are those that a file without any keys leaves as well.
    EXPECT_EQ(cs.YRS, 360.0);
    EXPECT_EQ(cs.UPD, 50.0);
    EXPECT_EQ(cs.DSP, 0);
}

TEST_F(SettingsFile, UnknownAndLowerCaseKeysAreIgnoredAndTheLastLineWins)
{
    // A key must match as a whole word, so DSPX is not DSP. The second SKP line has one number and
    // replaces only the first column; the 2 from the line before stays.
    load("dsp 3\r\nDsp 3\r\nDSPX 3\r\nDSPLONGERTHANNINE 3\r\nXYZ 3 4\r\n\r\n   \r\n"
         "YRS 365\r\nYRS 360.5\r\nSKP 1 2\r\nSKP 3\r\n");
    EXPECT_EQ(cs.DSP, 0);
    EXPECT_EQ(cs.YRS, 360.5);
    EXPECT_EQ(cs.option_param[0][item_strike], 3.0);
    EXPECT_EQ(cs.option_param[1][item_strike], 2.0);
}

TEST_F(SettingsFile, LongLinesAreReadIn79CharacterPieces)
{
    // A comment of 79 characters: its continuation is an ordinary line.
    load("#" + std::string(78, '-') + "DSP 3\r\n");
    EXPECT_EQ(cs.DSP, 3);
    // 78 characters and a CR LF make one piece; the next line starts fresh.
    load("#" + std::string(77, '-') + "\r\nDSP 2\r\n");
    EXPECT_EQ(cs.DSP, 2);
    // A key line padded past 79 characters: the tail is a line of its own.
    load("ITR 7" + std::string(74, ' ') + "TIM 1\r\n");
    // "ITR 7" and 74 blanks are exactly 79 characters, so TIM begins the next piece.
    EXPECT_EQ(cs.ITR, 7);
    EXPECT_EQ(cs.TIM, 1);
    // A number cut at the piece end is read as two numbers.
    load("UPD" + std::string(74, ' ') + "12345\n");
    // The key and 74 blanks take 77 characters and leave room for "12"; "345" begins the next
    // piece, where a key is expected.
    EXPECT_EQ(cs.UPD, 12.0);
}

TEST_F(SettingsFile, CrLfAndLfLineEndsReadAlike)
{
    fill_persisted_values();
    std::string crlf = settings_text();
    std::string lf;
    for (char c : crlf) {
        if (c != '\r') lf += c;
    }
    reset_state();
    load(lf);
    // The text has to be taken before the next reset, as the second load overwrites the same
    // state.
    std::string from_lf = settings_text();
    reset_state();
    load(crlf);
    EXPECT_EQ(settings_text(), crlf);
    EXPECT_EQ(from_lf, crlf);

    // A lone CR is no line end: it is a blank inside the line.
    reset_state();
    load("DSP 2\rITR 9\r\nCOL 1\r\n");
    EXPECT_EQ(cs.DSP, 2);
    // ITR stands behind the number of DSP on the same line and is ignored, so the initial 50
    // remains.
    EXPECT_EQ(cs.ITR, 50);
    EXPECT_EQ(cs.COL, 1);
}

TEST_F(SettingsFile, NulByteEndsTheTextOfItsPiece)
{
    // The length is given because a string built from a bare pointer would end at the first NUL.
    // The numbers behind the NULs are not seen, while the next line is read normally.
    load(std::string("DSP 2\0 3\r\nITR\0 7\r\nCOL 1\r\n", 24));
    EXPECT_EQ(cs.DSP, 2);
    EXPECT_EQ(cs.ITR, 50);
    EXPECT_EQ(cs.COL, 1);
}

TEST_F(SettingsFile, FilesUpToAMebibyteAreReadLargerOnesRefused)
{
    // Bytes from a fixed generator, with one key line at the end.
    auto noise = [](std::size_t size) {
        std::string binary;
        binary.reserve(size);
        uint32_t x = 12345;
        while (binary.size() < size) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the same bytes come out on
            // every run.
            x = x * 1664525u + 1013904223u;
            binary += static_cast<char>(x >> 24);
        }
        return binary;
    };
    // The total is 1048576 - 16 + 7 bytes, just under the limit. The leading line feed gives the
    // key a line of its own, whatever bytes precede it.
    load(noise((1u << 20) - 16) + "\nDSP 3\n");
    EXPECT_EQ(cs.DSP, 3);

    // 10 MB, with a key line past the first MiB: refused, nothing taken
    // (a save would lose the keys past the first MiB).
    EXPECT_EQ(read_settings(file_with(noise(10u << 20) + "\nDSP 2\n")), 0);
    EXPECT_EQ(cs.DSP, 3);

    // One line of 10 MB without a line end.
    EXPECT_EQ(read_settings(file_with(std::string(10u << 20, 'A') + " DSP 1")), 0);
    EXPECT_EQ(cs.DSP, 3);

    // 50000 key lines: the last one wins.
    std::string many;
    // About 539000 bytes in all, so the many lines stay below the size limit.
    for (int i = 0; i < 50000; ++i) many += "ITR " + std::to_string(i) + "\r\n";
    load(many);
    EXPECT_EQ(cs.ITR, 49999 - 65536);  // low 16 bits, as a signed number
}

TEST_F(SettingsFile, SampleDataFileIsInTheWritersFormat)
{
    std::string sample = std::string(VASKOR_SOURCE_DIR) + "/data/VASKR.DAT";
    ASSERT_EQ(read_settings(sample), 1);
    // Equal bytes after reading and writing require the sample to have the writer's key order,
    // column widths and line ends.
    EXPECT_EQ(settings_text(), read_file(sample));
    EXPECT_EQ(cs.option_param[0][item_strike], 21000.0);
    EXPECT_EQ(cs.YRS, 365.0);
    EXPECT_EQ(cs.ITR, 50);
    EXPECT_EQ(cs.extra_rows[5], 50.0);
}

}  // namespace
