#include "money/fee_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "frame/platform/data_files.h"
#include "state/calculation_state.h"

namespace {

constexpr int fee_tier_capacity = static_cast<int>(sizeof cs.fee_tiers / sizeof cs.fee_tiers[0]);

// Reads "KEY n1, n2, n3" from one line piece.  The key goes to `key`
// (empty when the line holds none); numbers[] keeps the values of the line
// before for every number the line does not give.  A number that is not
// finite ("inf", "nan", an overflow) ends the line like any part that does
// not fit.
void parse_fee_line(const char* line, char (&key)[80], double (&numbers)[3])
{
    double read[3] = {0.0, 0.0, 0.0};
    key[0] = '\0';
    const int fields = std::sscanf(line, "%79s %lf, %lf, %lf", key, &read[0], &read[1], &read[2]);
    for (int i = 0; i + 1 < fields && i < 3; ++i) {
        if (!std::isfinite(read[i])) break;
        numbers[i] = read[i];
    }
}

}  // namespace

int load_fee_table(const char* name)
{
    cs.CNT = 0.0;
    cs.NKK = 0.0;
    cs.TPX = 0.0;
    cs.CTX = 0.0;
    cs.TTX = 0.0;
    cs.ITX = 0.0;
    cs.MGN = 0.0;
    // A reload replaces the schedule as a whole.
    for (FeeTier& tier : cs.fee_tiers) tier = FeeTier{};
    cs.fee_tier_count = 0;
    cs.fee_table_present = 0;

    if (name == nullptr) return 0;
    std::FILE* file = open_regular_file(name);
    if (file == nullptr) return 0;

    double* const single_keys[] = {&cs.CNT, &cs.NKK, &cs.TPX, &cs.CTX, &cs.TTX, &cs.ITX, &cs.MGN};
    static const char* const single_names[] = {"CNT", "NKK", "TPX", "CTX", "TTX", "ITX", "MGN"};

    char line[80];
    char key[80];
    double numbers[3] = {0.0, 0.0, 0.0};
    int rows = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#') continue;
        parse_fee_line(line, key, numbers);
        bool taken = false;
        for (int k = 0; k < 7 && !taken; ++k) {
            if (std::strcmp(key, single_names[k]) == 0) {
                *single_keys[k] = numbers[0];
                taken = true;
            }
        }
        if (!taken && std::strcmp(key, "TBL") == 0 && rows < fee_tier_capacity) {
            cs.fee_tiers[rows].threshold = numbers[0];
            cs.fee_tiers[rows].rate = numbers[1];
            cs.fee_tiers[rows].fixed = numbers[2];
            ++rows;
        }
    }
    std::fclose(file);

    cs.fee_tier_count = static_cast<int16_t>(rows);
    cs.amount_values[2] = cs.CNT;
    const FeeTier& first = cs.fee_tiers[0];
    cs.fee_table_present = (first.threshold != 0.0 || first.rate != 0.0 || first.fixed != 0.0) ? 1 : 0;
    return 1;
}
