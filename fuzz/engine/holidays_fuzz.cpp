// The holiday list reader on arbitrary file contents, then lookups: it
// never crashes, keeps at most 51 entries, and weekends and the second
// Mondays of January and October from 2000 on stay non-business days
// whatever the list holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/dates/date_arith.h"
#include "state/value_date.h"
#include "state/calculation_state.h"
#include "state/side_file_tables.h"
#include "support/fuzz_support.h"

namespace {

void check(bool ok, const char* what, int year, int month, int day)
{
    if (!ok) {
        std::fprintf(stderr, "\n==vaskor-fuzz== holidays: %s (%d-%02d-%02d)\n", what, year, month,
                     day);
        std::abort();
    }
}

// Looks up every day of one month, one day past its end included (the
// rolling and calendar routines probe such days).
void check_month(int year, int month)
{
    int last = month_length(year, month);
    for (int day = 1; day <= last + 1; ++day) {
        int result = is_holiday(year, month, day);
        check(result == 0 || result == 1, "is_holiday gave neither 0 nor 1", year, month, day);
        if (day > last) continue;
        int weekday = day_of_week(year, month, day);
        if (weekday == 0 || weekday == 6) check(result == 1, "a weekend day is a business day", year, month, day);
        if (year >= 2000 && (month == 1 || month == 10) && day == second_monday(year, month)) {
            check(weekday == 1, "second_monday is not a Monday", year, month, day);
            check(result == 1, "the second Monday is a business day", year, month, day);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    reset_state();
    std::string path = write_temp_file("VSHDY.LST", data, size);
    // An existing file is read, or counted as missing when no entry of it
    // is a month and day.
    const int loaded = load_holiday_list(path.c_str());
    const HolidayTable& table = cs.holidays;
    bool dated = false;
    for (int i = 0; i < table.count && i < HolidayTable::capacity; ++i) {
        dated = dated || (table.month[i] >= 1 && table.month[i] <= 12 && table.day[i] >= 1 && table.day[i] <= 31);
    }
    check(loaded == (dated ? 1 : 0), "a list was read as missing, or the reverse", 0, 0, 0);
    check(table.count >= 0 && table.count <= HolidayTable::capacity, "entry count out of range", 0,
          0, 0);

    // The months of the first entries, in the years they name (every-year
    // entries in a year of the shipped list), and two fixed months.
    int probes = 0;
    for (int i = 0; i < table.count && probes < 4; ++i) {
        int year = table.year[i] == 0 ? 2027 : table.year[i];
        int month = table.month[i];
        if (year < 1980 || year > 2099 || month < 1 || month > 12) continue;
        check_month(year, month);
        ++probes;
    }
    check_month(2026, 1);
    check_month(1999, 5);

    // The reach is no reach at all or the year of one of the entries.
    const int reach = holiday_list_reach(table);
    bool named = reach == 0;
    for (int i = 0; i < table.count; ++i) named = named || table.year[i] == reach;
    check(named && reach >= 0, "the reach is not a year of the list", reach, 0, 0);
    check(!beyond_holiday_list(table, reach), "the last covered year lies beyond the reach", reach, 0, 0);
    return 0;
}
