// Speed of the terminal platform's pure parts: key decoding and the
// translation of one full 80 x 24 screen redraw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console_output.h"
#include "platform/screen_copy.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"

namespace {

// A redraw as the screens write it: a frame of line-drawing bytes, a label
// and numbers on every row, with cursor moves and attributes.
// One row of it: a frame edge, a label, numbers, the other edge.
std::string redraw_line(const std::string& box, const std::string& label, int row)
{
    std::string line;
    line += box[row == 1 ? 2 : (row == 24 ? 4 : 0)];
    line += label;
    while (line.size() < 60) line += "   21,000.00";
    line.resize(78, ' ');
    line += box[row == 1 ? 3 : (row == 24 ? 5 : 0)];
    return line;
}

std::string full_redraw(bool japanese)
{
    const std::string box = japanese ? "\x05\x06\x01\x02\x03\x04" : "\xba\xcd\xc9\xbb\xc8\xbc";
    const std::string label = japanese ? utf8_to_cp932(" 行使価格      ") + utf8_to_cp932(" ﾌﾟﾗｲｽ  (C&P)  ")
                                       : std::string(" Strike Price  ") + " Price  (C&P)  ";
    std::string out = "\x1b[0;30;47m\x1b[2J";
    char move[32];
    for (int row = 1; row <= 24; ++row) {
        std::snprintf(move, sizeof move, "\x1b[%d;1H", row);
        out += move;
        out += row % 2 == 0 ? "\x1b[0;30;46m" : "\x1b[0;30;47m";
        out += redraw_line(box, label, row);
    }
    return out;
}

void BM_TranslateRedraw(benchmark::State& state)
{
    const bool japanese = state.range(0) != 0;
    const std::string redraw = full_redraw(japanese);
    ConsoleOutput console(japanese ? CodePage::cp932 : CodePage::cp437, false);
    while (state.KeepRunning()) {
        console.write(redraw.data(), redraw.size());
        benchmark::DoNotOptimize(console.pending().data());
        console.clear_pending();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(redraw.size()));
    state.SetLabel(japanese ? "CP932 to UTF-8" : "CP437 to UTF-8");
}
BENCHMARK(BM_TranslateRedraw)->Arg(1)->Arg(0);

// The same redraw drawn into a grid of cells, as the screen primitives do.
void draw_full_redraw(ScreenGrid& grid)
{
    const std::string box = "\xba\xcd\xc9\xbb\xc8\xbc";
    const std::string label = std::string(" Strike Price  ") + " Price  (C&P)  ";
    const int white[3] = {0, 30, 47}, cyan[3] = {0, 30, 46};
    grid.set_sgr(white, 3);
    grid.clear_screen();
    for (int row = 1; row <= 24; ++row) {
        grid.move_to(1, row);
        grid.set_sgr(row % 2 == 0 ? cyan : white, 3);
        const std::string line = redraw_line(box, label, row);
        grid.put_text(line.data(), line.size());
    }
}

// The screen copy: a full redraw drawn again with one field changed, as
// after an entry: drawing it and sending the difference.
void BM_ScreenCopyRedrawOneFieldChanged(benchmark::State& state)
{
    ConsoleOutput console(CodePage::cp437, false);
    console.set_dropping_repeats(false);
    ScreenGrid grid;
    ScreenCopy copy(console, grid);
    copy.set_plain(false);
    draw_full_redraw(grid);
    copy.sync();
    copy.outgoing().clear();
    std::size_t sent = 0;
    int i = 0;
    while (state.KeepRunning()) {
        draw_full_redraw(grid);
        const char* field = (++i % 2) != 0 ? "  101.0000" : "  100.0000";
        grid.move_to(20, 5);
        grid.put_text(field, std::strlen(field));
        copy.sync();
        sent += copy.outgoing().size();
        copy.outgoing().clear();
    }
    state.counters["bytes_sent"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScreenCopyRedrawOneFieldChanged);

void BM_DecodeKeys(benchmark::State& state)
{
    // Typing, cursor keys in both dialects, function keys, a Japanese character.
    std::string bytes;
    for (int i = 0; i < 20; ++i) {
        bytes += "21000.5\r\x1b[A\x1bOB\x1b[15~\x1bOP\x1b[[A\x7f\t\xe8\xa1\x8c\x1b[1;5A,";
    }
    while (state.KeepRunning()) {
        KeyDecoder decoder;
        int keys[2];
        int count = 0;
        for (char c : bytes) count += decoder.feed(static_cast<unsigned char>(c), keys);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeKeys);

}  // namespace
