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

// The most of a settings text that is read: 1 MiB.  A longer text is
// refused, never read in part (its keys past the limit would be lost at
// the next save).
constexpr std::size_t settings_text_limit = std::size_t{1} << 20;

enum class SettingsVerdict {
    read,          // settings lines, or blank and comment lines alone
    too_large,     // more than settings_text_limit bytes
    not_settings,  // no settings line, and a line neither blank nor a comment
};

struct SettingsReading {
    Settings settings;
    SettingsVerdict verdict = SettingsVerdict::read;
    std::uint64_t given = 0;  // the keys given a value that was kept (bits by key)

    // Whether a line of the text gave `key` a value that was kept.
    bool gave(std::string_view key) const;
};

// Reads the text over `start`: a key the text does not give keeps its
// value in `start`.  What the writer would not write back as the same
// value is dropped to its key's value in Settings{}: a number whose line
// would pass 78 characters, and one outside its key's entry limit (SKP and
// SPT below 100000, DMR and FNR below 500, VLT below 1000, BYD, BPC and CPR
// at most 999.9, each a finite number).  Integer settings take the number's
// integer part, cut to its low 16 bits as a signed value.  A refused text
// (too large, not settings) leaves `start` as it is.
SettingsReading parse_settings(std::string_view text, const Settings& start = Settings{});

// The text of the file for `settings`: a header comment, one line per key
// ("SKP %12.5f %12.5f", "YRS %12.2f", "DSP %12d" ...), a trailer comment,
// every line ending in CR LF.
std::string format_settings(const Settings& settings);

// "Data File [ NAME ] is too large" or "... is not a Vaskor data file";
// "" for a text that was read.
std::string settings_refusal_message(std::string_view name, SettingsVerdict verdict);
