#include "platform/screen_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "platform/console_output.h"
#include "support/escape_text.h"
#include "support/screen_model.h"

namespace {

// The program's output both ways: as escape text straight through the
// translation (what the terminal showed before the grid of cells), and
// drawn into the grid and sent as the copy's difference.  Both end on a terminal screen model with line wrap off, as
// the terminal layer sets it.
class TwoPaths {
public:
    explicit TwoPaths(CodePage code_page)
        : direct_out_(code_page), copied_out_(code_page), copy_(copied_out_, grid_),
          interpreter_(grid_, [this](std::string_view bytes) { copy_.write_bytes(bytes.data(), bytes.size()); })
    {
        direct_out_.set_dropping_repeats(false);
        copied_out_.set_dropping_repeats(false);
        direct_.feed("\x1b[?7l");
        copied_.feed("\x1b[?7l");
        copy_.set_plain(false);
    }

    void write(const std::string& bytes)
    {
        // The text as the primitives cut it at the right edge.
        const std::string applied = interpreter_.feed(bytes);
        direct_out_.write(applied.data(), applied.size());
        direct_.feed(direct_out_.pending());
        direct_out_.clear_pending();
        program_bytes_ += bytes.size();
    }
    // What the copy has sent so far goes to its terminal.
    void take_outgoing()
    {
        std::string& out = copy_.outgoing();
        copied_out_.write(out.data(), out.size());
        out.clear();
        sent_bytes_ += copied_out_.pending().size();
        copied_.feed(copied_out_.pending());
        copied_out_.clear_pending();
    }
    void flush()
    {
        copy_.sync();
        take_outgoing();
    }
    ScreenCopy& copy() { return copy_; }

    // Every cell the same (glyph and colours), the cursor's visibility,
    // and, while it is visible, its place and shape.  "" when equal.
    std::string difference() const
    {
        std::ostringstream d;
        for (int r = 1; r <= ScreenModel::rows; ++r) {
            for (int c = 1; c <= ScreenModel::columns; ++c) {
                const ScreenModel::Cell& a = direct_.cell(c, r);
                const ScreenModel::Cell& b = copied_.cell(c, r);
                if (a.glyph != b.glyph || a.foreground != b.foreground || a.background != b.background) {
                    d << "cell " << c << "," << r << ": '" << a.glyph << "' " << a.foreground << "/"
                      << a.background << " against '" << b.glyph << "' " << b.foreground << "/"
                      << b.background << "\n";
                    return d.str();
                }
            }
        }
        if (direct_.cursor_visible() != copied_.cursor_visible()) return "cursor visibility\n";
        if (direct_.cursor_visible()) {
            if (direct_.cursor_column() != copied_.cursor_column() || direct_.cursor_row() != copied_.cursor_row()) {
                d << "cursor " << direct_.cursor_column() << "," << direct_.cursor_row() << " against "
                  << copied_.cursor_column() << "," << copied_.cursor_row() << "\n";
                return d.str();
            }
            if (direct_.cursor_shape() != copied_.cursor_shape()) return "cursor shape\n";
        }
        return "";
    }
    const ScreenModel& direct() const { return direct_; }
    const ScreenModel& copied() const { return copied_; }
    std::size_t sent_bytes() const { return sent_bytes_; }

private:
    ConsoleOutput direct_out_;
    ConsoleOutput copied_out_;
    ScreenGrid grid_;
    ScreenCopy copy_;
    EscapeInterpreter interpreter_;
    ScreenModel direct_{ScreenEncoding::utf8};
    ScreenModel copied_{ScreenEncoding::utf8};
    std::size_t program_bytes_ = 0;
    std::size_t sent_bytes_ = 0;
};

// Random screen writing as the primitives do it: cursor moves (some off
// the screen), attributes, clears, the cursor shown and hidden, and text
// of every kind the code page has, near the right edge too.
class Writer {
public:
    Writer(unsigned sequence, CodePage code_page) : random_(sequence), japanese_(code_page == CodePage::cp932) {}

