#include "engine/settings/settings_text.h"

#include "engine/settings/entry_limits.h"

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

// The limit the entry field of a value sets; a number outside it is never
// typed, so the file cannot have it from the program either.
enum class EntryLimit {
    none,
    below,    // a finite number below the bound
    at_most,  // a finite number at most the bound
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
    EntryLimit limit;
    double bound;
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

constexpr EntryLimit none = EntryLimit::none;
constexpr EntryLimit below = EntryLimit::below;
constexpr EntryLimit at_most = EntryLimit::at_most;
constexpr SettingKind pair = SettingKind::pair;
constexpr SettingKind real = SettingKind::real;
constexpr SettingKind integer = SettingKind::integer;

// The keys, in the order the writer writes them and the reader compares
// them, with the entry limits of the option screen and the bond panel.
const SettingKey setting_keys[] = {
    {"SKP", pair, 5, option_place<0>, nullptr, below, price_entry_limit},
    {"SPT", pair, 5, option_place<1>, nullptr, below, price_entry_limit},
    {"DMR", pair, 5, option_place<2>, nullptr, below, rate_entry_limit},
    {"FNR", pair, 5, option_place<3>, nullptr, below, rate_entry_limit},
    {"TRM", pair, 5, option_place<4>, nullptr, none, 0.0},
    {"VLT", pair, 5, option_place<5>, nullptr, below, vol_entry_limit},
    {"YRS", real, 2, yrs_place, nullptr, none, 0.0},
    {"UPD", real, 2, upd_place, nullptr, none, 0.0},
    {"DSP", integer, 0, nullptr, &Settings::DSP, none, 0.0},
    {"ITR", integer, 0, iteration_place, &Settings::ITR, none, 0.0},
    {"COL", integer, 0, nullptr, &Settings::COL, none, 0.0},
    {"ACT", integer, 0, nullptr, &Settings::ACT, none, 0.0},
    {"TIM", integer, 0, nullptr, &Settings::TIM, none, 0.0},
    {"CAL", integer, 0, nullptr, &Settings::CAL, none, 0.0},
    {"BRP", real, 5, term_place<0>, nullptr, none, 0.0},
    {"FWP", real, 5, term_place<1>, nullptr, none, 0.0},
    {"BSP", real, 5, term_place<2>, nullptr, none, 0.0},
    {"STD", real, 5, term_place<3>, nullptr, none, 0.0},
    {"EXD", real, 5, term_place<4>, nullptr, none, 0.0},
    {"BYD", real, 5, bond_place<0>, nullptr, at_most, bond_entry_limit},
    {"BPC", real, 5, bond_place<1>, nullptr, at_most, bond_entry_limit},
    {"CPR", real, 5, bond_place<2>, nullptr, at_most, bond_entry_limit},
    {"EPD", real, 5, bond_place<3>, nullptr, none, 0.0},
    {"PMD", real, 5, bond_place<4>, nullptr, none, 0.0},
    {"MM0", pair, 5, mm_place<0>, nullptr, none, 0.0},
    {"MM1", pair, 5, mm_place<1>, nullptr, none, 0.0},
    {"MM2", pair, 5, mm_place<2>, nullptr, none, 0.0},
    {"MM3", pair, 5, mm_place<3>, nullptr, none, 0.0},
    {"MM4", pair, 5, mm_place<4>, nullptr, none, 0.0},
    {"MM5", pair, 5, mm_place<5>, nullptr, none, 0.0},
    {"MM6", pair, 5, mm_place<6>, nullptr, none, 0.0},
    {"MM7", pair, 5, mm_place<7>, nullptr, none, 0.0},
    {"MM8", pair, 5, mm_place<8>, nullptr, none, 0.0},
    {"MM9", pair, 5, mm_place<9>, nullptr, none, 0.0},
    {"MMA", pair, 5, mm_place<10>, nullptr, none, 0.0},
};
constexpr int key_count = static_cast<int>(sizeof setting_keys / sizeof setting_keys[0]);
static_assert(key_count <= 64, "one bit a key in SettingsReading::given");

const char settings_header[] = "### Data List ###################################";
const char settings_trailer[] = "#################################################";

// The longest line the reader takes whole: a piece holds 79 characters,
// the line end one of them.
constexpr std::size_t longest_line = 78;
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

// Whether the text has a line that is neither blank nor a comment.
bool has_other_line(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        for (char c : line) {
            if (!is_blank(c)) return true;
        }
    }
    return false;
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

// The length of a double as the writer writes it, padding included.
std::size_t written_width(double value, int decimals)
{
    std::string text;
    append_fixed(text, value, static_cast<int>(number_width), decimals);
    return text.size();
}

bool within_limit(const SettingKey& key, double value)
{
    switch (key.limit) {
    case EntryLimit::none: return true;
    case EntryLimit::below: return std::isfinite(value) && value < key.bound;
    case EntryLimit::at_most: return std::isfinite(value) && value <= key.bound;
    }
    return true;
}

// Drops to its key's default every value the writer would not write back
// as the same value: one outside its entry limit, and one whose line would
// pass the longest line (of a pair, the wider first, until the line fits).
// Returns the keys left with no value of their own from the text.
std::uint64_t drop_unwritable(Settings& s)
{
    Settings defaults;
    std::uint64_t dropped = 0;
    for (int i = 0; i < key_count; ++i) {
        const SettingKey& key = setting_keys[i];
        if (key.kind == SettingKind::integer) continue;  // 16 bits always fit
        const int values = key.kind == SettingKind::pair ? 2 : 1;
        bool kept[2] = {true, true};
        std::size_t width[2] = {0, 0};
        std::size_t line = 3;  // the key
        for (int v = 0; v < values; ++v) {
            double& value = *key.place(s, v);
            if (!within_limit(key, value)) {
                value = *key.place(defaults, v);
                kept[v] = false;
            }
            width[v] = written_width(value, key.decimals);
            line += 1 + width[v];
        }
        while (line > longest_line) {
            const int wider = values == 2 && width[1] > width[0] ? 1 : 0;
            double& value = *key.place(s, wider);
            value = *key.place(defaults, wider);
            kept[wider] = false;
            const std::size_t now = written_width(value, key.decimals);
            line -= width[wider] - now;
            width[wider] = now;
        }
        if (!kept[0] && (values == 1 || !kept[1])) dropped |= std::uint64_t{1} << i;
    }
    return dropped;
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
    reading.settings = start;
    if (text.size() > settings_text_limit) {
        reading.verdict = SettingsVerdict::too_large;
        return reading;
    }
    Settings s = start;
    PieceReader reader(text);
    char piece[piece_length + 1];
    bool any_setting = false;
    std::uint64_t given = 0;
    while (reader.next_piece(piece) > 0) {
        bool stored = false;
        const int key = read_piece(piece, s, stored);
        if (key < 0) continue;
        // A line of a known key marks a settings file, with or without a number.
        any_setting = true;
        if (stored) given |= std::uint64_t{1} << key;
    }
    if (!any_setting && has_other_line(text)) {
        reading.verdict = SettingsVerdict::not_settings;
        return reading;
    }
    given &= ~drop_unwritable(s);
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

std::string settings_refusal_message(std::string_view name, SettingsVerdict verdict)
{
    std::string message = "Data File [ ";
    message += name;
    switch (verdict) {
    case SettingsVerdict::read: return "";
    case SettingsVerdict::too_large: return message + " ] is too large";
    case SettingsVerdict::not_settings: return message + " ] is not a Vaskor data file";
    }
    return "";
}
