// The fee and tax table (the text of VSMGN.TBL) as a value type, and its
// parsing.  Pure: the caller reads the file.
#pragma once

#include <cstdint>
#include <string_view>

// One row of the tiered trading-fee schedule.
struct FeeTier {
    double threshold;  // amount the trade must exceed for this tier
    double rate;       // fraction of the amount
    double fixed;      // fixed amount added
};

// The whole table.
struct FeeTable {
    static constexpr int capacity = 10;
    double CNT;            // contract unit
    double NKK, TPX, MGN;  // kept, unused
    double CTX;            // consumption-tax rate on the fee
    double TTX;            // trading-tax rate on the amount
    double ITX;            // withholding tax on interest (bond calculator)
    FeeTier tiers[capacity];
    int16_t tier_count;
    int16_t present;  // 1 when the first row has a non-zero field
};

// Reads the table from the file's text.
//
// Each line that does not start with "#" holds a key word and up to three
// numbers, "KEY n1, n2, n3" (a comma directly after the number before it,
// blanks allowed after the comma).  Reading a line stops at the first part
// that does not fit; a number missing from a line keeps the value of the
// line before (0 before the first).  CNT, NKK, TPX, CTX, TTX, ITX and MGN
// take the first number, each TBL line (up to ten; further rows are
// ignored) a row of threshold, rate and fixed amount.  Other keys, lower
// case ones included, are ignored.  Lines are read in pieces of at most 79
// characters and may end in CR LF or LF; a line's text ends at a NUL byte.
FeeTable parse_fee_table(std::string_view text);
