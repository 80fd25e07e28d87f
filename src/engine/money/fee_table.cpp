#include "engine/money/fee_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// A line is read in pieces of at most this many bytes (a line end
// included); the rest of a longer line is read as a further line.
constexpr std::size_t piece_length = 79;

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

FeeTable parse_fee_table(std::string_view text)
{
    FeeTable table{};
    double* const single_keys[] = {&table.CNT, &table.NKK, &table.TPX, &table.CTX,
                                   &table.TTX, &table.ITX, &table.MGN};
    static const char* const single_names[] = {"CNT", "NKK", "TPX", "CTX", "TTX", "ITX", "MGN"};

    char line[piece_length + 1];
    char key[80];
    double numbers[3] = {0.0, 0.0, 0.0};
    int rows = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // The next piece: up to and including a line end, at most 79 bytes.
        std::size_t len = 0;
        while (len < piece_length && at + len < text.size()) {
            const char c = text[at + len];
            ++len;
            if (c == '\n') break;
        }
        std::memcpy(line, text.data() + at, len);
        line[len] = '\0';
        at += len;

        if (line[0] == '#') continue;
        parse_fee_line(line, key, numbers);
        bool taken = false;
        for (int k = 0; k < 7 && !taken; ++k) {
            if (std::strcmp(key, single_names[k]) == 0) {
                *single_keys[k] = numbers[0];
                taken = true;
            }
        }
        if (!taken && std::strcmp(key, "TBL") == 0 && rows < FeeTable::capacity) {
            table.tiers[rows].threshold = numbers[0];
            table.tiers[rows].rate = numbers[1];
            table.tiers[rows].fixed = numbers[2];
            ++rows;
        }
    }

    table.tier_count = static_cast<int16_t>(rows);
    const FeeTier& first = table.tiers[0];
    table.present = (first.threshold != 0.0 || first.rate != 0.0 || first.fixed != 0.0) ? 1 : 0;
    return table;
}
