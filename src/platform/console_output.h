// The console output stream of the terminal platform: the program's bytes
// (its console code page and ANSI escape sequences) turned into what the
// terminal shows, and collected until the next flush.
//
// - Text is translated from the console code page (CP932 on Japanese
//   DOS/V, CP437 on English DOS/V) to UTF-8, or passed through when the
//   terminal itself uses Shift-JIS.  A double-byte character split across
//   two writes still comes out whole.
// - The line-drawing bytes of both sets become box-drawing characters: the
//   Japanese control codes 01h-19h single lines, the CP437 set double lines
//   (on a Shift-JIS terminal, whose box characters are two columns wide, the
//   ASCII '|', '-' and '+' keep the columns).
// - Escape sequences pass through unchanged, except that (unless switched
//   off, as the terminal platform does behind its screen copy) a sequence
//   which changes nothing is dropped: a cursor move to where the last one
//   went with nothing written since, a cursor show, hide or shape already
//   in force, an attribute setting equal to the one in force.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

// The console code page of the program's text.
enum class CodePage { cp932, cp437 };

// The locale variable in force: LC_ALL, else LC_CTYPE, else LANG (the
// first one set and not empty); "" when none is.
const char* locale_in_force();
// True when the locale text names a Shift-JIS codeset: the part after '.'
// (up to '@') is SJIS, Shift_JIS or CP932, in any case.
bool locale_is_shift_jis(const char* locale);

class ConsoleOutput {
public:
    // shift_jis_terminal: the terminal shows Shift-JIS (else UTF-8).
    explicit ConsoleOutput(CodePage code_page = CodePage::cp932, bool shift_jis_terminal = false);
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    // The code page of the text written from now on.
    void set_code_page(CodePage code_page);
    CodePage code_page() const { return code_page_; }

    // Adds program output.  Translated bytes collect in pending().
    void write(const char* bytes, std::size_t count);
    // Bytes for the terminal, not yet flushed.
    const std::string& pending() const { return pending_; }
    void clear_pending() { pending_.clear(); }
    // Forgets what the terminal's cursor and attributes are known to be
    // (after something else wrote to the terminal); nothing is dropped
    // until they are set again.
    void forget_state();
    // Off: every escape sequence passes (the screen copy in front of this
    // translation already sends only what changes).
    // (Switched on again, it starts from what it knows of nothing.)
    void set_dropping_repeats(bool on)
    {
        if (on && !dropping_) forget_state();
        dropping_ = on;
    }

    // How the screen copy sees the characters of this code page.
    // True when the byte (outside a double-byte character) shows a glyph in
    // one column; false for the control bytes that pass to the terminal raw.
    bool shows_glyph(unsigned char byte) const;
    // True when the code page has double-byte characters (CP932).
    bool has_double_bytes() const { return code_page_ == CodePage::cp932; }
    // How a double-byte character (a valid lead and trail byte) comes out.
    enum class PairShape { wide, narrow, marks };  // 2 columns; glyph + space; "??"
    PairShape pair_shape(unsigned char lead, unsigned char trail);

private:
    struct Glyph {
        char bytes[4];
        unsigned char length;
    };
    using Row = std::array<Glyph, 256>;

    void text_byte(unsigned char byte);
    void double_byte(unsigned char lead, unsigned char trail);
    void end_escape();
    void build_single_table();
    const Row& dbcs_row(unsigned char lead);

    CodePage code_page_;
    bool shift_jis_terminal_;
    bool dropping_ = true;
    std::string pending_;

    // Escape sequence under way: 0 none, 1 after ESC, 2 CSI, 3 OSC,
    // 4 ESC inside an OSC.
    int escape_state_ = 0;
    std::string escape_;
    // Lead byte of a double-byte character waiting for its trail byte.
    unsigned char lead_ = 0;

    // What the terminal is known to show.
    bool cursor_move_known_ = false;
    std::string last_cursor_move_;
    int cursor_visible_ = -1;  // -1 unknown
    std::string last_cursor_shape_;
    std::string last_attributes_;

    // Translation of single bytes 80h..FFh (and the box codes), and of the
    // double-byte characters by lead byte, filled on first use.
    std::array<Glyph, 256> single_{};
    std::array<std::unique_ptr<Row>, 256> rows_;
    void* converter_ = nullptr;  // iconv descriptor, (void*)-1 when none
};
