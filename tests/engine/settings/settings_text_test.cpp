// The settings file's text and its value: what the writer writes reads
// back as the same value, values it could not write back are dropped to
// their key's default, and texts that are no settings file are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/settings/settings_text.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Every line of the writer's text fits the reader's 79-character pieces
// (78 characters and the line end).
void expect_lines_fit(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 78U) << text.substr(start, end - start);
        start = end + 2;
    }
}

struct DropCase {
    const char* line;
    double Settings::*real;  // the value looked at: a double of its own ...
    int column, item;        // ... or option[column][item] (real nullptr, column >= 0) or bond_rows[item] (-1)
    double expected;
};

TEST(SettingsText, ValuesTheWriterCouldNotWriteBackAreDroppedToTheKeysDefault)
{
    const DropCase cases[] = {
        // The line "SKP 1e308 100" would be written as 315 characters and
        // read back in pieces; the strike is also far past its limit.
        {"SKP 1e308 100", nullptr, 0, 0, 0.0},
        {"SKP 1e308 100", nullptr, 1, 0, 100.0},
        // Entry limits of the option columns: below the bound, finite.
        {"SKP 99999.99 100000", nullptr, 0, 0, 99999.99},
        {"SKP 99999.99 100000", nullptr, 1, 0, 0.0},
        {"SPT -5 nan", nullptr, 0, 1, -5.0},
        {"SPT -5 nan", nullptr, 1, 1, 0.0},
        {"DMR 499.5 500", nullptr, 0, 2, 499.5},
        {"DMR 499.5 500", nullptr, 1, 2, 0.0},
        {"FNR -inf 2", nullptr, 0, 3, 0.0},
        {"VLT 999.99 1000", nullptr, 0, 5, 999.99},
        {"VLT 999.99 1000", nullptr, 1, 5, 0.0},
        // TRM has no entry limit; a line past 78 characters drops the wider value.
        {"TRM 1e60 90", nullptr, 0, 4, 0.0},
        {"TRM 1e60 90", nullptr, 1, 4, 90.0},
        {"TRM 1e30 1e30", nullptr, 0, 4, 0.0},
        {"TRM 1e30 1e30", nullptr, 1, 4, 1e30},
        {"TRM 1e30 1e29", nullptr, 1, 4, 1e29},
        {"TRM inf 90", nullptr, 0, 4, inf},
        // The bond rows: at most 999.9.
        {"BYD 999.9", nullptr, -1, 0, 999.9},
        {"BYD 999.90001", nullptr, -1, 0, 0.0},
        {"BPC -inf", nullptr, -1, 1, 0.0},
        {"CPR 1e5", nullptr, -1, 2, 0.0},
        {"EPD 1e60", nullptr, -1, 3, 1e60},
        // A single value: 74 characters fit ("UPD " and 1e70 with two
        // decimals), 75 do not.
        {"UPD 1e70", &Settings::UPD, 0, 0, 1e70},
        {"UPD 1e71", &Settings::UPD, 0, 0, 50.0},
        {"YRS 1e80", &Settings::YRS, 0, 0, 360.0},
        {"YRS -1e300", &Settings::YRS, 0, 0, 360.0},
        {"YRS 365", &Settings::YRS, 0, 0, 365.0},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.line);
        const SettingsReading reading = parse_settings(std::string(c.line) + "\r\n");
        ASSERT_EQ(reading.verdict, SettingsVerdict::read);
        const Settings& s = reading.settings;
        const double got = c.real != nullptr ? s.*c.real
                           : c.column >= 0   ? s.option[c.column][c.item]
                                             : s.bond_rows[c.item];
        EXPECT_EQ(got, c.expected);
        // What is kept is written so that it reads back as the same text.
        const std::string written = format_settings(s);
        expect_lines_fit(written);
        EXPECT_EQ(format_settings(parse_settings(written).settings), written);
    }
}

TEST(SettingsText, KeysTheTextGaveAreToldApart)
{
    const SettingsReading r = parse_settings("YRS 365\nACT\nITR 1e300\nUPD 1e80\nMM0 1e80 2\n");
    EXPECT_TRUE(r.gave("YRS"));
    EXPECT_FALSE(r.gave("ACT"));  // a key without a number gives nothing
    EXPECT_TRUE(r.gave("ITR"));
    EXPECT_EQ(r.settings.ITR, 0);
    EXPECT_FALSE(r.gave("UPD"));  // dropped to its default
    EXPECT_TRUE(r.gave("MM0"));   // one of its two values stands
    EXPECT_FALSE(r.gave("DSP"));
    EXPECT_FALSE(r.gave("yrs"));
}

TEST(SettingsText, KeysTheTextDoesNotGiveKeepTheStartValue)
{
    Settings start;
    start.YRS = 365.0;
    start.mm_table[0][1] = 7.0;
    const Settings s = parse_settings("MM0 3\r\nDSP 1\r\n", start).settings;
    EXPECT_EQ(s.YRS, 365.0);
    EXPECT_EQ(s.mm_table[0][0], 3.0);
    EXPECT_EQ(s.mm_table[0][1], 7.0);
    EXPECT_EQ(s.DSP, 1);
}

struct VerdictCase {
    const char* what;
    std::string text;
    SettingsVerdict verdict;
};

TEST(SettingsText, OnlyASettingsTextIsRead)
{
    const VerdictCase cases[] = {
        {"empty", "", SettingsVerdict::read},
        {"comments alone", "### Data List ###\r\n# a note\r\n", SettingsVerdict::read},
        {"blank lines", "\r\n  \t\r\n\n", SettingsVerdict::read},
        {"a long comment line", "# " + std::string(150, 'x') + " words past the first piece\r\n",
         SettingsVerdict::read},
        {"a document", "Dear colleague,\nthe figures are attached.\n", SettingsVerdict::not_settings},
        {"lower-case keys alone", "yrs 365\nact 1\n", SettingsVerdict::not_settings},
        {"one key among prose", "notes\nDSP 3\n", SettingsVerdict::read},
        {"a known key without a number", "SKP\n", SettingsVerdict::read},
        {"binary bytes", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), SettingsVerdict::not_settings},
        {"exactly 1 MiB", "DSP 1\n" + std::string(settings_text_limit - 6, '\n'), SettingsVerdict::read},
        {"1 MiB and a byte", "DSP 1\n" + std::string(settings_text_limit - 5, '\n'), SettingsVerdict::too_large},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.what);
        Settings start;
        start.DSP = 2;
        const SettingsReading reading = parse_settings(c.text, start);
        EXPECT_EQ(reading.verdict, c.verdict);
        // A refused text leaves the start value whole.
        if (c.verdict != SettingsVerdict::read) {
            EXPECT_EQ(reading.settings.DSP, 2);
        }
    }
}

TEST(SettingsText, RefusalsAreSaidWithTheNameAsGiven)
{
    EXPECT_EQ(settings_refusal_message("my file.dat", SettingsVerdict::too_large),
              "Data File [ my file.dat ] is too large");
    EXPECT_EQ(settings_refusal_message("notes.txt", SettingsVerdict::not_settings),
              "Data File [ notes.txt ] is not a Vaskor data file");
    EXPECT_EQ(settings_refusal_message("VASKR.DAT", SettingsVerdict::read), "");
}

}  // namespace
