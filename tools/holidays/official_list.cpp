// The published holiday list against the law's calendar.
#include "holidays/official_list.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <tuple>

#include "holidays/japan_calendar.h"

namespace {

// True when the bytes are well-formed UTF-8.
bool is_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // A sequence cut off by the end of the text is not UTF-8. This test also keeps the loop
        // below from reading past the end.
        if (extra > 0 && i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Shift_JIS (the Windows code page 932) to UTF-8; bytes that do not convert
// become '?'.
std::string cp932_to_utf8(std::string_view text)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // Without a converter the bytes go back unchanged; the dates are ASCII and can still be
    // parsed, only the names stay unconverted.
    if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) return std::string(text);
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    while (in_left > 0) {
        char* o = buffer;
        std::size_t o_left = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &in_left, &o, &o_left);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        // E2BIG only means that the buffer is full, so the loop goes on with the rest. After
        // another error iconv has stopped at the offending byte; stepping over it by hand is what
        // keeps the loop from running forever.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += '?';
            ++in;
            --in_left;
        }
    }
    iconv_close(cd);
    return out;
}

// A whole number of up to four digits at text[pos], moving pos past it.
int read_number(std::string_view text, std::size_t& pos, std::size_t max_digits)
{
    // Gives -1 when there is no digit at pos. Digits beyond max_digits stay unread, so the
    // caller's separator check rejects them: "20245/1/1" gives 2024 and then finds '5' instead of
    // '/'.
    int value = 0;
    std::size_t digits = 0;
    while (pos < text.size() && digits < max_digits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

// Also turns away the -1 that read_number gives for a missing month or day. February has 29 days
// in 2000 but 28 in 1900.
bool real_date(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1) return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int length = lengths[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) length = 29;
    return day <= length;
}

// The exchange's own closing days, which the published list does not hold.
bool exchange_closure(int month, int day)
{
    // 1 January is not here because it is a national holiday by law and so has to be compared.
    return (month == 1 && (day == 2 || day == 3)) || (month == 12 && day == 31);
}

}  // namespace

OfficialList parse_official_list(std::string_view bytes)
{
    OfficialList list{false, "", {}, 0, 0};
    // Left in place, the mark would stand before the first line's digits and a date there would
    // not be read.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::string text = is_utf8(bytes) ? std::string(bytes) : cp932_to_utf8(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t pos = 0;
        const int year = read_number(line, pos, 4);
        // The lower bound drops lines without a leading number (-1), such as a header, and years
        // of fewer than four digits.
        if (year < 1000 || pos >= line.size() || line[pos] != '/') continue;
        ++pos;
        const int month = read_number(line, pos, 2);
        if (pos >= line.size() || line[pos] != '/') continue;
        ++pos;
        const int day = read_number(line, pos, 2);
        if (pos >= line.size() || line[pos] != ',' || !real_date(year, month, day)) continue;
        std::string name(line.substr(pos + 1));
        // The size check keeps a name that is a single quote mark from counting as both the
        // opening and the closing one.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        list.days.push_back({year, month, day, name});
    }
    if (list.days.empty()) {
        list.problem = "no line of the form YYYY/M/D,name";
        return list;
    }
    list.read = true;
    // The range is searched for because the lines need not be in date order.
    list.first_year = list.days.front().year;
    list.last_year = list.first_year;
    for (const OfficialHoliday& h : list.days) {
        if (h.year < list.first_year) list.first_year = h.year;
        if (h.year > list.last_year) list.last_year = h.year;
    }
    return list;
}

Comparison compare_with_law(const OfficialList& list)
{
    Comparison result{{}, 0, 0, 0, false};
    if (!list.read) return result;
    result.before_known_years = list.first_year < japan_first_year;
    result.first_year = list.first_year < japan_first_year ? japan_first_year : list.first_year;
    result.last_year = list.last_year > japan_last_year ? japan_last_year : list.last_year;
    std::map<std::tuple<int, int, int>, const OfficialHoliday*> official;
    // The map points into list.days, which must stay unchanged while it is used. Of two lines with
    // the same date the later one wins, and the day counts once.
    for (const OfficialHoliday& h : list.days) official[{h.year, h.month, h.day}] = &h;
    for (int year = result.first_year; year <= result.last_year; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= japan_month_length(year, month); ++day) {
                if (exchange_closure(month, day)) continue;
                const int kind = japan_day_kind(year, month, day);
                // Plain weekends and exchange closures do not count as law. A national holiday on
                // a Saturday does, since the calendar keeps its holiday kind.
                const bool law = kind == day_national || kind == day_substitute || kind == day_citizens;
                const auto found = official.find({year, month, day});
                const bool published = found != official.end();
                // Agreement is by date alone; the two names are not compared.
                if (law && published) {
                    ++result.agreeing;
                } else if (law) {
                    // The calendar sets a name for each of the three kinds accepted above, so this
                    // is not a null pointer.
                    result.differences.push_back({year, month, day, false, japan_day_name(year, month, day)});
                } else if (published) {
                    result.differences.push_back({year, month, day, true, found->second->name});
                }
            }
        }
    }
    return result;
}

std::string format_comparison(const Comparison& comparison)
{
    std::string out;
    // Only numbers are formatted into this buffer; names are appended to the string directly, so
    // their length does not matter.
    char line[64];
    for (const Disagreement& d : comparison.differences) {
        std::snprintf(line, sizeof line, "%04d-%02d-%02d ", d.year, d.month, d.day);
        out += line;
        out += d.in_official ? "only in the published list: " : "only in the law as applied here: ";
        out += d.name + "\n";
    }
    // Year 0 comes from a list that could not be read; a comparison that was made starts in 1980
    // or later.
    if (comparison.first_year == 0) return out;
    std::snprintf(line, sizeof line, "%d to %d: ", comparison.first_year, comparison.last_year);
    out += line;
    out += std::to_string(comparison.agreeing) + " holidays agree, " +
           std::to_string(comparison.differences.size()) + " days differ";
    if (comparison.before_known_years) out += " (years before 1980 not compared)";
    out += "\n";
    return out;
}
