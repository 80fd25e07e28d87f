// vaskor-calc's results: the names and the screen's way of showing each,
// one calculation's values, and the one writer of the output's three forms
// (name/value lines, CSV, JSON) used by single results and by books alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc_engine.h"
#include "number_text.h"

namespace calc {

struct ResultEntry {
    const char* name;
    ShownAs how;  // the screen field that shows it
    bool date = false;
    bool method = false;  // the value is a sum of the method_ bits below, written in words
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
// The screens' price: seven decimals below 1,000, else none.
constexpr ShownAs shown_price{ShownAs::price, 7};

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

// The forms of the output.
enum class Form { lines, csv, json };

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

// How numbers are written: the screen field's decimals rounded to nearest
// (the text's default), the screen's own digits cut as the screen cuts
// them, full precision (the shortest text that reads back to the same
// double: CSV's default and always JSON's), or a fixed number of decimals.
struct NumberStyle {
    enum Kind : unsigned char { field, screen, full, fixed };
    Kind kind = field;
    int decimals = 0;  // fixed
};

// Appends text as a JSON string: quotes, backslashes and control bytes
// escaped, a byte that is not part of valid UTF-8 as U+FFFD.
void append_json_string(std::string& out, std::string_view text);
// Appends `"name": ` after ", " unless it is the object's first.
void append_json_name(std::string& out, std::string_view name, bool& first);

// Writes the results of rows in one form and number style, each result's
// writer chosen once.
class ResultWriter {
public:
    ResultWriter(Form form, NumberStyle style, std::vector<ResultEntry> entries);

    Form form() const { return form_; }
    const std::vector<ResultEntry>& entries() const { return entries_; }
    // The most put_results writes for one row.
    std::size_t room() const { return room_; }

    // CSV: the header line, the leading names (a book's columns) then the
    // results'.  Nothing in the other forms.
    void append_header(std::string& out, const std::vector<std::string>& leading) const;
    // One row's results at p; the end of the text.  lines: "name value\n"
    // for each result present; CSV: ",value" for each (empty when absent),
    // after the leading fields the caller wrote (`leading` false: the first
    // has no comma); JSON: `"name": value` pairs (null when absent), the
    // first after ", " when `leading`.
    char* put_results(char* p, const ResultRow& row, bool leading) const;
    // One number as the results of entry i are written, at p (room for
    // shown_text_limit characters): the cells of a table in the text.
    char* put_number(char* p, int i, double value) const;
    // The settings a calculation used, after its results: JSON pairs
    // ("settings_file", each setting and its "_from"), each after ", ";
    // with --verbose "name value (source)" lines in the text.
    void append_settings(std::string& out, const SettingsNote& note) const;
    // A whole single result: lines, or a CSV header and row, or one JSON
    // object with the settings used and "error" when `error` is not empty.
    void append_single(std::string& out, const ResultRow& row, std::string_view error,
                       const SettingsNote& note = {}) const;

private:
    char* put_value(char* p, const ResultRow& row, int i) const;
    Form form_;
    std::vector<ResultEntry> entries_;
    std::vector<ShownWriter> writers_;  // nullptr for a date
    std::size_t room_ = 0;
};

}  // namespace calc
