#include "screen/screen_snapshot.h"

#include <cstddef>
#include <cstring>

#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

constexpr int columns = 80;
constexpr int rows = 24;
constexpr std::uint32_t attribute_known = 1u << 24;

// The attribute in force: the three SGR numbers a byte each, and a bit
// telling it was set (0: the terminal's default).
std::uint32_t packed_attribute()
{
    const ScreenTracking& s = cs.screen;
    if (!s.attributes_set) return 0;
    return attribute_known | (static_cast<std::uint32_t>(s.attributes[0]) & 0xFFu) |
           ((static_cast<std::uint32_t>(s.attributes[1]) & 0xFFu) << 8) |
           ((static_cast<std::uint32_t>(s.attributes[2]) & 0xFFu) << 16);
}

void apply_attribute(std::uint32_t packed)
{
    if ((packed & attribute_known) == 0) {
        reset_attributes();
        return;
    }
    set_attributes(static_cast<int>(packed & 0xFFu), static_cast<int>((packed >> 8) & 0xFFu),
                   static_cast<int>((packed >> 16) & 0xFFu));
}

}  // namespace

void note_cells_written(int column, int row, const char* bytes, std::size_t count)
{
    if (row < 1 || row > rows || column < 1 || column > columns) return;
    const std::size_t room = static_cast<std::size_t>(columns + 1 - column);
    if (count > room) count = room;
    std::memcpy(&cs.screen.cell_bytes[row - 1][column - 1], bytes, count);
    const std::uint32_t attribute = packed_attribute();
    std::uint32_t* cell = &cs.screen.cell_attributes[row - 1][column - 1];
    for (std::size_t i = 0; i < count; ++i) cell[i] = attribute;
}

void note_cells_cleared(int row)
{
    if (row < 1 || row > rows) return;
    std::memset(cs.screen.cell_bytes[row - 1], ' ', columns);
    const std::uint32_t attribute = packed_attribute();
    for (std::uint32_t& cell : cs.screen.cell_attributes[row - 1]) cell = attribute;
}

ScreenSnapshot save_screen()
{
    ScreenSnapshot snap;
    const ScreenTracking& s = cs.screen;
    std::memcpy(snap.bytes, s.cell_bytes, sizeof snap.bytes);
    std::memcpy(snap.attributes, s.cell_attributes, sizeof snap.attributes);
    std::memcpy(snap.flagged, s.flagged, sizeof snap.flagged);
    snap.flagged_count = s.flagged_count;
    snap.cursor_column = s.cursor_column;
    snap.cursor_row = s.cursor_row;
    for (int i = 0; i < 3; ++i) snap.attribute[i] = s.attributes[i];
    snap.attribute_set = s.attributes_set;
    return snap;
}

void restore_screen(const ScreenSnapshot& snap)
{
    for (int row = 1; row <= rows; ++row) {
        int column = 1;
        while (column <= columns) {
            // A run of cells in one attribute, written in one go.
            const std::uint32_t attribute = snap.attributes[row - 1][column - 1];
            int end = column;
            char text[columns];
            while (end <= columns && snap.attributes[row - 1][end - 1] == attribute) {
                const unsigned char byte = snap.bytes[row - 1][end - 1];
                text[end - column] = byte == 0 ? ' ' : static_cast<char>(byte);
                ++end;
            }
            apply_attribute(attribute);
            move_cursor(column, row);
            put_text(std::string_view(text, static_cast<std::size_t>(end - column)));
            column = end;
        }
    }
    std::memcpy(cs.screen.flagged, snap.flagged, sizeof snap.flagged);
    cs.screen.flagged_count = snap.flagged_count;
    ScreenPlace place{snap.cursor_column, snap.cursor_row, {snap.attribute[0], snap.attribute[1], snap.attribute[2]},
                      snap.attribute_set};
    restore_screen_place(place);
}
