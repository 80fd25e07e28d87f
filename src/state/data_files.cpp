#include "state/data_files.h"

#include <cstdio>
#include <string>

#include "dates/holidays.h"
#include "money/fee_table.h"
#include "state/calculation_state.h"

namespace {

// The whole file into text; false when it cannot be opened.
bool read_file(const char* name, std::string& text)
{
    text.clear();
    if (name == nullptr) return false;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return true;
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
    cs.CNT = table.CNT;
    cs.NKK = table.NKK;
    cs.TPX = table.TPX;
    cs.MGN = table.MGN;
    cs.CTX = table.CTX;
    cs.TTX = table.TTX;
    cs.ITX = table.ITX;
    for (int i = 0; i < FeeTable::capacity; ++i) cs.fee_tiers[i] = table.tiers[i];
    cs.fee_tier_count = table.tier_count;
    cs.fee_table_present = table.present;
    if (!read) return 0;
    cs.amount_values[2] = cs.CNT;
    return 1;
}
