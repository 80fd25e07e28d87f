#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Appends the decimal digits of n.
void append_unsigned(std::string& out, std::uint64_t n)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) out.push_back(digits[--count]);
}

// |value| rounded to `places` decimals as an integer count of 10^-places,
// when that rounding is certain to be the one printf makes from the exact
// binary value: the scaled value must be far from a tie (the product's own
// error is at most half a unit in its last place) and exactly representable.
bool scaled_exactly(double magnitude, int places, std::uint64_t& scaled)
{
    const double y = magnitude * powers_of_ten[places];
    if (!(y < 4.0e15)) return false;
    const double whole = std::floor(y);
    const double fraction = y - whole;
    const double margin = y * 4.0e-16 + 1.0e-300;
    if (std::fabs(fraction - 0.5) <= margin) return false;
    scaled = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
    return true;
}

// Appends the text of printf("%.*f", places, value) cut to `keep`
// decimals (keep <= places; no point when keep is 0).
void append_fixed(std::string& out, double value, int places, int keep)
{
    std::uint64_t scaled = 0;
    if (std::isfinite(value) && scaled_exactly(std::fabs(value), places, scaled)) {
        if (std::signbit(value)) out.push_back('-');
        const auto unit = static_cast<std::uint64_t>(powers_of_ten[places]);
        append_unsigned(out, scaled / unit);
        if (keep > 0) {
            out.push_back('.');
            std::uint64_t fraction = scaled % unit;
            char digits[12];
            for (int i = places - 1; i >= 0; --i) {
                digits[i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            out.append(digits, static_cast<std::size_t>(keep));
        }
        return;
    }
    char text[400];
    int length = std::snprintf(text, sizeof text, "%.*f", places, value);
    if (length < 0) return;
    const char* point = std::strchr(text, '.');
    if (point == nullptr) {
        out.append(text, static_cast<std::size_t>(length));
        return;
    }
    out.append(text, static_cast<std::size_t>(point - text));
    if (keep > 0) out.append(point, static_cast<std::size_t>(keep + 1));
}

}  // namespace

void append_shown(std::string& out, double value, ShownAs how)
{
    if (how.kind == ShownAs::grouped) {
        append_fixed(out, value, 6, how.decimals > 6 ? 6 : how.decimals);
    } else {
        const int places = how.decimals > 9 ? 9 : how.decimals;
        append_fixed(out, value, places, places);
    }
}

void append_shortest(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<std::size_t>(result.ptr - text));
}

bool read_number(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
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
