/*
 * Turns the text of a flag or book cell into a typed value, and writes dates back as text.
 * read_field settles file names, dates and toggles by themselves, then passes the remaining kinds
 * through one number parse and a range check per kind. A value is stored after its checks pass, so
 * a refused text leaves the earlier value as it was, with why saying what was wanted.
 */
#include "calc_fields.h"

#include <cmath>
#include <cstdio>

#include "number_text.h"

namespace {

bool read_digits(std::string_view text, int& value)
{
    // Takes digits alone, so a sign or blank is refused. The sum is a plain int, so callers must
    // pass short pieces, as read_date does with at most four digits.
    value = 0;
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool whole(double x)
{
    // Infinity equals its own floor, so a caller needs an upper bound as well, as days and steps
    // have.
    return std::floor(x) == x;
}

}  // namespace

bool read_date(std::string_view text, CalcDate& date)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Parsed into a local copy so that date keeps its old value when a part or the calendar check
    // fails.
    CalcDate d;
    if (!read_digits(text.substr(0, 4), d.year) || !read_digits(text.substr(5, 2), d.month) ||
        !read_digits(text.substr(8, 2), d.day)) {
        return false;
    }
    if (!calc_valid_date(d)) return false;
    date = d;
    return true;
}

char* put_date(char* p, CalcDate d)
{
    if (d.year < 0 || d.year > 9999 || d.month < 0 || d.month > 99 || d.day < 0 || d.day > 99) {
        // Three ints take at most 11 characters apiece, 35 with the dashes, so 48 has room; on an
        // snprintf error p itself comes back, meaning no text.
        const int n = std::snprintf(p, 48, "%04d-%02d-%02d", d.year, d.month, d.day);
        return n > 0 && n < 48 ? p + n : p;
    }
    // No terminating zero is written on this path, so the returned end is what gives the length.
    // The year 2024 yields 2, 0, 2, 4 by division and remainder.
    p[0] = static_cast<char>('0' + d.year / 1000);
    p[1] = static_cast<char>('0' + d.year / 100 % 10);
    p[2] = static_cast<char>('0' + d.year / 10 % 10);
    p[3] = static_cast<char>('0' + d.year % 10);
    p[4] = '-';
    p[5] = static_cast<char>('0' + d.month / 10);
    p[6] = static_cast<char>('0' + d.month % 10);
    p[7] = '-';
    p[8] = static_cast<char>('0' + d.day / 10);
    p[9] = static_cast<char>('0' + d.day % 10);
    return p + 10;
}

void append_date(std::string& out, CalcDate d)
{
    char text[48];
    out.append(text, static_cast<std::size_t>(put_date(text, d) - text));
}

bool read_field(FieldKind kind, std::string_view text, FieldValue& value, std::string& why)
{
    double x = 0.0;
    switch (kind) {
    case FieldKind::file:
        if (text.empty()) {
            why = "a file name";
            return false;
        }
        value.text.assign(text);
        value.given = true;
        return true;
    case FieldKind::date:
        if (!read_date(text, value.date)) {
            why = "a calendar date YYYY-MM-DD, from 1980-01-01";
            return false;
        }
        value.given = true;
        return true;
    case FieldKind::toggle:
        if (text == "1" || text == "yes" || text == "true") {
            x = 1.0;
        } else if (text == "0" || text == "no" || text == "false") {
            x = 0.0;
        } else {
            why = "1, yes or true; 0, no or false";
            return false;
        }
        // A toggle is kept as 1 or 0 with given set, so a cell of 0 differs from an empty one.
        value.number = x;
        value.given = true;
        return true;
    default:
        break;
    }

    bool ok = read_number(text, x);
    switch (kind) {
    case FieldKind::number:
        if (!ok) why = "a number";
        break;
    case FieldKind::positive:
        ok = ok && x > 0.0;
        if (!ok) why = "a number above 0";
        break;
    case FieldKind::nonnegative:
        ok = ok && x >= 0.0;
        if (!ok) why = "a number, 0 or more";
        break;
    case FieldKind::days:
        ok = ok && x >= 0.0 && x <= 1.0e6 && whole(x);
        if (!ok) why = "a whole number of days, 0 or more";
        break;
    case FieldKind::year_days:
        ok = ok && (x == 360.0 || x == 365.0);
        if (!ok) why = "360 or 365";
        break;
    case FieldKind::act:
        ok = ok && (x == 0.0 || x == 1.0 || x == 2.0);
        if (!ok) why = "0 (continuous), 1 (simple /360) or 2 (simple /365)";
        break;
    case FieldKind::steps:
        ok = ok && x >= 2.0 && x <= 10000.0 && whole(x);
        if (!ok) why = "a whole number from 2 to 10000";
        break;
    case FieldKind::fraction:
        ok = ok && x >= 0.0 && x < 1.0;
        if (!ok) why = "a fraction from 0 to below 1, as 0.20315";
        break;
    default:
        ok = false;
        break;
    }
    if (!ok) return false;
    value.number = x;
    value.given = true;
    return true;
}
