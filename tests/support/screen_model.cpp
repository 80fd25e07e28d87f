#include "support/screen_model.h"

#include <cstdlib>

ScreenModel::ScreenModel(bool english) : english_(english) {}

void ScreenModel::feed(std::string_view bytes)
{
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        switch (esc_state_) {
        case 0:
            if (c == 0x1B) {
                esc_state_ = 1;
            } else if (c == '\n') {
                cursor_col_ = 1;
                if (cursor_row_ < rows) ++cursor_row_;
            } else if (c == '\r') {
                cursor_col_ = 1;
            } else {
                put(c);
            }
            break;
        case 1:  // after ESC
            if (c == '[') {
                esc_state_ = 2;
                esc_params_.clear();
            } else if (c == ']') {
                esc_state_ = 3;
            } else {
                esc_state_ = 0;  // two-byte sequence: nothing to model
            }
            break;
        case 2:  // CSI parameters until a final byte
            if (c >= 0x40 && c <= 0x7E) {
                apply_csi(esc_params_, static_cast<char>(c));
                esc_state_ = 0;
            } else {
                esc_params_.push_back(static_cast<char>(c));
            }
            break;
        case 3:  // OSC until BEL or ESC backslash
            if (c == 0x07) {
                esc_state_ = 0;
            } else if (c == 0x1B) {
                esc_state_ = 4;
            }
            break;
        case 4:
            esc_state_ = 0;
            break;
        }
    }
}

void ScreenModel::put(unsigned char byte)
{
    if (cursor_col_ >= 1 && cursor_col_ <= columns && cursor_row_ >= 1 && cursor_row_ <= rows) {
        Cell& cell = grid_[cursor_row_ - 1][cursor_col_ - 1];
        cell.byte = byte;
        cell.foreground = fg_;
        cell.background = bg_;
    }
    // The console does not wrap for this program's writes; text beyond
    // column 80 is lost, as on the DOS screen at the right edge.
    ++cursor_col_;
}

void ScreenModel::apply_csi(std::string_view params, char final_byte)
{
    std::string text(params);
    if (final_byte == 'H') {
        int row = 1, col = 1;
        std::size_t semi = text.find(';');
        if (!text.empty()) row = std::atoi(text.substr(0, semi).c_str());
        if (semi != std::string::npos) col = std::atoi(text.substr(semi + 1).c_str());
        cursor_row_ = row < 1 ? 1 : row;
        cursor_col_ = col < 1 ? 1 : col;
    } else if (final_byte == 'm') {
        if (text.empty() || text == "0") {
            fg_ = 37;
            bg_ = 40;
            return;
        }
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(';', start);
            if (end == std::string::npos) end = text.size();
            int value = std::atoi(text.substr(start, end - start).c_str());
            if (value == 0) {
                fg_ = 37;
                bg_ = 40;
            } else if (value >= 30 && value <= 37) {
                fg_ = value;
            } else if (value >= 40 && value <= 47) {
                bg_ = value;
            }
            start = end + 1;
        }
    } else if (final_byte == 'J') {
        if (text == "2") {
            for (auto& row : grid_) {
                for (auto& cell : row) cell = Cell{' ', fg_, bg_};
            }
        }
    } else if (final_byte == 'K') {
        if (text == "2" && cursor_row_ >= 1 && cursor_row_ <= rows) {
            for (auto& cell : grid_[cursor_row_ - 1]) cell = Cell{' ', fg_, bg_};
        }
    } else if (final_byte == 'h' && text == "?25") {
        cursor_visible_ = true;
    } else if (final_byte == 'l' && text == "?25") {
        cursor_visible_ = false;
    }
}

const ScreenModel::Cell& ScreenModel::cell(int column, int row) const
{
    static const Cell outside{};
    if (column < 1 || column > columns || row < 1 || row > rows) return outside;
    return grid_[row - 1][column - 1];
}

std::string ScreenModel::text(int column, int row, int count) const
{
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<char>(cell(column + i, row).byte));
    return out;
}

namespace {
char plain_of(unsigned char b, bool english)
{
    if (english) {
        switch (b) {
        case 0xBA: return '|';
        case 0xCD: return '-';
        case 0xC9: case 0xCB: case 0xBB: case 0xCC: case 0xCE: case 0xB9:
        case 0xC8: case 0xCA: case 0xBC:
            return '+';
        default: return static_cast<char>(b);
        }
    }
    switch (b) {
    case 0x05: return '|';
    case 0x06: return '-';
    case 0x01: case 0x16: case 0x02: case 0x19: case 0x10: case 0x17:
    case 0x03: case 0x15: case 0x04:
        return '+';
    default: return static_cast<char>(b);
    }
}
}  // namespace

std::string ScreenModel::plain(int column, int row, int count) const
{
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(plain_of(cell(column + i, row).byte, english_));
    return out;
}

std::string ScreenModel::dump() const
{
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        out += row_text(r);
        out += '\n';
    }
    return out;
}
