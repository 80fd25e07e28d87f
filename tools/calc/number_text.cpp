#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "shortest_digits.h"

namespace {

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// |value| rounded to `places` decimals as an integer count of 10^-places,
// when that rounding is certain to be the one printf makes from the exact
// binary value: the scaled value must be far from a tie (the product's own
// error is at most half a unit in its last place) and exactly representable.
bool scaled_exactly(double magnitude, int places, std::uint64_t& scaled)
{
    const double y = magnitude * powers_of_ten[places];
    if (!(y < 4.0e15)) return false;
    // y is not negative and below 2^52: the conversion cuts to its floor
    // and the fraction is exact.
    const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(y));
    const double fraction = y - static_cast<double>(whole);
    const double margin = y * 4.0e-16 + 1.0e-300;
    if (std::fabs(fraction - 0.5) <= margin) return false;
    scaled = whole + (fraction > 0.5 ? 1u : 0u);
    return true;
}

constexpr std::uint64_t integer_powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                            100000000, 1000000000};

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes n backwards ending at p; returns the first character.
char* write_backwards(char* p, std::uint64_t n)
{
    while (n >= 100) {
        const unsigned pair = static_cast<unsigned>(n % 100) * 2;
        n /= 100;
        *--p = digit_pairs[pair + 1];
        *--p = digit_pairs[pair];
    }
    if (n >= 10) {
        const unsigned pair = static_cast<unsigned>(n) * 2;
        *--p = digit_pairs[pair + 1];
        *--p = digit_pairs[pair];
    } else {
        *--p = static_cast<char>('0' + n);
    }
    return p;
}

constexpr std::uint64_t powers_to_19[] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull,
                                           1000000000000000000ull,
                                           10000000000000000000ull};

// Number of decimal digits of n (1 for 0), from its bit length.
int digit_count(std::uint64_t n)
{
    const std::uint64_t m = n | 1;  // as many digits, and 0 has one
    const int bits = 64 - __builtin_clzll(m);
    const int guess = (bits * 1233) >> 12;  // bits x log10(2), cut: the digits or one less
    return guess + 1 - (m < powers_to_19[guess] ? 1 : 0);
}

// The four characters of every n below 10000, with leading zeros, in
// memory order (little-endian: the first character in the lowest byte);
// and the same without the leading zeros, the digit count in bits 32 on.
struct DigitTables {
    std::uint32_t padded[10000];
    std::uint64_t stripped[10000];
};

