// Checking the holiday law as this tool applies it against the Cabinet
// Office's published list of national holidays (syukujitsu.csv: a header
// line, then "YYYY/M/D,name" lines, in Shift_JIS or UTF-8, CR LF or LF).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct OfficialHoliday {
    int year;
    int month;
    int day;
    std::string name;  // UTF-8
};

struct OfficialList {
    bool read;                       // false: no dated line could be read
    std::string problem;             // why not, when not read
    std::vector<OfficialHoliday> days;
    int first_year;                  // the years the list's dates cover
    int last_year;
};

// The list from the file's bytes (Shift_JIS or UTF-8, with or without a
// byte-order mark).  Lines that are not a date and a name are skipped, the
// header among them.
OfficialList parse_official_list(std::string_view bytes);

struct Disagreement {
    int year;
    int month;
    int day;
    bool in_official;   // true: the published list has the day, the law here does not
    std::string name;   // the name on the side that has it
};

struct Comparison {
    std::vector<Disagreement> differences;  // by date
    int first_year;                         // the years compared (within 1980..2099)
    int last_year;
    int agreeing;                           // days both sides call a holiday
    bool before_known_years;                // the list reaches before 1980
};

// Every day of the list's years (those this tool's calendar knows) on which
// the list and the law disagree.  The exchange's own closures (2 and 3
// January, 31 December) are not the law's and are not compared.
Comparison compare_with_law(const OfficialList& list);

// The report: one line a difference, then a summary line.
std::string format_comparison(const Comparison& comparison);