    std::string next()
    {
        int what = pick(0, 99);
        if (what < 25) return move();
        if (what < 40) return attributes();
        if (what < 42) return "\x1b[2J";
        if (what < 45) return "\x1b[2K";
        if (what < 47) return "\x1b[m";
        if (what < 52) return "\x1b[?25h\x1b[3 q";
        if (what < 56) return "\x1b[?25l";
        return text();
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::string move()
    {
        char buffer[32];
        int column = pick(0, 20) == 0 ? pick(0, 90) : (pick(0, 3) == 0 ? pick(70, 80) : pick(1, 80));
        int row = pick(0, 20) == 0 ? pick(0, 30) : pick(1, 24);
        std::snprintf(buffer, sizeof buffer, "\x1b[%d;%dH", row, column);
        return buffer;
    }
    std::string attributes()
    {
        static const int backgrounds[] = {37, 41, 42, 43, 44, 45, 46, 47};
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "\x1b[0;30;%dm", backgrounds[pick(0, 7)]);
        return buffer;
    }
    std::string text()
    {
        std::string t;
        int length = pick(1, pick(0, 4) == 0 ? 30 : 6);
        for (int i = 0; i < length; ++i) {
            int kind = pick(0, 99);
            if (kind < 50) {
                t.push_back(static_cast<char>(pick(0x20, 0x7E)));
            } else if (kind < 62) {
                static const unsigned char japanese_box[] = {0x05, 0x06, 0x01, 0x02, 0x03, 0x04, 0x10, 0x15, 0x16, 0x17, 0x19};
                static const unsigned char english_box[] = {0xBA, 0xCD, 0xC9, 0xBB, 0xC8, 0xBC, 0xCE, 0xCB};
                t.push_back(static_cast<char>(japanese_ ? japanese_box[pick(0, 10)] : english_box[pick(0, 7)]));
            } else if (kind < 72) {
                t.push_back(static_cast<char>(japanese_ ? pick(0xA1, 0xDF) : pick(0x80, 0xFF)));  // katakana / CP437
            } else if (japanese_ && kind < 90) {
                // Double-byte characters: kanji (wide), Greek and Cyrillic
                // (narrow on a terminal), and codes the converter lacks.
                static const unsigned char pairs[][2] = {{0x88, 0x9F}, {0x8D, 0x73}, {0x8E, 0x67}, {0x83, 0xBF},
                                                         {0x84, 0x40}, {0x81, 0x40}, {0x82, 0xA0}, {0x85, 0x40},
                                                         {0xEF, 0x40}, {0x81, 0x7E}};
                const auto& p = pairs[pick(0, 9)];
                t.push_back(static_cast<char>(p[0]));
                t.push_back(static_cast<char>(p[1]));
            } else if (japanese_ && kind < 93) {
                t.push_back(static_cast<char>(0x88));  // a lead byte; what follows decides
            } else {
                t.push_back(static_cast<char>(pick(0x30, 0x39)));
            }
        }
        return t;
    }