constexpr DigitTables make_digit_tables()
{
    DigitTables t{};
    for (unsigned n = 0; n < 10000; ++n) {
        const unsigned digits[4] = {n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
        std::uint32_t chars = 0;
        for (int i = 0; i < 4; ++i) chars |= static_cast<std::uint32_t>('0' + digits[i]) << (8 * i);
        t.padded[n] = chars;
        const unsigned count = 1u + (n >= 10 ? 1u : 0u) + (n >= 100 ? 1u : 0u) + (n >= 1000 ? 1u : 0u);
        t.stripped[n] = static_cast<std::uint64_t>(chars >> ((4 - count) * 8)) | std::uint64_t{count} << 32;
    }
    return t;
}

constexpr DigitTables digit_tables = make_digit_tables();

std::uint32_t four_digits(unsigned n)
{
    return digit_tables.padded[n];
}

// Writes value (finite, 1e-6 <= |value| < 1e15) in plain notation with the
// shortest digits that read back to it: the text of std::to_chars(fixed).
// Writes up to 30 characters past the text's end (in put_full's room).
char* put_plain_shortest(char* p, double value)
{
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    ShortestDigits d = shortest_digits(value);
    // At most 17 digits: as 20 with leading zeros after a character that is
    // not a zero, in three words (the first character in the lowest byte),
    // the zeros at the end counted eight characters at a time.
    const std::uint64_t low = d.digits % 10000000000000000ull;
    const auto high_eight = static_cast<unsigned>(low / 100000000);
    const auto low_eight = static_cast<unsigned>(low % 100000000);
    const std::uint64_t words[3] = {
        0x31313131u | std::uint64_t{four_digits(static_cast<unsigned>(d.digits / 10000000000000000ull))} << 32,
        four_digits(high_eight / 10000) | std::uint64_t{four_digits(high_eight % 10000)} << 32,
        four_digits(low_eight / 10000) | std::uint64_t{four_digits(low_eight % 10000)} << 32,
    };
    char text[48] = {};  // the digits end at 24; the rest is read by the copies of 20
    std::memcpy(text, words, sizeof words);
    const int count = digit_count(d.digits);
    int zeros = 0;
    for (int i = 2;; --i) {
        const std::uint64_t word = words[i] ^ 0x3030303030303030ull;  // a zero byte for each '0'
        if (word != 0) {
            zeros += __builtin_clzll(word) / 8;  // the last characters are the word's high bytes
            break;
        }
        zeros += 8;
    }
    const char* digits = text + sizeof words - count;
    const int n = count - zeros;
    d.exponent += zeros;
    if (d.exponent >= 0) {
        std::memcpy(p, digits, 20);
        p += n;
        for (int i = 0; i < d.exponent; ++i) *p++ = '0';
        return p;
    }
    const int point = n + d.exponent;  // digits before the point
    if (point <= 0) {
        std::memcpy(p, "0.000000", 8);
        p += 2 - point;
        std::memcpy(p, digits, 20);
        return p + n;
    }
    std::memcpy(p, digits, 20);
    p += point;
    *p = '.';
    std::memcpy(p + 1, digits + point, 20);
    return p + 1 + (n - point);
}

// Writes the Keep digits of fraction (below 10^Keep) forward at q.
template <int Keep>
char* put_fraction(char* q, unsigned fraction)
{
    if constexpr (Keep >= 5) {
        q = put_fraction<Keep - 4>(q, fraction / 10000);
        const std::uint32_t chars = four_digits(fraction % 10000);
        std::memcpy(q, &chars, 4);
        return q + 4;
    } else if constexpr (Keep == 4) {
        const std::uint32_t chars = four_digits(fraction);
        std::memcpy(q, &chars, 4);
        return q + 4;
    } else if constexpr (Keep >= 2) {
        q = put_fraction<Keep - 2>(q, fraction / 100);
        std::memcpy(q, digit_pairs + fraction % 100 * 2, 2);
        return q + 2;
    } else if constexpr (Keep == 1) {
        *q = static_cast<char>('0' + fraction);
        return q + 1;
    } else {
        return q;
    }
}

// The text of printf("%.*f", Places, value) cut to Keep decimals at p,
// when the rounding is certain; nullptr otherwise.  A value shown as
// nothing but zeros gets no minus sign.  Whole parts below 10000 (most of
// them) are written without a loop or a branch on their length.
template <int Places, int Keep>
char* put_scaled(char* p, double value)
{
    std::uint64_t scaled = 0;
    if (!scaled_exactly(std::fabs(value), Places, scaled)) return nullptr;
    // The digits kept, then the whole part and the kept decimals.
    const std::uint64_t kept = scaled / integer_powers[Places - Keep];
    constexpr std::uint64_t unit = integer_powers[Keep];
    const std::uint64_t whole = kept / unit;
    const auto fraction = static_cast<unsigned>(kept - whole * unit);
    const bool minus = std::signbit(value) && kept != 0;
    char* q = p;
    *q = '-';
    q += minus ? 1 : 0;
    if (whole < 10000) {
        const std::uint64_t entry = digit_tables.stripped[whole];
        const auto chars = static_cast<std::uint32_t>(entry);
        std::memcpy(q, &chars, 4);
        q += entry >> 32;
    } else {
        q += digit_count(whole);
        write_backwards(q, whole);
    }
    if constexpr (Keep > 0) {
        *q++ = '.';
        q = put_fraction<Keep>(q, fraction);
    }
    return q;
}

// A text of nothing but zeros after its minus sign loses the sign, as
// the screen shows such a value.
char* without_minus_zero(char* p, char* end)
{
    if (end == p || *p != '-') return end;
    for (const char* c = p + 1; c < end; ++c) {
        if (*c != '0' && *c != '.') return end;
    }
    std::memmove(p, p + 1, static_cast<std::size_t>(end - p - 1));
    return end - 1;
}

// printf("%.*f", places, value) cut to `keep` decimals, through printf.
char* put_printed(char* p, double value, int places, int keep)
{
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.*f", places, value);
    if (length < 0 || length >= static_cast<int>(sizeof text)) return p;
    const char* point = std::strchr(text, '.');
    std::size_t n = static_cast<std::size_t>(length);
    if (point != nullptr) {
        n = static_cast<std::size_t>(point - text) + (keep > 0 ? static_cast<std::size_t>(keep) + 1 : 0);
    }
    std::memcpy(p, text, n);
    return without_minus_zero(p, p + n);
}

// A plain decimal "digits[.digits]" of at most 19 digits in all, as an
// exact double when both the digits and the power of ten are exact
// doubles (one division is then correctly rounded); false otherwise.
bool read_plain_decimal(std::string_view text, double& value)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    long count = 0;
    const char* point = nullptr;
    for (; p < end; ++p) {
        const auto digit = static_cast<unsigned char>(*p - '0');
        if (digit < 10) {
            digits = digits * 10 + digit;  // wraps past 19 digits, refused below
            ++count;
        } else if (*p == '.' && point == nullptr) {
            point = p;
        } else {
            return false;  // from_chars decides
        }
    }
    const long decimals = point != nullptr ? end - point - 1 : 0;
    // 19 digits cannot overflow; beyond them from_chars decides.
    if (count == 0 || count > 19) return false;
    if (digits > (std::uint64_t{1} << 53) || decimals > 22) return false;
    static constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double x = static_cast<double>(digits) / exact_powers[decimals];
    value = negative ? -x : x;
    return true;
}

