#include "state/data_files.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "dates/holidays.h"
#include "money/fee_table.h"
#include "state/calculation_state.h"

namespace {

// The most of a data file that is read.  Both files are a few kilobytes;
// the bound keeps a file without end (a link to a device, say) from
// filling the memory or holding the start-up.
constexpr std::size_t read_limit = 16u << 20;

// The file into text, up to read_limit bytes; false when it cannot be opened.
bool read_file(const char* name, std::string& text)
{
    text.clear();
    if (name == nullptr) return false;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    char buffer[4096];
    std::size_t got = 0;
    while (text.size() < read_limit && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, std::min(got, read_limit - text.size()));
    }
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
