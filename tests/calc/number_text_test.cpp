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
    if (kind == ShownAs::price) {
        // Seven decimals rounded below 1,000, else none, cut.
        kind = value < 1000.0 ? ShownAs::rounded : ShownAs::grouped;
        decimals = value < 1000.0 ? 7 : 0;
    }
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
    ways.push_back({ShownAs::price, 7});
    return ways;
}

// The same decimals rounded to nearest from the double: "%.*f" with the
// field's decimals, the option table's and the price's by the value's size.
std::string rounded_printed(double value, ShownAs how)
{
    int decimals = how.decimals;
    const double magnitude = std::fabs(value);
    if (how.kind == ShownAs::general) {
        if (decimals == 0 || !(magnitude < 100000.0)) {
            decimals = 0;
        } else if (!(magnitude < 1000.0)) {
            decimals = 2;
        }
    } else if (how.kind == ShownAs::price) {
        decimals = value < 1000.0 ? 7 : 0;
    }
    std::vector<char> text(400);
    std::snprintf(text.data(), text.size(), "%.*f", decimals > 9 ? 9 : decimals, value);
    std::string s = text.data();
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
    return s;
}

std::string written(ShownWriter writer, double value)
{
    std::vector<char> text(shown_text_limit);
    return std::string(text.data(), writer(text.data(), value));
}

// The fewest significant digits that read back to value, by trying each.
int fewest_digits(double value)
{
    char text[64];
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) return digits;
    }
    return 17;
}

// put_full's text: reads back to the same double bit for bit, has the
// fewest significant digits that do, and is plain from 1e-6 to below 1e21.
void expect_full(double value)
{
    const std::string text = written(put_full, value);
    const double back = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    const double magnitude = std::fabs(value);
    const bool plain = value == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    ASSERT_EQ(text.find_first_of("eE") == std::string::npos, plain) << text;
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return;  // zero
    std::size_t last = mantissa.find_last_of("123456789");
    int digits = 0;
    for (std::size_t k = first; k <= last; ++k) digits += mantissa[k] != '.' ? 1 : 0;
    ASSERT_EQ(digits, fewest_digits(value)) << text;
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

// The screen's digits, the rounded ones and the full ones at the edges.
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
                ASSERT_EQ(written(rounded_writer(how), value), rounded_printed(value, how))
                    << value << " kind " << int(how.kind) << " decimals " << int(how.decimals);
            }
            expect_full(value);
        }
    }
    EXPECT_EQ(written(put_full, 205000000.0), "205000000");
    EXPECT_EQ(written(put_full, 0.000125), "0.000125");
    EXPECT_EQ(written(put_full, 1e-7), "1e-07");
    EXPECT_EQ(written(put_full, 1e21), "1e+21");
    EXPECT_EQ(written(put_full, std::nan("")), "null");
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
            ASSERT_EQ(written(rounded_writer(how), value), rounded_printed(value, how))
                << std::hexfloat << value << " kind " << int(how.kind) << " decimals " << int(how.decimals);
        }
        expect_full(value);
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