// The grouped fields: "%.6f" cut to Keep decimals.
template <int Keep>
char* put_grouped(char* p, double value)
{
    if (char* end = put_scaled<6, Keep>(p, value)) return end;
    return put_printed(p, value, 6, Keep);
}

// The printf fields: "%.*f" with Places decimals.
template <int Places>
char* put_rounded(char* p, double value)
{
    if (char* end = put_scaled<Places, Places>(p, value)) return end;
    return put_printed(p, value, Places, Places);
}

// The option table: grouped with Keep decimals below 1,000, 2 below
// 100,000, none from there on (and none at all when Keep is 0); with Round
// those decimals rounded from the double instead.
template <int Keep, bool Round = false>
char* put_general(char* p, double value)
{
    const double magnitude = std::fabs(value);
    const int keep = Keep == 0 || !(magnitude < 100000.0) ? 0 : !(magnitude < 1000.0) ? 2 : Keep;
    if constexpr (Round) {
        return keep == 0 ? put_rounded<0>(p, value) : keep == 2 ? put_rounded<2>(p, value) : put_rounded<Keep>(p, value);
    } else {
        return keep == 0 ? put_grouped<0>(p, value) : keep == 2 ? put_grouped<2>(p, value) : put_grouped<Keep>(p, value);
    }
}

// The screens' price: seven decimals below 1,000, none from there on.
char* put_price(char* p, double value)
{
    return value < 1000.0 ? put_rounded<7>(p, value) : put_grouped<0>(p, value);
}

char* put_price_rounded(char* p, double value)
{
    return value < 1000.0 ? put_rounded<7>(p, value) : put_rounded<0>(p, value);
}

}  // namespace

