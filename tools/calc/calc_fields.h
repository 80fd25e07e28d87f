// The inputs of vaskor-calc: what each flag (and book column) takes, and
// reading one value with a message saying what is wrong with it.
#pragma once

#include <string>
#include <string_view>

#include "calc_engine.h"

enum class FieldKind {
    number,       // any finite number
    positive,     // above 0
    nonnegative,  // 0 or more
    days,         // a whole number of days, 0 or more
    date,         // YYYY-MM-DD from 1980-01-01
    year_days,    // 360 or 365
    act,          // 0, 1 or 2
    steps,        // 2 to 10000
    fraction,     // 0 to below 1
    toggle,       // a flag without a value; in a book 0/1, yes/no, true/false
    file,         // a file name (flags only)
};

struct Field {
    const char* name;   // the flag without its dashes, and the book column
    FieldKind kind;
    const char* value;  // the value's name in the help ("K", "YYYY-MM-DD"); "" for a toggle
    const char* help;
};

struct FieldValue {
    bool given = false;
    double number = 0.0;
    CalcDate date;
    std::string text;
};

// Reads text as a value of kind; on failure `why` says what the value
// should be (one line, no trailing full stop).
bool read_field(FieldKind kind, std::string_view text, FieldValue& value, std::string& why);

// Reads YYYY-MM-DD (a calendar date from 1980-01-01).
bool read_date(std::string_view text, CalcDate& date);

// YYYY-MM-DD at p (room for 48 characters); the end of the text.
char* put_date(char* p, CalcDate date);
void append_date(std::string& out, CalcDate date);
