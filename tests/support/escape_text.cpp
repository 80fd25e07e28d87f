/*
 * Translates between escape sequences and screen operations in both directions. The interpreter's
 * feed walks the bytes through a small state machine, draws plain text into the grid at once and
 * collects a sequence in escape_ until finish can act on it. The writer appends sequences to out
 * and follows the column itself, so that it can cut text at the right edge as the grid does.
 */
#include "support/escape_text.h"

#include <cstdlib>
#include <utility>

#include "platform/screen_grid.h"

// Only a reference to the grid is kept, so the grid must outlive the interpreter.
EscapeInterpreter::EscapeInterpreter(ScreenGrid& grid, std::function<void(std::string_view)> pass)
    : grid_(grid), pass_(std::move(pass))
{
}

// A sequence still incomplete at the end of bytes stays in escape_ and state_, and appears in the
// result of the call that completes it.
std::string EscapeInterpreter::feed(std::string_view bytes)
{
    std::string applied;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (state_ == 0) {
            if (c == '\x1b') {
                state_ = 1;
                escape_.assign(1, c);
                ++i;
                continue;
            }
            if (c == '\a') {
                pass_(std::string_view(&bytes[i], 1));
                applied.push_back(c);
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < bytes.size() && bytes[end] != '\x1b' && bytes[end] != '\a') ++end;
            const int left = grid_.columns_left();
            std::size_t taken = end - i;
            if (taken > static_cast<std::size_t>(left > 0 ? left : 0)) taken = static_cast<std::size_t>(left > 0 ? left : 0);
            grid_.put_text(bytes.data() + i, taken);
            applied.append(bytes.data() + i, taken);
            // Skips the whole run, including what didn't fit: with 3 columns left, 5 characters
            // draw 3 and drop 2.
            i = end;
            continue;
        }
        escape_.push_back(c);
        ++i;
        if (state_ == 1) {
            state_ = c == '[' ? 2 : c == ']' ? 3 : 0;
            if (state_ == 0) finish(applied);
        } else if (state_ == 2) {
            // Digits, semicolon and question mark all lie below 0x40, so parameters can't end the
            // sequence.
            if (c >= 0x40 && c <= 0x7E) finish(applied);
        } else if (state_ == 3) {
            if (c == '\a') finish(applied);
            // An OSC may also end with ESC and one more byte, which state 4 takes.
            if (c == '\x1b') state_ = 4;
        } else {
            finish(applied);
        }
    }
    return applied;
}

void EscapeInterpreter::finish(std::string& applied)
{
    state_ = 0;
    applied += escape_;
    if (escape_.size() < 3 || escape_[1] != '[') {
        pass_(escape_);  // OSC, or an escape of one byte
        return;
    }
    // Drops ESC, the bracket and the final byte: "\e[12;5H" leaves "12;5".
    const std::string params = escape_.substr(2, escape_.size() - 3);
    const char final_byte = escape_.back();
    int values[16];
    int count = 0;
    if (params == "?25" && final_byte == 'h') {
        grid_.show_cursor(grid_.shape);
        return;
    }
    if (params == "?25" && final_byte == 'l') {
        grid_.hide_cursor();
        return;
    }
    if (final_byte == 'q') {
        // atoi stops at the blank in "3 ", giving 3.
        grid_.shape = std::atoi(params.c_str());
        return;
    }
    std::size_t start = 0;
    while (count < 16) {
        std::size_t end = params.find(';', start);
        // Empty parameters still store one 0, so values[0] is always set below.
        values[count++] = std::atoi(params.substr(start, end - start).c_str());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    switch (final_byte) {
    case 'H':
        // The sequence names the row first, move_to the column: "12;5" calls move_to(5, 12).
        grid_.move_to(count > 1 ? values[1] : 1, values[0] < 1 ? 1 : values[0]);
        break;
    case 'm':
        grid_.set_sgr(values, count);
        break;
    case 'J':
        grid_.clear_screen();
        break;
    case 'K':
        grid_.clear_line();
        break;
    default:
        break;
    }
}

void EscapeWriter::move_cursor(int column, int row)
{
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
    column_ = column;
}

void EscapeWriter::set_attributes(int a, int b, int c)
{
    out += "\x1b[" + std::to_string(a) + ";" + std::to_string(b) + ";" + std::to_string(c) + "m";
}

void EscapeWriter::clear_screen()
{
    out += "\x1b[2J\x1b[1;1H";
    column_ = 1;
}

void EscapeWriter::put_text(std::string_view text)
{
    // At column 79 two characters fit; at 81 nothing does until the cursor moves. With the column
    // unknown the bound is only a large number.
    const int left = column_ > 0 ? 81 - column_ : 1 << 20;
    if (left <= 0) return;
    if (text.size() > static_cast<std::size_t>(left)) text = text.substr(0, static_cast<std::size_t>(left));
    out += text;
    if (column_ > 0) column_ += static_cast<int>(text.size());
}
