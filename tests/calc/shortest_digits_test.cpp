// The shortest digits and put_full's plain text against the standard
// library's std::to_chars (shortest round trip, the nearer of two, ties to
// even): a table of the hard families (powers of two, where the interval
// below is half as wide; powers of ten and their neighbours; the smallest
// subnormals; whole numbers up to 2^53), then random bits and a dealer's
// magnitudes.  VASKOR_NUMBER_TEXT_ROUNDS sets how many random values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "number_text.h"
#include "shortest_digits.h"

namespace {

// The digits and exponent of std::to_chars's shortest scientific text.
void expect_digits_of_to_chars(double value)
{
    char text[64];
    *std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr = '\0';
    std::string digits;
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (*at != '.') digits += *at;
    }
    const int exponent = std::atoi(at + 1);
    ShortestDigits ours = shortest_digits(value);
    while (ours.digits % 10 == 0) {
        ours.digits /= 10;
        ++ours.exponent;
    }
    const std::string our_digits = std::to_string(ours.digits);
    ASSERT_EQ(our_digits, digits) << std::hexfloat << value << " " << text;
    ASSERT_EQ(ours.exponent + static_cast<int>(our_digits.size()) - 1, exponent) << std::hexfloat << value;
}

// put_full's text where it is plain: std::to_chars(fixed)'s.
void expect_plain_of_to_chars(double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-6 && magnitude < 1e15)) return;
    char theirs[400], ours[400];
    const char* their_end = std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed).ptr;
    const char* our_end = put_full(ours, value);
    const std::string our_text(static_cast<const char*>(ours), our_end);
    ASSERT_EQ(our_text, std::string(static_cast<const char*>(theirs), their_end)) << std::hexfloat << value;
}

void expect_as_to_chars(double value)
{
    if (!std::isfinite(value) || value == 0.0) return;
    expect_digits_of_to_chars(std::fabs(value));
    expect_plain_of_to_chars(value);
}

TEST(ShortestDigits, AreThoseOfToCharsOnTheHardFamilies)
{
    std::vector<double> cases;
    for (int e = -1074; e <= 1023; ++e) cases.push_back(std::ldexp(1.0, e));
    for (int e = -323; e <= 308; ++e) {
        cases.push_back(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
        cases.push_back(std::strtod(("5e" + std::to_string(e)).c_str(), nullptr));
    }
    for (std::uint64_t bits = 1; bits < 2000; ++bits) {  // the smallest subnormals
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        cases.push_back(value);
    }
    for (double whole : {1.0, 7.0, 10.0, 100.0, 123456789.0, 4503599627370495.0, 4503599627370496.0,
                         9007199254740991.0, 9007199254740992.0, 999999999999999.0}) {
        cases.push_back(whole);
    }
    for (double value : cases) {
        for (double near : {value, std::nextafter(value, 0.0), std::nextafter(value, INFINITY)}) {
            expect_as_to_chars(near);
            expect_as_to_chars(-near);
        }
    }
}

TEST(ShortestDigits, AreThoseOfToCharsForRandomValues)
{
    const char* text = std::getenv("VASKOR_NUMBER_TEXT_ROUNDS");
    const long given = text != nullptr ? std::atol(text) : 0;
    const long n = given > 0 ? given : 200000;
    std::mt19937_64 random(20261221);
    for (long k = 0; k < n; ++k) {
        std::uint64_t bits = random();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        expect_as_to_chars(value);
        // A dealer's numbers, full and cut to four decimals.
        const double dealer = std::ldexp(static_cast<double>(random() >> 11), -53) *
                              std::pow(10.0, static_cast<int>(random() % 22) - 7);
        expect_as_to_chars(dealer);
        expect_as_to_chars(std::round(dealer * 1e4) / 1e4);
    }
}

}  // namespace
