#include "engine/dates/holidays.h"

#include "engine/dates/date_arith.h"

namespace {

// A line is read in pieces of at most this many bytes; the rest of a longer
// line is read as a further line.
constexpr int piece_length = 79;

bool is_blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Decimal value of the two bytes at text, ending at the first non-digit.
int two_digits(const unsigned char* text)
{
    int value = 0;
    for (int i = 0; i < 2 && is_digit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// Decimal value of the four bytes at text, ending at the first non-digit.
int four_digits(const unsigned char* text)
{
    int value = 0;
    for (int i = 0; i < 4 && is_digit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    return value;
}

constexpr int end_of_text = -1;

// Bytes of the text with CR LF read as LF, and two bytes of push-back.
struct ListReader {
    std::string_view text;
    std::size_t at = 0;
    int pushed[2] = {0, 0};
    int pushed_count = 0;

    int raw()
    {
        if (pushed_count > 0) return pushed[--pushed_count];
        if (at >= text.size()) return end_of_text;
        return static_cast<unsigned char>(text[at++]);
    }
    void unget(int c)
    {
        if (c != end_of_text && pushed_count < 2) pushed[pushed_count++] = c;
    }
    int get()
    {
        int c = raw();
        if (c == '\r') {
            int next = raw();
            if (next == '\n') return '\n';
            unget(next);
        }
        return c;
    }
};

// Reads the next piece of a line into piece (length in len).  Returns false
// at the end of the text.  A line end right after a full piece belongs to
// that piece, so a line of exactly 79 bytes is one line, not two.
bool read_piece(ListReader& reader, unsigned char* piece, int& len)
{
    len = 0;
    int c = reader.get();
    if (c == end_of_text) return false;
    while (c != end_of_text && c != '\n') {
        piece[len++] = static_cast<unsigned char>(c);
        if (len == piece_length) {
            int next = reader.get();
            if (next != '\n') reader.unget(next);
            return true;
        }
        c = reader.get();
    }
    return true;
}

}  // namespace

HolidayTable parse_holiday_list(std::string_view text)
{
    ListReader reader{text};
    HolidayTable table{};
    int count = 0;
    unsigned char piece[piece_length + 1];
    int len = 0;
    while (count < HolidayTable::capacity && read_piece(reader, piece, len)) {
        if (len > 0 && piece[0] == '#') continue;
        // Text ends at a NUL byte, as in any text line.
        for (int i = 0; i < len; ++i) {
            if (piece[i] == 0) {
                len = i;
                break;
            }
        }
        int start = 0;
        while (start < len && is_blank(piece[start])) ++start;
        int end = start;
        while (end < len && !is_blank(piece[end])) ++end;
        int word = end - start;
        piece[len] = 0;

        int16_t year = 0, month = 0, day = 0;
        if (word == 0) {
            // No word: the previous entry again (none before the first:
            // an entry that matches no date).
            if (count > 0) {
                year = table.year[count - 1];
                month = table.month[count - 1];
                day = table.day[count - 1];
            }
        } else if (word == 4) {
            month = static_cast<int16_t>(two_digits(piece + start));
            day = static_cast<int16_t>(two_digits(piece + start + 2));
        } else if (word == 8) {
            year = static_cast<int16_t>(four_digits(piece + start));
            month = static_cast<int16_t>(two_digits(piece + start + 4));
            day = static_cast<int16_t>(two_digits(piece + start + 6));
        }
        // Any other length (words of 10 bytes and more included): year,
        // month and day 0, an entry that matches no date.
        table.year[count] = year;
        table.month[count] = month;
        table.day[count] = day;
        ++count;
    }
    table.count = static_cast<int16_t>(count);
    return table;
}

int second_monday(int year, int month)
{
    int w1 = day_of_week(year, month, 1);
    if (w1 == 0) return 9;
    if (w1 == 1) return 8;
    return 16 - w1;
}

int is_holiday(const HolidayTable& table, int year, int month, int day)
{
    int w = day_of_week(year, month, day);
    if (w == 0 || w == 6) return 1;

    int found = 0;
    // Monday 4 January is always a business day: the listed New Year days
    // before it do not move onto it.
    bool scan = !(w == 1 && month == 1 && day == 4);
    int count = table.count;
    if (count > HolidayTable::capacity) count = HolidayTable::capacity;
    for (int i = 0; scan && i < count; ++i) {
        if (table.year[i] > year) break;
        // Month 0 marks a malformed line: it matches nothing, not even the
        // empty date.
        if (table.month[i] < 1) continue;
        if ((table.year[i] == 0 || table.year[i] == year) && table.month[i] == month) {
            // On a Monday a listed Sunday before it, within the month, counts too.
            if (table.day[i] == day || (w == 1 && day > 1 && table.day[i] == day - 1)) {
                found = 1;
                break;
            }
        }
    }

    if (year >= 2000 && (month == 1 || month == 10) && day == second_monday(year, month)) return 1;
    return found;
}

int holiday_list_reach(const HolidayTable& table)
{
    int count = table.count;
    if (count > HolidayTable::capacity) count = HolidayTable::capacity;
    for (int i = count - 1; i >= 0; --i) {
        // A dated entry names its year; a malformed line (month 0) names
        // no date at all.
        if (table.year[i] > 0 && table.month[i] >= 1) return table.year[i];
    }
    return 0;
}

bool beyond_holiday_list(const HolidayTable& table, int year)
{
    const int reach = holiday_list_reach(table);
    return reach > 0 && year > reach;
}
