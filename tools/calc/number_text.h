// Numbers as text for vaskor-calc: the digits the screen shows, and the
// shortest text that reads back to the same double.
#pragma once

#include <string>
#include <string_view>

// How a result is shown on the screen.
struct ShownAs {
    enum Kind : unsigned char {
        grouped,  // the grouped fields: six decimals, cut to `decimals`
        rounded,  // printf fields ("%11.7lf" and the like): rounded to `decimals`
        general,  // the option table: grouped with `decimals` below 1,000,
                  // 2 below 100,000, none from there on
        price,    // the screens' price: rounded to seven decimals below
                  // 1,000, else grouped with none (`decimals` not read)
    };
    Kind kind;
    unsigned char decimals;
};

// The longest text put_shown writes.
constexpr int shown_text_limit = 400;

// Writes value as the screen shows it at p (room for shown_text_limit
// characters); returns the end of the text.
char* put_shown(char* p, double value, ShownAs how);

// The function put_shown calls for `how`, for writing many values shown
// alike without choosing again each time.
using ShownWriter = char* (*)(char* p, double value);
ShownWriter shown_writer(ShownAs how);

// The writer of the same decimals as `how`, rounded to nearest from the
// double instead of cut: "%.*f" with the field's decimals (the option
// table's and the price's chosen by the value's size as on the screen).
ShownWriter rounded_writer(ShownAs how);

// The writer of "%.*f" with `decimals` from 0 to max_fixed_decimals.
constexpr int max_fixed_decimals = 9;
ShownWriter fixed_writer(int decimals);

// Writes the shortest decimal text that reads back to value exactly, in
// plain notation from 1e-6 to below 1e21 (205000000, 0.000125) and in
// exponent notation outside (1e-07, 1e+21); "null" for a value that is not
// a finite number.  Room for shown_text_limit characters.
char* put_full(char* p, double value);

// Appends value as the screen shows it, without thousands separators:
// grouped fields as "%f" cut to the field's decimals (no point for 0),
// printf fields as "%.*f", the option table's fields with fewer decimals
// as the value grows.
void append_shown(std::string& out, double value, ShownAs how);

// Appends put_full's text.
void append_shortest(std::string& out, double value);

// Reads a whole text as a finite decimal number (an optional sign, digits,
// a point, an exponent; no blanks, no separators).  False when it is not one.
bool read_number(std::string_view text, double& value);
