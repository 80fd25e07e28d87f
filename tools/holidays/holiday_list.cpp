#include "holidays/holiday_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/dates/holidays.h"
#include "holidays/japan_calendar.h"

namespace {

constexpr int list_capacity = HolidayTable::capacity;

// The lines as the program's holiday table, in their order (at most the
// table's size).
HolidayTable table_of(const std::vector<HolidayLine>& lines)
{
    HolidayTable table{};
    const int n = std::min(static_cast<int>(lines.size()), list_capacity);
    for (int i = 0; i < n; ++i) {
        const HolidayLine& line = lines[static_cast<std::size_t>(i)];
        table.year[i] = static_cast<int16_t>(line.year);
        table.month[i] = static_cast<int16_t>(line.month);
        table.day[i] = static_cast<int16_t>(line.day);
    }
    table.count = static_cast<int16_t>(n);
    return table;
}

// What the program says of a real date with the given lines as its table.
int program_closed(const std::vector<HolidayLine>& lines, int year, int month, int day)
{
    return is_holiday(table_of(lines), year, month, day);
}

// The every-year entry (month, day) is safe when the program, given it,
// closes no day of the years on which the market is open (a Sunday moves it
// to the Monday), and useful by the number of days it closes that the
// program's table so far leaves open.  Returns that number, or -1 if unsafe.
int every_year_gain(const std::vector<HolidayLine>& every_year, int month, int day, int first,
                    int last)
{
    std::vector<HolidayLine> with = every_year;
    with.push_back({0, month, day, nullptr});
    int gain = 0;
    for (int y = first; y <= last; ++y) {
        for (int d = day; d <= std::min(day + 1, japan_month_length(y, month)); ++d) {
            const int now = program_closed(with, y, month, d);
            if (!now || program_closed(every_year, y, month, d)) continue;
            if (!japan_market_closed(y, month, d)) return -1;
            ++gain;
        }
    }
    return gain;
}

// A name for an every-year entry: the name the date has in most years of
// the range (a New Year closure that is once a substitute holiday keeps its
// own name), the later one on a tie.
const char* every_year_name(int month, int day, int first, int last)
{
    const char* best = "Holiday";
    int best_count = 0;
    for (int y = last; y >= first; --y) {
        const char* name = japan_day_name(y, month, day);
        if (name == nullptr) continue;
        int count = 0;
        for (int z = first; z <= last; ++z) {
            const char* other = japan_day_name(z, month, day);
            if (other != nullptr && std::strcmp(other, name) == 0) ++count;
        }
        if (count > best_count) {
            best = name;
            best_count = count;
        }
    }
    return best;
}

// The every-year entries: the dates closed in every year of the range that
// save at least two dated lines, taken greedily, best first.
std::vector<HolidayLine> choose_every_year(int first, int last)
{
    std::vector<HolidayLine> chosen;
    std::vector<HolidayLine> candidates;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= japan_month_length(2001, m); ++d) {
            bool always = true;
            for (int y = first; y <= last && always; ++y) always = japan_market_closed(y, m, d) != 0;
            if (always) candidates.push_back({0, m, d, nullptr});
        }
    }
    for (;;) {
        int best = -1;
        int best_gain = 1;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const int gain = every_year_gain(chosen, candidates[i].month, candidates[i].day, first, last);
            if (gain > best_gain) {
                best = static_cast<int>(i);
                best_gain = gain;
            }
        }
        if (best < 0) break;
        HolidayLine line = candidates[static_cast<size_t>(best)];
        line.name = every_year_name(line.month, line.day, first, last);
        chosen.push_back(line);
        candidates.erase(candidates.begin() + best);
    }
    std::sort(chosen.begin(), chosen.end(), [](const HolidayLine& a, const HolidayLine& b) {
        return a.month != b.month ? a.month < b.month : a.day < b.day;
    });
    return chosen;
}

// First real date of the list's years on which the program, with the list
// loaded, disagrees with the law's calendar.  0 when they agree throughout.
int first_disagreement(const HolidayList& list, int& year, int& month, int& day)
{
    const HolidayTable table = table_of(list.lines);
    for (int y = list.first_year; y <= list.last_year; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= japan_month_length(y, m); ++d) {
                if ((is_holiday(table, y, m, d) != 0) != (japan_market_closed(y, m, d) != 0)) {
                    year = y;
                    month = m;
                    day = d;
                    return 1;
                }
            }
        }
    }
    return 0;
}

}  // namespace

HolidayList build_holiday_list(int first_year, int last_year)
{
    HolidayList list = {list_ok, first_year, last_year, {}, 0, 0, 0};
    if (!japan_year_supported(first_year) || !japan_year_supported(last_year) ||
        last_year < first_year) {
        list.status = list_bad_years;
        return list;
    }
    // Days the program closes by its own rules although the market is open
    // (the second Monday of October in the Olympic years): no list helps.
    const std::vector<HolidayLine> none;
    for (int y = first_year; y <= last_year && list.status == list_ok; ++y) {
        for (int m = 1; m <= 12 && list.status == list_ok; ++m) {
            for (int d = 1; d <= japan_month_length(y, m); ++d) {
                if (program_closed(none, y, m, d) && !japan_market_closed(y, m, d)) {
                    list.status = list_conflict;
                    list.conflict_year = y;
                    list.conflict_month = m;
                    list.conflict_day = d;
                    break;
                }
            }
        }
    }
    if (list.status != list_ok) return list;

    // A year's days depend only on the every-year entries and that year's
    // own dated entries (the lookup skips earlier years and stops at a later
    // one), so each year is filled on its own, day by day.
    const std::vector<HolidayLine> every_year = choose_every_year(first_year, last_year);
    list.lines = every_year;
    for (int y = first_year; y <= last_year; ++y) {
        std::vector<HolidayLine> table = every_year;
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= japan_month_length(y, m); ++d) {
                if (!japan_market_closed(y, m, d) || program_closed(table, y, m, d)) continue;
                const char* name = japan_day_name(y, m, d);
                const HolidayLine line = {y, m, d, name != nullptr ? name : "Holiday"};
                table.push_back(line);
                list.lines.push_back(line);
            }
        }
    }
    if (static_cast<int>(list.lines.size()) > list_capacity) {
        list.status = list_too_long;
    } else if (first_disagreement(list, list.conflict_year, list.conflict_month, list.conflict_day)) {
        list.status = list_conflict;
    }
    return list;
}

int last_fitting_year(int first_year)
{
    int last = first_year - 1;
    while (last < japan_last_year && build_holiday_list(first_year, last + 1).status == list_ok) ++last;
    return last;
}

int holiday_list_agrees(const HolidayList& list)
{
    if (static_cast<int>(list.lines.size()) > list_capacity) return 0;
    int y = 0;
    int m = 0;
    int d = 0;
    const int differs = first_disagreement(list, y, m, d);
    return differs ? 0 : 1;
}

std::string format_holiday_list(const HolidayList& list)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "# Non-business days for %d to %d, generated by vaskor-holidays\n",
                  list.first_year, list.last_year);
    std::string text = buffer;
    text += "# Every-year (MMDD) entries first, then dated entries by date\n";
    for (const HolidayLine& line : list.lines) {
        if (line.year == 0)
            std::snprintf(buffer, sizeof buffer, "%02d%02d %s\n", line.month, line.day, line.name);
        else
            std::snprintf(buffer, sizeof buffer, "%04d%02d%02d %s\n", line.year, line.month, line.day,
                          line.name);
        text += buffer;
    }
    return text;
}
