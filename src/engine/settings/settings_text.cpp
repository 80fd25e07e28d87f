#include "engine/settings/settings_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// How a key's values are stored and written.
enum class SettingKind {
    pair,     // two doubles: Main / Sub column, or the two values of a row
    real,     // one double
    integer,  // one int, truncated toward zero to 16 bits
};

// Where a key's double lives: value 0 (a pair's first, or the only one),
// value 1 (a pair's second).  For ITR, the iteration row.
using DoublePlace = double* (*)(Settings&, int);

struct SettingKey {
    const char* key;  // three upper-case letters
    SettingKind kind;
    int decimals;           // written decimals of a double
    DoublePlace place;      // pair and real targets; ITR's copy
    int Settings::*integer; // integer target
};

template <int item>
double* option_place(Settings& s, int which)
{
    return &s.option[which][item];
}
template <int row>
double* term_place(Settings& s, int)
{
    return &s.term_rows[row];
}
template <int row>
double* bond_place(Settings& s, int)
{
    return &s.bond_rows[row];
}
template <int row>
double* mm_place(Settings& s, int which)
{
    return &s.mm_table[row][which];
}
double* yrs_place(Settings& s, int)
{
    return &s.YRS;
}
double* upd_place(Settings& s, int)
{
    return &s.UPD;
}
double* iteration_place(Settings& s, int)
{
    return &s.iteration_row;
}

constexpr SettingKind pair = SettingKind::pair;
constexpr SettingKind real = SettingKind::real;
constexpr SettingKind integer = SettingKind::integer;

// The keys, in the order the writer writes them and the reader compares
// them.
const SettingKey setting_keys[] = {
    {"SKP", pair, 5, option_place<0>, nullptr},
    {"SPT", pair, 5, option_place<1>, nullptr},
    {"DMR", pair, 5, option_place<2>, nullptr},
    {"FNR", pair, 5, option_place<3>, nullptr},
    {"TRM", pair, 5, option_place<4>, nullptr},
    {"VLT", pair, 5, option_place<5>, nullptr},
    {"YRS", real, 2, yrs_place, nullptr},
    {"UPD", real, 2, upd_place, nullptr},
    {"DSP", integer, 0, nullptr, &Settings::DSP},
    {"ITR", integer, 0, iteration_place, &Settings::ITR},
    {"COL", integer, 0, nullptr, &Settings::COL},
    {"ACT", integer, 0, nullptr, &Settings::ACT},
    {"TIM", integer, 0, nullptr, &Settings::TIM},
    {"CAL", integer, 0, nullptr, &Settings::CAL},
    {"BRP", real, 5, term_place<0>, nullptr},
    {"FWP", real, 5, term_place<1>, nullptr},
    {"BSP", real, 5, term_place<2>, nullptr},
    {"STD", real, 5, term_place<3>, nullptr},
    {"EXD", real, 5, term_place<4>, nullptr},
    {"BYD", real, 5, bond_place<0>, nullptr},
    {"BPC", real, 5, bond_place<1>, nullptr},
    {"CPR", real, 5, bond_place<2>, nullptr},
    {"EPD", real, 5, bond_place<3>, nullptr},
    {"PMD", real, 5, bond_place<4>, nullptr},
    {"MM0", pair, 5, mm_place<0>, nullptr},
    {"MM1", pair, 5, mm_place<1>, nullptr},
    {"MM2", pair, 5, mm_place<2>, nullptr},
    {"MM3", pair, 5, mm_place<3>, nullptr},
    {"MM4", pair, 5, mm_place<4>, nullptr},
    {"MM5", pair, 5, mm_place<5>, nullptr},
    {"MM6", pair, 5, mm_place<6>, nullptr},
    {"MM7", pair, 5, mm_place<7>, nullptr},
    {"MM8", pair, 5, mm_place<8>, nullptr},
    {"MM9", pair, 5, mm_place<9>, nullptr},
    {"MMA", pair, 5, mm_place<10>, nullptr},
};
constexpr int key_count = static_cast<int>(sizeof setting_keys / sizeof setting_keys[0]);
static_assert(key_count <= 64, "one bit a key in SettingsReading::given");

const char settings_header[] = "### Data List ###################################";
const char settings_trailer[] = "#################################################";