ShownWriter fixed_writer(int decimals)
{
    static constexpr ShownWriter writers[] = {put_rounded<0>, put_rounded<1>, put_rounded<2>, put_rounded<3>,
                                              put_rounded<4>, put_rounded<5>, put_rounded<6>, put_rounded<7>,
                                              put_rounded<8>, put_rounded<9>};
    return writers[decimals < 0 ? 0 : decimals > max_fixed_decimals ? max_fixed_decimals : decimals];
}

ShownWriter rounded_writer(ShownAs how)
{
    static constexpr ShownWriter general_writers[] = {put_general<0, true>, put_general<1, true>,
                                                      put_general<2, true>, put_general<3, true>,
                                                      put_general<4, true>, put_general<5, true>,
                                                      put_general<6, true>};
    switch (how.kind) {
    case ShownAs::price: return put_price_rounded;
    case ShownAs::general: return general_writers[how.decimals > 6 ? 6 : how.decimals];
    case ShownAs::grouped:
    case ShownAs::rounded: break;
    }
    return fixed_writer(how.decimals);
}

ShownWriter shown_writer(ShownAs how)
{
    switch (how.kind) {
    case ShownAs::price:
        return put_price;
    case ShownAs::general:
        switch (how.decimals) {
        case 0: return put_general<0>;
        case 1: return put_general<1>;
        case 2: return put_general<2>;
        case 3: return put_general<3>;
        case 4: return put_general<4>;
        case 5: return put_general<5>;
        default: return put_general<6>;
        }
    case ShownAs::grouped:
        switch (how.decimals) {
        case 0: return put_grouped<0>;
        case 1: return put_grouped<1>;
        case 2: return put_grouped<2>;
        case 3: return put_grouped<3>;
        case 4: return put_grouped<4>;
        case 5: return put_grouped<5>;
        default: return put_grouped<6>;
        }
    case ShownAs::rounded:
        break;
    }
    return fixed_writer(how.decimals);
}

char* put_shown(char* p, double value, ShownAs how)
{
    return shown_writer(how)(p, value);
}

void append_shown(std::string& out, double value, ShownAs how)
{
    char text[shown_text_limit];
    out.append(text, static_cast<std::size_t>(put_shown(text, value, how) - text));
}

char* put_full(char* p, double value)
{
    if (!std::isfinite(value)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    const double magnitude = std::fabs(value);
    // Below 10^15 the whole part has fewer digits than a double carries, so
    // the shortest text in plain notation has the shortest digits.
    if (magnitude >= 1.0e-6 && magnitude < 1.0e15) {
        return put_plain_shortest(p, value);
    }
    // The shortest digits that read back to value, d.ddde[+-]xx.
    char text[40];
    const std::size_t n =
        static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr - text);
    if (value != 0.0 && !(magnitude >= 1.0e-6 && magnitude < 1.0e21)) {
        std::memcpy(p, text, n);
        return p + n;
    }
    // The same digits in plain notation: at most 21 before the point and
    // 5 zeros after it.
    const char* at = text;
    if (*at == '-') *p++ = *at++;
    char digits[24];
    int count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.') digits[count++] = *at;
    }
    int exponent = 0;
    std::from_chars(at + (at[1] == '+' ? 2 : 1), text + n, exponent);
    if (value == 0.0) count = 1;
    const int point = exponent + 1;  // digits before the point
    if (point <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = point; i < 0; ++i) *p++ = '0';
        std::memcpy(p, digits, static_cast<std::size_t>(count));
        return p + count;
    }
    for (int i = 0; i < point || i < count; ++i) {
        if (i == point) *p++ = '.';
        *p++ = i < count ? digits[i] : '0';
    }
    return p;
}

void append_shortest(std::string& out, double value)
{
    char text[shown_text_limit];
    out.append(text, static_cast<std::size_t>(put_full(text, value) - text));
}

bool read_number(std::string_view text, double& value)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return false;
    if (read_plain_decimal(text, value)) return true;
    // from_chars takes "inf" and "nan" too; a number starts with a digit,
    // a point or a minus sign followed by either.
    const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!(first == '.' || (first >= '0' && first <= '9'))) return false;
    double parsed = 0.0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}
