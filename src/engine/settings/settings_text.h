// The settings file's text (VASKR.DAT) and the values it carries: keyword
// lines read into a plain Settings value and written back from one.  Pure
// text <-> value; opening, locking and replacing the file is the caller's.
// The program and vaskor-calc read the file through these functions alone.
//
// The text: a line starting with "#" is a comment; any other line holds a
// three-letter key, then one or two numbers.  Keys are upper case and
// compared exactly; an unknown key is ignored; the last line of a key wins.
// Lines are read in pieces of at most 79 characters, line end included
// (CR LF counts as one), so a longer line goes on as a line of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The values the file carries, each with the value it has when the file
// does not give it.  Column 0 is Main (Call), column 1 Sub (Put).
struct Settings {
    // SKP strike, SPT underlying, DMR domestic rate, FNR foreign rate, TRM
    // term in days, VLT volatility, by [column][item 0 to 5].
    double option[2][6] = {};
    double YRS = 360.0;  // day-count basis, days a year
    double UPD = 50.0;   // kept and written back only
    int DSP = 0;         // option market
    int ITR = 50;        // the binomial tree's step count
    int COL = 0;         // colour scheme
    int ACT = 0;         // forward derivation: 0 continuous, 1 simple /360, 2 simple /365
    int TIM = 0;         // status clock on
    int CAL = 0;         // calendar choice
    // ITR's number as read, before it is cut to an integer: the term
    // panel's iteration row.  Not written.
    double iteration_row = 0.0;
    double term_rows[5] = {};     // BRP barrier, FWP forward, BSP basis, STD start, EXD expiry
    double bond_rows[5] = {};     // BYD price, BPC simple yield, CPR coupon, EPD settlement, PMD maturity
    double mm_table[11][2] = {};  // MM0 to MM9 and MMA
};

struct SettingsReading {
    Settings settings;
    std::uint64_t given = 0;  // the keys given a value that was kept (bits by key)

    // Whether a line of the text gave `key` a value that was kept.
    bool gave(std::string_view key) const;
};

// Reads the text over `start`: a key the text does not give keeps its
// value in `start`.  Integer settings take the number's integer part, cut
// to its low 16 bits as a signed value.
SettingsReading parse_settings(std::string_view text, const Settings& start = Settings{});

// The text of the file for `settings`: a header comment, one line per key
// ("SKP %12.5f %12.5f", "YRS %12.2f", "DSP %12d" ...), a trailer comment,
// every line ending in CR LF.
std::string format_settings(const Settings& settings);