// The width the writer pads a number to.
constexpr std::size_t number_width = 12;

// A line is read in pieces of at most this many characters.
constexpr int piece_length = 79;

// ---------------------------------------------------------------------------
// Reading

// Feeds the bytes of the file's text with CR LF folded into LF, so that
// both DOS and Unix line ends give the same pieces.
class PieceReader {
public:
    explicit PieceReader(std::string_view text) : text_(text) {}

    // Fills piece with the next piece: up to and including the next LF, at
    // most piece_length characters.  Returns its length, 0 at the end.
    int next_piece(char* piece)
    {
        int length = 0;
        while (length < piece_length) {
            int c = next_byte();
            if (c < 0) break;
            piece[length++] = static_cast<char>(c);
            if (c == '\n') break;
        }
        piece[length] = '\0';
        return length;
    }

private:
    int next_byte()
    {
        if (pos_ == text_.size()) return -1;
        int c = static_cast<unsigned char>(text_[pos_++]);
        if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') c = static_cast<unsigned char>(text_[pos_++]);
        return c;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

size_t skip_blanks(std::string_view text, size_t pos)
{
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    return pos;
}

// Decimal (or hexadecimal) order of magnitude of the digits in
// [begin, end): positive when the number is far above 1, negative when far
// below.  Decides overflow from underflow for a number out of range.
long magnitude_order(const char* begin, const char* end, bool hex)
{
    const long digit_weight = hex ? 4 : 1;
    long order = 0;
    bool seen_nonzero = false;
    bool after_point = false;
    const char* p = begin;
    for (; p < end; ++p) {
        char c = *p;
        if (c == '.') {
            after_point = true;
            continue;
        }
        bool digit = hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                         : (c >= '0' && c <= '9');
        if (!digit) break;
        if (c != '0') seen_nonzero = true;
        if (!after_point && seen_nonzero) order += digit_weight;
        if (after_point && !seen_nonzero) order -= digit_weight;
    }
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        long exponent = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
        }
        order += negative ? -exponent : exponent;
    }
    return order;
}

// Reads one number at text[pos] the way scanf's %lf does: leading blanks,
// a sign, then a decimal or hexadecimal floating-point text, "inf",
// "infinity" or "nan".  Independent of the locale.  On success stores the
// value, moves pos past the number and returns true.
bool scan_number(std::string_view text, size_t& pos, double& value)
{
    size_t p = skip_blanks(text, pos);
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    if (p >= text.size() || text[p] == '+' || text[p] == '-') return false;

    const char* begin = text.data() + p;
    const char* end = text.data() + text.size();
    std::chars_format format = std::chars_format::general;
    bool hex = false;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X') &&
        (std::isxdigit(static_cast<unsigned char>(begin[2])) != 0 ||
         (begin[2] == '.' && end - begin > 3 &&
          std::isxdigit(static_cast<unsigned char>(begin[3])) != 0))) {
        begin += 2;
        format = std::chars_format::hex;
        hex = true;
    }
    double parsed = 0.0;
    std::from_chars_result result = std::from_chars(begin, end, parsed, format);
    if (result.ec == std::errc::invalid_argument) return false;
    if (result.ec == std::errc::result_out_of_range) {
        parsed = magnitude_order(begin, result.ptr, hex) > 0 ? HUGE_VAL : 0.0;
    }
    value = negative ? -parsed : parsed;
    pos = static_cast<size_t>(result.ptr - text.data());
    return true;
}

// Splits a piece like scanf's "%s %lf %lf": a word, then up to two
// numbers; reading stops at the first part that is not a number.
// Returns how many numbers were read, or -1 when there is no word.
int scan_piece(std::string_view piece, std::string_view& word, double numbers[2])
{
    size_t pos = skip_blanks(piece, 0);
    if (pos >= piece.size()) return -1;
    size_t start = pos;
    while (pos < piece.size() && !is_blank(piece[pos])) ++pos;
    word = piece.substr(start, pos - start);
    int count = 0;
    while (count < 2 && scan_number(piece, pos, numbers[count])) ++count;
    return count;
}

