#include "platform/key_decoder.h"

namespace {

// Scan codes of the US PC keyboard for the printable ASCII characters
// 20h..7Eh.  0 marks the characters whose key word is the character alone
// (letters, digits and . - / ?).
constexpr unsigned char printable_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0,    0,    0,     // ( ) * + , - . /
    0,    0,    0,    0,    0,    0,    0,    0,     // 0 .. 7
    0,    0,    0x27, 0x27, 0x33, 0x0D, 0x34, 0,     // 8 9 : ; < = > ?
    0x03, 0,    0,    0,    0,    0,    0,    0,     // @ A .. G
    0,    0,    0,    0,    0,    0,    0,    0,     // H .. O
    0,    0,    0,    0,    0,    0,    0,    0,     // P .. W
    0,    0,    0,    0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0,    0,    0,    0,    0,    0,    0,     // ` a .. g
    0,    0,    0,    0,    0,    0,    0,    0,     // h .. o
    0,    0,    0,    0,    0,    0,    0,    0,     // p .. w
    0,    0,    0,    0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// Scan codes of the letter keys A..Z, for the Ctrl+letter words.
constexpr unsigned char letter_scan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Control characters 00h..1Fh typed with Ctrl: their BIOS words.
int control_word(unsigned char c)
{
    switch (c) {
    case 0x00: return 0x0300;  // Ctrl+@ (Ctrl+2)
    case 0x08: return key_backspace;
    case 0x09: return key_tab;
    case 0x0A:
    case 0x0D: return key_enter;
    case 0x1B: return key_esc;
    case 0x1C: return 0x2B1C;  // Ctrl+backslash
    case 0x1D: return 0x1B1D;  // Ctrl+]
    case 0x1E: return 0x071E;  // Ctrl+^ (Ctrl+6)
    case 0x1F: return 0x0C1F;  // Ctrl+_ (Ctrl+-)
    default: break;
    }
    return (letter_scan[c - 1] << 8) | c;  // Ctrl+A .. Ctrl+Z
}

// Sequences "ESC [ n ~" by their number n.
struct TildeKey {
    int number;
    int key;
};
constexpr TildeKey tilde_keys[] = {
    {1, key_home}, {7, key_home},                                          // Home
    {11, key_f1},  {12, key_f2},  {13, key_f3},  {14, key_f4},  {15, key_f5},   // F1..F5
    {17, key_f6},  {18, key_f7},  {19, key_f8},  {20, key_f9},  {21, key_f10},  // F6..F10
};

// Final bytes of "ESC [ x" and "ESC O x" without parameters.
struct FinalKey {
    char final_byte;
    int key;
};
constexpr FinalKey cursor_keys[] = {
    {'A', key_up}, {'B', key_down}, {'C', key_right}, {'D', key_left}, {'H', key_home},
};
constexpr FinalKey ss3_function_keys[] = {
    {'P', key_f1}, {'Q', key_f2}, {'R', key_f3}, {'S', key_f4},
};
// "ESC [ [ A" .. "ESC [ [ E" (the Linux console).
constexpr FinalKey console_function_keys[] = {
    {'A', key_f1}, {'B', key_f2}, {'C', key_f3}, {'D', key_f4}, {'E', key_f5},
};

template <std::size_t N>
int find_final(const FinalKey (&table)[N], unsigned char final_byte)
{
    for (const FinalKey& k : table) {
        if (static_cast<unsigned char>(k.final_byte) == final_byte) return k.key;
    }
    return 0;
}

bool is_csi_parameter(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// Bytes that follow a UTF-8 lead byte.
int utf8_trail_count(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

bool is_sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

int key_word_of_char(unsigned char c)
{
    if (c < 0x20) return control_word(c);
    if (c == 0x7F) return key_backspace;
    if (c >= 0x80) return c;
    int scan = printable_scan[c - 0x20];
    return scan == 0 ? c : (scan << 8) | c;
}

int KeyDecoder::ground_byte(unsigned char byte, int keys[2], int count)
{
    if (byte == 0x1B) {
        state_ = State::escape;
        return count;
    }
    if (byte == 0x0D) {
        state_ = State::after_cr;
        keys[count] = key_enter;
        return count + 1;
    }
    if (byte >= 0x80) {
        int trail = shift_jis_ ? (is_sjis_lead(byte) ? 1 : 0) : utf8_trail_count(byte);
        if (trail > 0) {
            state_ = State::character;
            character_lead_ = byte;
            character_left_ = trail;
            return count;
        }
    }
    state_ = State::ground;
    keys[count] = key_word_of_char(byte);
    return count + 1;
}

int KeyDecoder::feed(unsigned char byte, int keys[2])
{
    switch (state_) {
    case State::ground:
        return ground_byte(byte, keys, 0);

    case State::after_cr:
        state_ = State::ground;
        if (byte == 0x0A) return 0;  // CR LF: one Enter
        return ground_byte(byte, keys, 0);

    case State::escape:
        if (byte == '[' || byte == 'O') {
            state_ = byte == '[' ? State::csi : State::ss3;
            params_length_ = 0;
            params_overflow_ = false;
            return 0;
        }
        if (byte == 'c' || byte == 'C') {
            state_ = State::ground;
            keys[0] = key_alt_c;
            return 1;
        }
        if (byte == 0x1B) {
            // Esc pressed twice: the first one was a key of its own.
            keys[0] = key_esc;
            return 1;
        }
        if (byte > 0x20 && byte < 0x7F) {
            // ESC and one character (Alt with another key): dropped.
            state_ = State::ground;
            return 0;
        }
        // A control character or the start of a character: the ESC was a
        // key of its own.
        keys[0] = key_esc;
        return ground_byte(byte, keys, 1);

    case State::csi:
        if (byte == '[' && params_length_ == 0 && !params_overflow_) {
            state_ = State::csi_bracket;
            return 0;
        }
        if (is_csi_parameter(byte)) {
            keep_parameter(byte);
            return 0;
        }
        if (is_final(byte)) {
            state_ = State::ground;
            return one_key(finish_csi(byte), keys);
        }
        // Anything else breaks the sequence off; the byte counts on its own.
        return ground_byte(byte, keys, 0);

    case State::csi_bracket:
        state_ = State::ground;
        if (is_final(byte)) return one_key(find_final(console_function_keys, byte), keys);
        return ground_byte(byte, keys, 0);

    case State::ss3:
        if (is_csi_parameter(byte)) {
            keep_parameter(byte);
            return 0;
        }
        if (is_final(byte)) {
            state_ = State::ground;
            return one_key(finish_ss3(byte), keys);
        }
        return ground_byte(byte, keys, 0);

    case State::character: {
        bool trail_ok = shift_jis_ ? (byte >= 0x40 && byte <= 0xFC && byte != 0x7F)
                                   : (byte >= 0x80 && byte <= 0xBF);
        if (trail_ok) {
            if (--character_left_ > 0) return 0;
            state_ = State::ground;
            keys[0] = character_lead_;
            return 1;
        }
        // A cut-off character: its lead byte stands for it.
        keys[0] = character_lead_;
        return ground_byte(byte, keys, 1);
    }
    }
    return 0;
}

void KeyDecoder::keep_parameter(unsigned char byte)
{
    if (params_length_ < params_size) {
        params_[params_length_++] = static_cast<char>(byte);
    } else {
        params_overflow_ = true;
    }
}

int KeyDecoder::one_key(int key, int keys[2])
{
    if (key == 0) return 0;
    keys[0] = key;
    return 1;
}

int KeyDecoder::finish_csi(unsigned char final_byte)
{
    if (params_overflow_) return 0;
    if (params_length_ == 0) return find_final(cursor_keys, final_byte);
    if (final_byte != '~') return 0;
    int number = 0;
    for (int i = 0; i < params_length_; ++i) {
        char c = params_[i];
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    for (const TildeKey& k : tilde_keys) {
        if (k.number == number) return k.key;
    }
    return 0;
}

int KeyDecoder::finish_ss3(unsigned char final_byte)
{
    if (params_overflow_ || params_length_ != 0) return 0;
    int key = find_final(cursor_keys, final_byte);
    if (key != 0) return key;
    return find_final(ss3_function_keys, final_byte);
}

int KeyDecoder::timeout()
{
    State was = state_;
    state_ = State::ground;
    if (was == State::escape) return key_esc;
    if (was == State::character) return character_lead_;
    return 0;
}

std::vector<int> decode_keys(std::string_view bytes, bool shift_jis_input)
{
    KeyDecoder decoder(shift_jis_input);
    std::vector<int> out;
    int keys[2];
    for (char ch : bytes) {
        int n = decoder.feed(static_cast<unsigned char>(ch), keys);
        for (int i = 0; i < n; ++i) out.push_back(keys[i]);
    }
    if (decoder.pending()) {
        int key = decoder.timeout();
        if (key != 0) out.push_back(key);
    }
    return out;
}