    std::mt19937 random_;
    bool japanese_;
};

TEST(ScreenCopy, RandomWritingShowsExactlyWhatTheUnfilteredStreamShows)
{
    for (CodePage code_page : {CodePage::cp932, CodePage::cp437}) {
        for (unsigned sequence = 1; sequence <= 150; ++sequence) {
            TwoPaths paths(code_page);
            Writer writer(sequence, code_page);
            for (int step = 0; step < 200; ++step) {
                std::string bytes = writer.next();
                // Writes split anywhere, a double-byte character included.
                if (bytes.size() > 1 && writer.pick(0, 5) == 0) {
                    std::size_t cut = static_cast<std::size_t>(writer.pick(1, static_cast<int>(bytes.size()) - 1));
                    paths.write(bytes.substr(0, cut));
                    paths.write(bytes.substr(cut));
                } else {
                    paths.write(bytes);
                }
                if (writer.pick(0, 30) == 0) {
                    // The bell comes out after what was drawn before it.
                    paths.write("\a");
                    paths.take_outgoing();
                    ASSERT_EQ(paths.difference(), "")
                        << "at the bell, sequence " << sequence << " step " << step << "\n" << paths.direct().dump()
                        << "--\n" << paths.copied().dump();
                }
                if (writer.pick(0, 7) == 0) {
                    paths.flush();
                    ASSERT_EQ(paths.difference(), "")
                        << "sequence " << sequence << " step " << step << "\n" << paths.direct().dump() << "--\n"
                        << paths.copied().dump();
                }
            }
            // A repaint from nothing gives the same screen again.
            paths.copy().invalidate();
            paths.flush();
            ASSERT_EQ(paths.difference(), "") << "repaint, sequence " << sequence;
        }
    }
}

TEST(ScreenCopy, NothingChangedSendsNothing)
{
    TwoPaths paths(CodePage::cp932);
    paths.write("\x1b[2J\x1b[1;1H\x1b[0;30;47mHello\x1b[24;54H\x1b[0;30;46m10:30\x1b[3;20H\x1b[?25h\x1b[3 q");
    paths.flush();
    std::size_t sent = paths.sent_bytes();
    // The key wait draws the clock and puts the cursor back, again and again.
    for (int i = 0; i < 100; ++i) {
        paths.write("\x1b[0;30;46m\x1b[?25l\x1b[24;54H10:30\x1b[3;20H\x1b[?25h\x1b[3 q");
        paths.flush();
    }
    EXPECT_EQ(paths.sent_bytes(), sent);
    // A new minute: the one digit that changed, and the cursor back.
    paths.write("\x1b[0;30;46m\x1b[?25l\x1b[24;54H10:31\x1b[3;20H\x1b[?25h\x1b[3 q");
    paths.flush();
    EXPECT_EQ(paths.difference(), "");
    EXPECT_LE(paths.sent_bytes() - sent, 20u);
}

TEST(ScreenCopy, MovesAndAttributeChangesAreTheShortest)
{
    struct Case {
        const char* before;  // drawn and sent first
        const char* change;
        const char* sent;    // what the change costs
    };
    const Case cases[] = {
        // Only the background changes: no reset of the rest; back three
        // columns from where the last write left the cursor (backspaces).
        {"\x1b[0;30;47m\x1b[5;10Habc", "\x1b[5;10H\x1b[0;30;46mabc", "\b\b\b\x1b[46mabc"},
        // Next cell over on the same row: written straight on.
        {"\x1b[5;10Habc", "\x1b[5;13Hx", "x"},
        // A short gap of unchanged cells is written again, not jumped.
        {"\x1b[5;10Habcdef", "\x1b[5;10HX\x1b[5;13HY", "\x1b[6DXbcY"},
        // A few columns back: backspaces.
        {"\x1b[5;10Habc", "\x1b[5;12HX\x1b[5;11HY", "\b\bYX"},
        // The rows in order, each with its shortest move.
        {"\x1b[5;10Habc\x1b[6;1Hq", "\x1b[6;1HQ\x1b[5;1HZ", "\x1b[5HZ\x1b[6HQ"},
        // Far along the same row: the column alone.
        {"\x1b[5;70Habc", "\x1b[5;5HZ", "\x1b[5GZ"},
        // Everything back to the terminal's default colours.
        {"\x1b[0;30;46m\x1b[5;10Habc", "\x1b[m\x1b[5;10Habc", "\b\b\b\x1b[mabc"},
    };
    for (const auto& c : cases) {
        ConsoleOutput out(CodePage::cp437);
        out.set_dropping_repeats(false);
        ScreenGrid grid;
        ScreenCopy copy(out, grid);
        EscapeInterpreter draw(grid, [](std::string_view) {});
        copy.set_plain(false);
        draw.feed("\x1b[?25l");
        draw.feed(c.before);
        copy.sync();
        copy.outgoing().clear();
        draw.feed(c.change);
        copy.sync();
        std::string sent = copy.outgoing();
        for (char& ch : sent) {
            if (ch == '\x1b') ch = '~';
        }
        std::string wanted = c.sent;
        for (char& ch : wanted) {
            if (ch == '\x1b') ch = '~';
        }
        EXPECT_EQ(sent, wanted) << c.change;
    }
}

TEST(ScreenCopy, PlainConsoleSendsTheBytePathAndNotTheScreen)
{
    ConsoleOutput out(CodePage::cp932);
    ScreenGrid grid;
    ScreenCopy copy(out, grid);
    grid.clear_screen();
    const std::string message = "\n  Could not find Data File [ X ].\n";
    copy.write_bytes(message.data(), message.size());
    copy.sync();
    EXPECT_EQ(copy.outgoing(), "\n  Could not find Data File [ X ].\n");
}

}  // namespace
