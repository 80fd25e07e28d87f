// The shown digits against printf and the number reader against strtod:
// a table of the cases at the edges (ties exact in binary, negative zero,
// huge and tiny values, the option table's steps), then many random values
// of every magnitude and shape.  VASKOR_NUMBER_TEXT_ROUNDS sets how many
// random values (20,000 by default; many millions for a proof run).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "number_text.h"

namespace {

// What the screen shows, straight from printf: "%.6f" cut for the grouped
// fields, "%.*f" for the printf fields, the option table's fewer decimals
// as the value grows; a text of nothing but zeros without its minus sign.
std::string printed(double value, ShownAs how)
{
    int decimals = how.decimals;
    ShownAs::Kind kind = how.kind;
    if (kind == ShownAs::general) {
        const double magnitude = std::fabs(value);
        if (decimals == 0 || !(magnitude < 100000.0)) {
            decimals = 0;
        } else if (!(magnitude < 1000.0)) {
            decimals = 2;
        }
        kind = ShownAs::grouped;
    }
    std::vector<char> text(400);
    std::string s;
    if (kind == ShownAs::grouped) {
        std::snprintf(text.data(), text.size(), "%.6f", value);
        s = text.data();
        const std::size_t point = s.find('.');
        const int keep = decimals > 6 ? 6 : decimals;
        s.resize(keep == 0 ? point : point + 1 + static_cast<std::size_t>(keep));
    } else {
        std::snprintf(text.data(), text.size(), "%.*f", decimals > 9 ? 9 : decimals, value);
        s = text.data();
    }
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    return s;
}

std::vector<ShownAs> every_way()
{
    std::vector<ShownAs> ways;
    for (int d = 0; d <= 6; ++d) ways.push_back({ShownAs::grouped, static_cast<unsigned char>(d)});
    for (int d = 0; d <= 6; ++d) ways.push_back({ShownAs::general, static_cast<unsigned char>(d)});
    for (int d = 0; d <= 9; ++d) ways.push_back({ShownAs::rounded, static_cast<unsigned char>(d)});
    return ways;
}

std::string shown(double value, ShownAs how)
{
    std::string out;
    append_shown(out, value, how);
    return out;
}

long rounds()
{
    const char* text = std::getenv("VASKOR_NUMBER_TEXT_ROUNDS");
    const long n = text != nullptr ? std::atol(text) : 0;
    return n > 0 ? n : 20000;
}

TEST(CalcNumberText, ShownDigitsAreThoseOfPrintfAtTheEdges)
{
    const double cases[] = {
        0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.125, 0.375, -0.125, 2.675, 1.005,
        0.0000005, -0.0000005, 0.0000015, 0.00000049999999999999, 0.0000025,
        1.0 / 64, 3.0 / 128, 5.0 / 1024, 12345.0 / 65536, 9.5 / 1048576.0,  // ties exact in binary
        0.0625, 0.03125, 0.015625, 0.0078125, 0.00390625, 0.001953125, 0.0009765625,
        999.99995, 999.999949, 999.9999999, 1000.0, 99999.995, 99999.9999999, 100000.0,
        9999.99999951, 9999.5, 10000.0, 4.5e9, 4503599627370495.5, 4503599627370496.0,
        4.0e15, 3.9999999999e9, 1e15 + 0.5, 1e16, 1e20, 1e22, 1e300, -1e300, DBL_MAX, -DBL_MAX,
        DBL_MIN, -DBL_MIN, DBL_TRUE_MIN, std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0),
        std::nextafter(2.5e-7, 0.0), std::nextafter(2.5e-7, 1.0), 17.43814999999, -39.90885,
    };
    for (double base : cases) {
        for (double value : {base, -base, base * 1000.0, base / 1000.0}) {
            if (!std::isfinite(value)) continue;
            for (ShownAs how : every_way()) {
                ASSERT_EQ(shown(value, how), printed(value, how))
                    << value << " kind " << int(how.kind) << " decimals " << int(how.decimals);
            }
        }
    }
}

TEST(CalcNumberText, ShownDigitsAreThoseOfPrintfForRandomValues)
{
    std::mt19937_64 random(20261220);
    const std::vector<ShownAs> ways = every_way();
    const long n = rounds();
    for (long k = 0; k < n; ++k) {
        double value = 0.0;
        switch (k % 5) {
        case 0: {  // any bits at all, finite
            std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value)) continue;
            break;
        }
        case 1:  // a dealer's numbers: magnitudes from 1e-8 to 1e7
            value = std::pow(10.0, std::uniform_real_distribution<double>(-8.0, 7.0)(random)) *
                    (random() % 2 != 0 ? -1.0 : 1.0);
            break;
        case 2: {  // halves of the last shown decimal, exact in binary
            const int shift = static_cast<int>(random() % 34);
            value = std::ldexp(static_cast<double>(random() % (std::uint64_t{1} << 40)), -shift);
            break;
        }
        case 3: {  // decimal ties as typed, x.xxxxx5 and the like, and their neighbours
            const int places = 1 + static_cast<int>(random() % 9);
            const double tie = (static_cast<double>(random() % 100000000) + 0.5) / std::pow(10.0, places);
            const int step = static_cast<int>(random() % 3) - 1;
            value = step == 0 ? tie : std::nextafter(tie, step * 1e300);
            break;
        }
        default:  // near the magnitude steps of the option table and of the digit writing
        {
            const double steps[] = {1000.0, 100000.0, 10000.0, 1e9, 4.0e15, 1.0};
            value = steps[random() % 6] * (1.0 + std::uniform_real_distribution<double>(-1e-9, 1e-9)(random));
            break;
        }
        }
        for (ShownAs how : ways) {
            ASSERT_EQ(shown(value, how), printed(value, how))
                << std::hexfloat << value << " kind " << int(how.kind) << " decimals " << int(how.decimals);
        }
    }
}

// read_number against strtod: the same double, bit for bit, for every
// text it takes; refused texts are those that are not plain numbers.
void expect_read_as_strtod(const std::string& text)
{
    double ours = 0.0;
    ASSERT_TRUE(read_number(text, ours)) << text;
    const double theirs = std::strtod(text.c_str(), nullptr);
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &ours, sizeof a);
    std::memcpy(&b, &theirs, sizeof b);
    ASSERT_EQ(a, b) << text;
}

TEST(CalcNumberText, NumbersReadAsStrtodReadsThem)
{
    for (const char* text :
         {"0", "-0", "0.0", "-0.000", "5.", ".5", "-.5", "1", "9007199254740992", "9007199254740993",
          "9007199254740993.0", "1234567890123456789", "12345678901234567890", "0.1", "0.3", "2.675",
          "0.0000000000000000000001", "0.00000000000000000000001", "123.4567890123456789",
          "1.7976931348623157e308", "4.9e-324", "1e22", "1e23", "+3.25", "00000000000000000000000000001.5"}) {
        expect_read_as_strtod(text);
    }
    std::mt19937_64 random(15);
    const long n = rounds();
    char text[64];
    for (long k = 0; k < n; ++k) {
        // Digits with a point somewhere, up to 24 of them, sometimes signed.
        const int count = 1 + static_cast<int>(random() % 24);
        const int point = static_cast<int>(random() % static_cast<std::uint64_t>(count + 1));
        int at = 0;
        if (random() % 4 == 0) text[at++] = '-';
        for (int i = 0; i < count; ++i) {
            if (i == point && i > 0) text[at++] = '.';
            text[at++] = static_cast<char>('0' + random() % 10);
        }
        text[at] = '\0';
        expect_read_as_strtod(text);
    }
}

}  // namespace
