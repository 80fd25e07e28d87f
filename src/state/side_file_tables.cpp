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
    return 1;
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