// The integer setting of a number: its integer part (truncated toward
// zero) cut to the low 16 bits as a signed value.  A number without an
// integer part (infinity, NaN) gives 0.
int setting_integer(double value)
{
    if (!std::isfinite(value)) return 0;
    double low = std::fmod(std::trunc(value), 65536.0);  // exact, |low| < 65536
    auto bits = static_cast<uint16_t>(static_cast<long>(low));
    return static_cast<int16_t>(bits);
}


// Stores the numbers of one line under its key.  A value the line does not
// give keeps its current value.
void store_setting(const SettingKey& key, Settings& s, const double* numbers, int count)
{
    if (count < 1) return;
    switch (key.kind) {
    case SettingKind::pair:
        *key.place(s, 0) = numbers[0];
        if (count > 1) *key.place(s, 1) = numbers[1];
        break;
    case SettingKind::real:
        *key.place(s, 0) = numbers[0];
        break;
    case SettingKind::integer:
        s.*key.integer = setting_integer(numbers[0]);
        // The iteration row keeps the number as read, not the cut integer.
        if (key.place != nullptr) *key.place(s, 0) = numbers[0];
        break;
    }
}

// Reads one piece; returns the index of the key it names, or -1 (a
// comment, a blank piece, an unknown key).  stored: it gave a number.
int read_piece(const char* piece, Settings& s, bool& stored)
{
    stored = false;
    if (piece[0] == '#') return -1;
    // A NUL byte ends the text of the piece, as it ends a C string.
    std::string_view text(piece, std::strlen(piece));
    std::string_view word;
    double numbers[2] = {0.0, 0.0};
    int count = scan_piece(text, word, numbers);
    if (count < 0) return -1;
    for (int i = 0; i < key_count; ++i) {
        if (word == setting_keys[i].key) {
            store_setting(setting_keys[i], s, numbers, count);
            stored = count > 0;
            return i;
        }
    }
    return -1;
}

// Appends value as printf's "%<width>.<decimals>f" would in the C locale.
void append_fixed(std::string& out, double value, int width, int decimals)
{
    char digits[400];  // the widest double in fixed notation takes 316
    std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    size_t length = result.ec == std::errc{} ? static_cast<size_t>(result.ptr - digits) : 0;
    if (length < static_cast<size_t>(width)) out.append(static_cast<size_t>(width) - length, ' ');
    out.append(digits, length);
}

void append_integer(std::string& out, int value, int width)
{
    char digits[16];
    std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    auto length = static_cast<size_t>(result.ptr - digits);
    if (length < static_cast<size_t>(width)) out.append(static_cast<size_t>(width) - length, ' ');
    out.append(digits, length);
}

}  // namespace

bool SettingsReading::gave(std::string_view key) const
{
    for (int i = 0; i < key_count; ++i) {
        if (key == setting_keys[i].key) return (given >> i & 1U) != 0;
    }
    return false;
}

SettingsReading parse_settings(std::string_view text, const Settings& start)
{
    SettingsReading reading;
    Settings s = start;
    PieceReader reader(text);
    char piece[piece_length + 1];
    std::uint64_t given = 0;
    while (reader.next_piece(piece) > 0) {
        bool stored = false;
        const int key = read_piece(piece, s, stored);
        if (key >= 0 && stored) given |= std::uint64_t{1} << key;
    }
    reading.settings = s;
    reading.given = given;
    return reading;
}

std::string format_settings(const Settings& settings)
{
    Settings s = settings;  // the places are those of a value that may change
    std::string out;
    out.reserve(2048);
    out += settings_header;
    out += "\r\n";
    for (const SettingKey& key : setting_keys) {
        out += key.key;
        out += ' ';
        switch (key.kind) {
        case SettingKind::pair:
            append_fixed(out, *key.place(s, 0), static_cast<int>(number_width), key.decimals);
            out += ' ';
            append_fixed(out, *key.place(s, 1), static_cast<int>(number_width), key.decimals);
            break;
        case SettingKind::real:
            append_fixed(out, *key.place(s, 0), static_cast<int>(number_width), key.decimals);
            break;
        case SettingKind::integer:
            append_integer(out, s.*key.integer, static_cast<int>(number_width));
            break;
        }
        out += "\r\n";
    }
    out += settings_trailer;
    out += "\r\n";
    return out;
}
