#include "platform/console_output.h"

#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// What iconv_open returns on failure.
const auto no_converter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

// The line-drawing bytes by role (vertical, horizontal, top-left, top tee,
// top-right, left tee, cross, right tee, bottom-left, bottom tee,
// bottom-right) and what each set shows.
constexpr unsigned char japanese_box_codes[11] = {0x05, 0x06, 0x01, 0x16, 0x02, 0x19,
                                                  0x10, 0x17, 0x03, 0x15, 0x04};
constexpr unsigned char cp437_box_codes[11] = {0xBA, 0xCD, 0xC9, 0xCB, 0xBB, 0xCC,
                                               0xCE, 0xB9, 0xC8, 0xCA, 0xBC};
const char* const single_lines[11] = {"│", "─", "┌", "┬", "┐", "├", "┼", "┤", "└", "┴", "┘"};
const char* const double_lines[11] = {"║", "═", "╔", "╦", "╗", "╠", "╬", "╣", "╚", "╩", "╝"};
// On a Shift-JIS terminal the box characters are two columns wide.
const char* const ascii_lines[11] = {"|", "-", "+", "+", "+", "+", "+", "+", "+", "+", "+"};

// The upper half of CP437 as UTF-8.
const char* const cp437_high[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};

bool same_text_ignoring_case(const char* a, std::size_t length, const char* b)
{
    if (std::strlen(b) != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// True for the characters a terminal shows two columns wide: the East
// Asian wide and full-width ranges.
bool is_wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

// The code point of a UTF-8 character of 1 to 3 bytes.
char32_t code_point(const char* bytes, std::size_t length)
{
    auto b = [bytes](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
    if (length == 1) return b(0);
    if (length == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

bool is_sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_sjis_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Converts one character; false when the converter has no equivalent or
// the result does not fit.
template <typename Glyph>
bool convert(iconv_t cd, const unsigned char* in, std::size_t count, Glyph& out)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char source[4];
    std::memcpy(source, in, count);
    char target[8];
    char* in_ptr = source;
    std::size_t in_left = count;
    char* out_ptr = target;
    std::size_t out_left = sizeof target;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return false;
    std::size_t length = sizeof target - out_left;
    if (in_left != 0 || length == 0 || length > sizeof out.bytes) return false;
    std::memcpy(out.bytes, target, length);
    out.length = static_cast<unsigned char>(length);
    return true;
}

template <typename Glyph>
void set_glyph(Glyph& g, const char* text)
{
    std::size_t length = std::strlen(text);
    std::memcpy(g.bytes, text, length);
    g.length = static_cast<unsigned char>(length);
}

}  // namespace

const char* locale_in_force()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "";
}

bool locale_is_shift_jis(const char* locale)
{
    if (locale == nullptr) return false;
    const char* dot = std::strchr(locale, '.');
    if (dot == nullptr) return false;
    const char* codeset = dot + 1;
    const char* at = std::strchr(codeset, '@');
    std::size_t length = at != nullptr ? static_cast<std::size_t>(at - codeset) : std::strlen(codeset);
    return same_text_ignoring_case(codeset, length, "SJIS") ||
           same_text_ignoring_case(codeset, length, "Shift_JIS") ||
           same_text_ignoring_case(codeset, length, "CP932");
}

ConsoleOutput::ConsoleOutput(CodePage code_page, bool shift_jis_terminal)
    : code_page_(code_page), shift_jis_terminal_(shift_jis_terminal), converter_(no_converter)
{
    build_single_table();
}

ConsoleOutput::~ConsoleOutput()
{
    if (converter_ != no_converter) iconv_close(converter_);
}

void ConsoleOutput::set_code_page(CodePage code_page)
{
    if (code_page == code_page_) return;
    code_page_ = code_page;
    lead_ = 0;
    build_single_table();
}

void ConsoleOutput::build_single_table()
{
    for (std::size_t b = 0; b < 256; ++b) {
        single_[b].bytes[0] = static_cast<char>(b);
        single_[b].length = 1;
    }
    const bool cp932 = code_page_ == CodePage::cp932;
    if (!cp932 && !shift_jis_terminal_) {
        // CP437 to UTF-8 from the table: no converter to load at start.
        for (std::size_t b = 0x80; b < 256; ++b) set_glyph(single_[b], cp437_high[b - 0x80]);
    } else if (!(cp932 && shift_jis_terminal_)) {
        // Bytes from 80h through the converter; what it cannot show is '?'.
        const char* from = cp932 ? "CP932" : "CP437";
        const char* to = shift_jis_terminal_ ? "CP932" : "UTF-8";
        iconv_t cd = iconv_open(to, from);
        for (std::size_t b = 0x80; b < 256; ++b) {
            auto byte = static_cast<unsigned char>(b);
            Glyph g{};
            bool ok = cd != no_converter && convert(cd, &byte, 1, g);
            // On a Shift-JIS terminal only one-column results keep the layout.
            if (!ok || (shift_jis_terminal_ && g.length != 1)) set_glyph(g, "?");
            single_[b] = g;
        }
        if (cd != no_converter) iconv_close(cd);
    }
    const unsigned char* codes = cp932 ? japanese_box_codes : cp437_box_codes;
    const char* const* shown = shift_jis_terminal_ ? ascii_lines : (cp932 ? single_lines : double_lines);
    for (int i = 0; i < 11; ++i) set_glyph(single_[codes[i]], shown[i]);
}

const ConsoleOutput::Row& ConsoleOutput::dbcs_row(unsigned char lead)
{
    std::unique_ptr<Row>& row = rows_[lead];
    if (row) return *row;
    row = std::make_unique<Row>();
    if (converter_ == no_converter) {
        iconv_t cd = iconv_open("UTF-8", "CP932");
        converter_ = cd;
    }
    auto cd = static_cast<iconv_t>(converter_);
    for (std::size_t t = 0; t < 256; ++t) {
        Glyph& g = (*row)[t];
        unsigned char pair[2] = {lead, static_cast<unsigned char>(t)};
        // A character the converter does not know still takes its two columns.
        if (!is_sjis_trail(pair[1]) || converter_ == no_converter || !convert(cd, pair, 2, g) ||
            g.length > 3) {
            set_glyph(g, "??");
        } else if (!is_wide(code_point(g.bytes, g.length))) {
            // Two bytes are two screen columns; a character the terminal
            // shows one column wide (x, Greek, symbols) gets a space after it.
            g.bytes[g.length++] = ' ';
        }
    }
    return *row;
}

bool ConsoleOutput::shows_glyph(unsigned char byte) const
{
    if (byte == 0x7F) return false;
    if (byte >= 0x20) return true;
    if (code_page_ != CodePage::cp932) return false;
    for (unsigned char code : japanese_box_codes) {
        if (code == byte) return true;
    }
    return false;
}

ConsoleOutput::PairShape ConsoleOutput::pair_shape(unsigned char lead, unsigned char trail)
{
    if (shift_jis_terminal_) return PairShape::wide;  // the terminal pairs the bytes itself
    const Glyph& g = dbcs_row(lead)[trail];
    if (g.length == 2 && g.bytes[0] == '?' && g.bytes[1] == '?') return PairShape::marks;
    if (g.bytes[g.length - 1] == ' ') return PairShape::narrow;
    return PairShape::wide;
}

void ConsoleOutput::text_byte(unsigned char byte)
{
    cursor_move_known_ = false;
    if (code_page_ == CodePage::cp932 && !shift_jis_terminal_) {
        if (lead_ != 0) {
            unsigned char lead = lead_;
            lead_ = 0;
            if (is_sjis_trail(byte)) {
                const Glyph& g = dbcs_row(lead)[byte];
                pending_.append(g.bytes, g.length);
                return;
            }
            pending_.push_back('?');  // a lead byte without its trail byte
        }
        if (is_sjis_lead(byte)) {
            lead_ = byte;
            return;
        }
    }
    const Glyph& g = single_[byte];
    pending_.append(g.bytes, g.length);
}

void ConsoleOutput::forget_state()
{
    cursor_move_known_ = false;
    last_cursor_move_.clear();
    cursor_visible_ = -1;
    last_cursor_shape_.clear();
    last_attributes_.clear();
}

void ConsoleOutput::end_escape()
{
    escape_state_ = 0;
    const std::string& e = escape_;
    bool drop = false;
    bool e_home = false;
    if (e.size() >= 3 && e[1] == '[') {
        char final_byte = e.back();
        std::string_view params(e.data() + 2, e.size() - 3);
        if (final_byte == 'H') {
            drop = cursor_move_known_ && e == last_cursor_move_;
            cursor_move_known_ = true;
            last_cursor_move_ = e;
        } else if (final_byte == 'm') {
            drop = e == last_attributes_;
            last_attributes_ = e;
        } else if ((final_byte == 'h' || final_byte == 'l') && params == "?25") {
            int visible = final_byte == 'h' ? 1 : 0;
            drop = cursor_visible_ == visible;
            cursor_visible_ = visible;
        } else if (final_byte == 'q' && !params.empty() && params.back() == ' ') {
            drop = e == last_cursor_shape_;
            last_cursor_shape_ = e;
        } else if (final_byte == 'J' && params == "2") {
            // The DOS console homes the cursor when it clears the screen;
            // a terminal leaves it where it was, so the home move follows.
            e_home = true;
            cursor_move_known_ = false;
        } else if (final_byte == 'J' || final_byte == 'K') {
            // Erasing moves neither the cursor nor changes the attributes.
        } else {
            forget_state();
        }
    } else {
        forget_state();
    }
    if (!drop || !dropping_) pending_ += e;
    if (e_home) pending_ += "\x1b[H";
    escape_.clear();
}

void ConsoleOutput::write(const char* bytes, std::size_t count)
{
    // Longest escape sequence kept whole; a longer one is passed on as it is.
    constexpr std::size_t escape_limit = 512;
    for (std::size_t i = 0; i < count; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        switch (escape_state_) {
        case 0:
            if (c >= 0x20 && c < 0x7F && lead_ == 0) {
                // A run of printable ASCII goes out as it is.
                std::size_t end = i + 1;
                while (end < count && bytes[end] >= 0x20 && bytes[end] < 0x7F) ++end;
                pending_.append(bytes + i, end - i);
                cursor_move_known_ = false;
                i = end - 1;
                continue;
            }
            if (c == 0x1B) {
                if (lead_ != 0) {
                    pending_.push_back('?');
                    lead_ = 0;
                }
                // Not dropping: a control sequence whole in this write goes
                // out as it stands (the clear with the home move after it).
                if (!dropping_ && i + 2 < count && bytes[i + 1] == '[') {
                    std::size_t end = i + 2;
                    while (end < count && end - i <= escape_limit && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
                        ++end;
                    }
                    if (end < count && end - i <= escape_limit) {
                        pending_.append(bytes + i, end - i + 1);
                        if (bytes[end] == 'J' && end == i + 3 && bytes[i + 2] == '2') pending_ += "\x1b[H";
                        i = end;
                        continue;
                    }
                }
                escape_state_ = 1;
                escape_.assign(1, '\x1b');
            } else {
                text_byte(c);
            }
            continue;
        case 1:
            escape_.push_back(static_cast<char>(c));
            if (c == '[') {
                escape_state_ = 2;
            } else if (c == ']') {
                escape_state_ = 3;
            } else {
                end_escape();
            }
            continue;
        case 2:
            escape_.push_back(static_cast<char>(c));
            if (c >= 0x40 && c <= 0x7E) end_escape();
            break;
        case 3:
            escape_.push_back(static_cast<char>(c));
            if (c == 0x07) {
                end_escape();
            } else if (c == 0x1B) {
                escape_state_ = 4;
            }
            break;
        default:  // ESC inside an OSC: the string terminator
            escape_.push_back(static_cast<char>(c));
            end_escape();
            break;
        }
        if (escape_state_ != 0 && escape_.size() > escape_limit) {
            pending_ += escape_;
            escape_.clear();
            escape_state_ = 0;
            forget_state();
        }
    }
}
