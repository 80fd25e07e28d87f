#include "state/settings_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/data_files.h"
#include "platform/settings_lock.h"
#include "state/calculation_state.h"

namespace {

// How a key's values are stored and written.
enum class SettingKind {
    pair,     // two doubles: Main / Sub column, or the two values of a row
    real,     // one double
    integer,  // one int, truncated toward zero to 16 bits
};

struct SettingKey {
    const char* key;     // three upper-case letters
    SettingKind kind;
    int decimals;        // written decimals of a double
    double* first;       // pair and real targets
    double* second;      // second target of a pair
    int* integer;        // integer target
    double* copy;        // ITR only: the iteration row of the term panel
};

// The persisted values, in the order the writer writes them and the reader
// compares them.
const SettingKey setting_keys[] = {
    {"SKP", SettingKind::pair, 5, &cs.option_param[0][item_strike], &cs.option_param[1][item_strike], nullptr, nullptr},
    {"SPT", SettingKind::pair, 5, &cs.option_param[0][item_underlying], &cs.option_param[1][item_underlying], nullptr, nullptr},
    {"DMR", SettingKind::pair, 5, &cs.option_param[0][item_rate_dom], &cs.option_param[1][item_rate_dom], nullptr, nullptr},
    {"FNR", SettingKind::pair, 5, &cs.option_param[0][item_rate_for], &cs.option_param[1][item_rate_for], nullptr, nullptr},
    {"TRM", SettingKind::pair, 5, &cs.option_param[0][item_term], &cs.option_param[1][item_term], nullptr, nullptr},
    {"VLT", SettingKind::pair, 5, &cs.option_param[0][item_vol], &cs.option_param[1][item_vol], nullptr, nullptr},
    {"YRS", SettingKind::real, 2, &cs.YRS, nullptr, nullptr, nullptr},
    {"UPD", SettingKind::real, 2, &cs.UPD, nullptr, nullptr, nullptr},
    {"DSP", SettingKind::integer, 0, nullptr, nullptr, &cs.DSP, nullptr},
    {"ITR", SettingKind::integer, 0, nullptr, nullptr, &cs.ITR, &cs.extra_rows[5]},
    {"COL", SettingKind::integer, 0, nullptr, nullptr, &cs.COL, nullptr},
    {"ACT", SettingKind::integer, 0, nullptr, nullptr, &cs.ACT, nullptr},
    {"TIM", SettingKind::integer, 0, nullptr, nullptr, &cs.TIM, nullptr},
    {"CAL", SettingKind::integer, 0, nullptr, nullptr, &cs.CAL, nullptr},
    {"BRP", SettingKind::real, 5, &cs.extra_rows[0], nullptr, nullptr, nullptr},
    {"FWP", SettingKind::real, 5, &cs.extra_rows[1], nullptr, nullptr, nullptr},
    {"BSP", SettingKind::real, 5, &cs.extra_rows[2], nullptr, nullptr, nullptr},
    {"STD", SettingKind::real, 5, &cs.extra_rows[3], nullptr, nullptr, nullptr},
    {"EXD", SettingKind::real, 5, &cs.extra_rows[4], nullptr, nullptr, nullptr},
    {"BYD", SettingKind::real, 5, &cs.bond_rows[0], nullptr, nullptr, nullptr},
    {"BPC", SettingKind::real, 5, &cs.bond_rows[1], nullptr, nullptr, nullptr},
    {"CPR", SettingKind::real, 5, &cs.bond_rows[2], nullptr, nullptr, nullptr},
    {"EPD", SettingKind::real, 5, &cs.bond_rows[3], nullptr, nullptr, nullptr},
    {"PMD", SettingKind::real, 5, &cs.bond_rows[4], nullptr, nullptr, nullptr},
    {"MM0", SettingKind::pair, 5, &cs.mm_table[0][0], &cs.mm_table[0][1], nullptr, nullptr},
    {"MM1", SettingKind::pair, 5, &cs.mm_table[1][0], &cs.mm_table[1][1], nullptr, nullptr},
    {"MM2", SettingKind::pair, 5, &cs.mm_table[2][0], &cs.mm_table[2][1], nullptr, nullptr},
    {"MM3", SettingKind::pair, 5, &cs.mm_table[3][0], &cs.mm_table[3][1], nullptr, nullptr},
    {"MM4", SettingKind::pair, 5, &cs.mm_table[4][0], &cs.mm_table[4][1], nullptr, nullptr},
    {"MM5", SettingKind::pair, 5, &cs.mm_table[5][0], &cs.mm_table[5][1], nullptr, nullptr},
    {"MM6", SettingKind::pair, 5, &cs.mm_table[6][0], &cs.mm_table[6][1], nullptr, nullptr},
    {"MM7", SettingKind::pair, 5, &cs.mm_table[7][0], &cs.mm_table[7][1], nullptr, nullptr},
    {"MM8", SettingKind::pair, 5, &cs.mm_table[8][0], &cs.mm_table[8][1], nullptr, nullptr},
    {"MM9", SettingKind::pair, 5, &cs.mm_table[9][0], &cs.mm_table[9][1], nullptr, nullptr},
    {"MMA", SettingKind::pair, 5, &cs.mm_table[10][0], &cs.mm_table[10][1], nullptr, nullptr},
};

const char settings_header[] = "### Data List ###################################";
const char settings_trailer[] = "#################################################";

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
void store_setting(const SettingKey& key, const double* numbers, int count)
{
    if (count < 1) return;
    switch (key.kind) {
    case SettingKind::pair:
        *key.first = numbers[0];
        if (count > 1) *key.second = numbers[1];
        break;
    case SettingKind::real:
        *key.first = numbers[0];
        break;
    case SettingKind::integer:
        *key.integer = setting_integer(numbers[0]);
        // The iteration row keeps the number as read, not the cut integer.
        if (key.copy != nullptr) *key.copy = numbers[0];
        break;
    }
}

void read_piece(const char* piece)
{
    if (piece[0] == '#') return;
    // A NUL byte ends the text of the piece, as it ends a C string.
    std::string_view text(piece, std::strlen(piece));
    std::string_view word;
    double numbers[2] = {0.0, 0.0};
    int count = scan_piece(text, word, numbers);
    if (count < 0) return;
    for (const SettingKey& key : setting_keys) {
        if (word == key.key) {
            store_setting(key, numbers, count);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Writing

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

int read_settings(const std::string& name)
{
    std::string text;
    bool found = read_regular_file(name, text);
    read_settings_text(name, text);
    return found ? 1 : 0;
}

void read_settings_text(const std::string& name, std::string_view text)
{
    clear_parameters();
    cs.settings_file_name = name;
    PieceReader reader(text);
    char piece[piece_length + 1];
    while (reader.next_piece(piece) > 0) read_piece(piece);
}

std::string settings_text()
{
    std::string out;
    out.reserve(2048);
    out += settings_header;
    out += "\r\n";
    for (const SettingKey& key : setting_keys) {
        out += key.key;
        out += ' ';
        switch (key.kind) {
        case SettingKind::pair:
            append_fixed(out, *key.first, 12, key.decimals);
            out += ' ';
            append_fixed(out, *key.second, 12, key.decimals);
            break;
        case SettingKind::real:
            append_fixed(out, *key.first, 12, key.decimals);
            break;
        case SettingKind::integer:
            append_integer(out, *key.integer, 12);
            break;
        }
        out += "\r\n";
    }
    out += settings_trailer;
    out += "\r\n";
    return out;
}

int write_settings(const std::string& name, SettingsSave* outcome)
{
    cs.settings_file_name = name;
    SettingsSave save = save_settings_file(cs.settings_file_name, settings_text());
    if (outcome != nullptr) *outcome = save;
    return save.result == SettingsSave::written ? 1 : 0;
}
