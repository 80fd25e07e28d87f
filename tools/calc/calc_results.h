// vaskor-calc's results: the names and the screen's way of showing each,
// one calculation's values, and the three forms of the output.
#pragma once

#include <string>
#include <vector>

#include "calc_engine.h"
#include "number_text.h"

namespace calc {

struct ResultEntry {
    const char* name;
    ShownAs how;
    bool date = false;
    bool shown_price = false;  // the screens' price: seven decimals below 1000, else none
    bool method = false;       // the value is a sum of the method_ bits below, shown in words
};

// The methods behind an option's numbers.
constexpr int method_exact = 1;     // else the screen's
constexpr int method_solved = 2;    // the volatility was found from the premium
constexpr int method_american = 4;  // American values were asked for
// The words for a sum of those bits.
const char* method_text(int method);

constexpr ShownAs grouped(int decimals)
{
    return ShownAs{ShownAs::grouped, static_cast<unsigned char>(decimals)};
}
constexpr ShownAs general(int decimals)
{
    return ShownAs{ShownAs::general, static_cast<unsigned char>(decimals)};
}
constexpr ShownAs rounded(int decimals)
{
    return ShownAs{ShownAs::rounded, static_cast<unsigned char>(decimals)};
}

constexpr int most_results = 32;

struct ResultRow {
    int count = 0;
    double value[most_results];
    CalcDate date[most_results];
    bool present[most_results];

    void clear(int n)
    {
        count = n;
        for (int i = 0; i < n; ++i) present[i] = false;
    }
    void set(int i, double v)
    {
        value[i] = v;
        present[i] = true;
    }
    void set_date(int i, CalcDate d)
    {
        date[i] = d;
        present[i] = d.year != 0;
    }
};

// The value as shown at p (room for shown_text_limit characters).
char* put_value(char* p, const ResultEntry& entry, const ResultRow& row, int i);
void append_value(std::string& out, const ResultEntry& entry, const ResultRow& row, int i);
// The value in full precision (a date as a string, a missing value null).
void append_json_value(std::string& out, const ResultEntry& entry, const ResultRow& row, int i);

// A setting a calculation used: its value and where it came from (a flag
// such as "--year", a key of the settings file such as "YRS", or "default").
struct SettingUsed {
    const char* name;
    double value;
    const char* from;
    bool from_file;  // `from` is a key of the settings file
};

// The settings file of the run ("" none) and the settings a calculation
// used: in every JSON object, and in the text with --verbose.
struct SettingsNote {
    const std::string* file = nullptr;
    const std::vector<SettingUsed>* used = nullptr;
    bool in_text = false;
};

// name/value lines, a CSV header and row, or one JSON object.
enum class Form { lines, csv, json };
void write_single(std::string& out, Form form, const std::vector<ResultEntry>& entries, const ResultRow& row,
                  const SettingsNote& note = {});

}  // namespace calc
