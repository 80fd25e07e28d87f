#include "state/side_file_tables.h"

#include <string>

#include "engine/dates/holidays.h"
#include "platform/data_file_reader.h"
#include "engine/money/fee_table.h"
#include "state/calculation_state.h"

namespace {

// The file's text as the data files are read (a regular file only, at most
// 1 MiB); false when there is none.
bool read_file(const char* name, std::string& text)
{
    text.clear();
    if (name == nullptr) return false;
    return read_regular_file(name, text);
}

}  // namespace

int load_holiday_list(const char* name)
{
    std::string text;
    if (!read_file(name, text)) return 0;
    cs.holidays = parse_holiday_list(text);
    // A list of which no line reads as a date (empty, or junk) is as good
    // as none.
    for (int i = 0; i < cs.holidays.count && i < HolidayTable::capacity; ++i) {
        const int month = cs.holidays.month[i];
        const int day = cs.holidays.day[i];
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31) return 1;
    }
    return 0;
}

int load_fee_table(const char* name)
{
    std::string text;
    // A table that cannot be read is an empty one; a reload replaces the
    // table as a whole.
    const bool read = read_file(name, text);
    const FeeTable table = parse_fee_table(read ? std::string_view(text) : std::string_view());
    cs.fees = table;
    if (!read) return 0;
    cs.amount_values[amount_unit] = cs.fees.CNT;
    return 1;
}
