// Terminal input bytes to the 16-bit key words of the PC keyboard.
//
// Letters, digits and . - / ? give the character alone; every other key
// gives its BIOS word (scan code high, character low): Enter 1C0Dh, Esc
// 011Bh, Space 3920h, the cursor keys, Home and F1 to F10 with character 0.
// The decoder folds the escape-sequence dialects of the usual terminals
// (xterm and its kin, VT100 application mode, the Linux console) into those
// words, drops every other escape sequence whole, and turns one multi-byte
// character into one key word that is neither a letter nor a digit.
//
// It is a pure state machine: the caller feeds it bytes one at a time and
// tells it when no byte came for key_escape_timeout_ms (which is how a lone
// Esc is told from the start of a sequence).
#pragma once

#include <string_view>
#include <vector>

#include "platform/key_words.h"

// How long a lone ESC waits for a following byte before it counts as Esc.
constexpr int key_escape_timeout_ms = 30;

class KeyDecoder {
public:
    // shift_jis_input: the terminal sends Shift-JIS (lead bytes 81h-9Fh and
    // E0h-FCh take one trail byte); otherwise it sends UTF-8.
    explicit KeyDecoder(bool shift_jis_input = false) : shift_jis_(shift_jis_input) {}

    // Feeds one byte.  Stores the key words it completes in keys (at most
    // two: a held byte that turns out to be a key of its own, then the key
    // of this byte) and returns how many.
    int feed(unsigned char byte, int keys[2]);
    // True while a byte is held that the next one may complete (ESC, an
    // unfinished escape sequence or character): the caller calls timeout()
    // when nothing follows within key_escape_timeout_ms.
    bool pending() const { return state_ != State::ground; }
    // True while the held bytes keep a key back (an ESC, a sequence or a
    // character under way); false after a CR, whose Enter is already out
    // and which only waits to swallow an LF right after it.
    bool withholding() const { return state_ != State::ground && state_ != State::after_cr; }
    // No byte followed in time (or the input ended): a lone ESC gives Esc
    // (011Bh), an unfinished character its key word, an unfinished escape
    // sequence nothing (0).  The decoder is then back at its start.
    int timeout();

private:
    enum class State {
        ground,
        after_cr,      // CR seen: an LF right after it belongs to the same Enter
        escape,        // ESC seen
        csi,           // ESC [ and parameters
        csi_bracket,   // ESC [ [ (Linux console F1 to F5)
        ss3,           // ESC O
        character,     // inside a multi-byte character
    };

    int ground_byte(unsigned char byte, int keys[2], int count);
    int finish_csi(unsigned char final_byte);
    int finish_ss3(unsigned char final_byte);
    // Keeps one parameter byte of the sequence under way.
    void keep_parameter(unsigned char byte);
    // Puts a decoded key (0: none) into keys; the number of keys put.
    static int one_key(int key, int keys[2]);

    bool shift_jis_ = false;
    State state_ = State::ground;
    // Parameter bytes of the escape sequence under way (up to params_size).
    static constexpr int params_size = 8;
    char params_[params_size] = {};
    int params_length_ = 0;
    bool params_overflow_ = false;
    // Bytes of the multi-byte character still to come, and its first byte.
    int character_left_ = 0;
    unsigned char character_lead_ = 0;
};

// The key word of one character typed on the PC keyboard: the character
// alone for letters, digits and . - / ?; the BIOS word of its key for the
// other printable ASCII characters (Space 3920h, ',' 3322h) and the control
// characters (CR and LF Enter 1C0Dh, ESC 011Bh, BS and DEL 0E08h, TAB 0F09h,
// Ctrl+C 2E03h); a byte from 80h is its own word, with scan code 0.
int key_word_of_char(unsigned char c);

// Decodes a whole byte string as if the input then paused: the key words in
// order.  A convenience for tests and tools.
std::vector<int> decode_keys(std::string_view bytes, bool shift_jis_input = false);
