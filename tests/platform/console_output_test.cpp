/*
 * Feeds code page bytes and escape sequences to ConsoleOutput and checks what it would send to a
 * modern terminal: translated text, box lines, and no sequence that repeats the state already in
 * force. The object is stateful, since it carries half characters, unfinished sequences and the
 * last known cursor and attributes from one write to the next, so some tests reuse one object and
 * depend on the order of their lines. The rest covers the idle cost of waiting for a key, the
 * choice of locale, and the conversion of UTF-8 labels to CP932.
 */
#include "platform/console_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screen/keyboard.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

// Clearing first makes the result the output of this call alone. What the object remembers of the
// cursor and attributes survives, which the tests of dropped sequences rely on.
std::string through(ConsoleOutput& out, const std::string& bytes)
{
    out.clear_pending();
    out.write(bytes.data(), bytes.size());
    return out.pending();
}

// Uses a new object each time, so nothing is remembered from an earlier call.
std::string translated(const std::string& bytes, CodePage page = CodePage::cp932, bool sjis = false)
{
    ConsoleOutput out(page, sjis);
    return through(out, bytes);
}

TEST(ConsoleOutput, JapaneseTextBecomesUtf8)
{
    EXPECT_EQ(translated(utf8_to_cp932(" 行使価格      ")), " 行使価格      ");
    EXPECT_EQ(translated(utf8_to_cp932(" ﾌﾟﾗｲｽ  (C&P)  ")), " ﾌﾟﾗｲｽ  (C&P)  ");
    EXPECT_EQ(translated("A\\~z"), "A\\~z");
    // Bytes that are no character, and a lead byte whose trail is missing.
    EXPECT_EQ(translated("\x80" "a\xa0\xfd"), "?a??");
    // The escape byte after a lone lead byte is not taken as its trail; the sequence still starts
    // there.
    EXPECT_EQ(translated("\x8d" "\x1b[m"), "?\x1b[m");
    // A two-byte character that a terminal shows one column wide keeps its
    // second column.
    EXPECT_EQ(translated(utf8_to_cp932("×α")), "× α ");
    EXPECT_EQ(translated(utf8_to_cp932("＋")), "＋");
}

// The low control bytes are line pieces only under CP932. Under CP437 the double-line bytes take
// that part, and \x05 passes through.
TEST(ConsoleOutput, LineDrawingBytesBecomeBoxDrawing)
{
    EXPECT_EQ(translated("\x05\x06\x01\x16\x02\x19\x10\x17\x03\x15\x04"), "│─┌┬┐├┼┤└┴┘");
    EXPECT_EQ(translated("\xba\xcd\xc9\xcb\xbb\xcc\xce\xb9\xc8\xca\xbc", CodePage::cp437),
              "║═╔╦╗╠╬╣╚╩╝");
    // Other control codes are left alone; CP437 text is translated.
    EXPECT_EQ(translated("\r\n\x07"), "\r\n\x07");
    EXPECT_EQ(translated("\x05\x81\x9a", CodePage::cp437), "\x05üÜ");
    // A Shift-JIS terminal gets the text as it is and one-column lines.
    std::string label = utf8_to_cp932(" 行使価格 ");
    EXPECT_EQ(translated(label + "\x01\x06\x05", CodePage::cp932, true), label + "+-|");
    // On a Shift-JIS terminal CP437 lines turn into ASCII, and the letter ü becomes '?'.
    EXPECT_EQ(translated("\xc9\xcd\xba\x81", CodePage::cp437, true), "+-|?");
}

TEST(ConsoleOutput, DoubleByteCharacterSplitAcrossWritesComesOutWhole)
{
    std::string bytes = utf8_to_cp932("価格");
    ASSERT_EQ(bytes.size(), 4u);
    ConsoleOutput out;
    out.write(bytes.data(), 1);
    EXPECT_EQ(out.pending(), "");
    // These two bytes are the trail of the first character and the lead of the second, so one
    // character comes out and one byte is held back.
    out.write(bytes.data() + 1, 2);
    EXPECT_EQ(out.pending(), "価");
    out.write(bytes.data() + 3, 1);
    EXPECT_EQ(out.pending(), "価格");
}

TEST(ConsoleOutput, EscapeSequencesPassUnchangedEvenWhenSplit)
{
    ConsoleOutput out;
    // The sample mixes sequences that end in a letter, one with a blank before its final letter,
    // and a string ended by ESC and backslash. Sent byte by byte, each of them is cut at every
    // possible place.
    std::string sequence = "\x1b[10;49H\x1b[0;30;45m\x1b]11;#000055\x1b\\\x1b[2K\x1b[?25l\x1b[3 q";
    for (char c : sequence) out.write(&c, 1);
    EXPECT_EQ(out.pending(), sequence);
    // Bytes inside a sequence are not text.
    EXPECT_EQ(translated("\x1b]2;\x05\x81\x07"), "\x1b]2;\x05\x81\x07");
}

// The added home sequence makes the cursor position certain on terminals where a clear leaves it
// in place.
TEST(ConsoleOutput, ClearingTheScreenHomesTheCursorAsTheDosConsoleDid)
{
    EXPECT_EQ(translated("\x1b[5;5H\x1b[2J"), "\x1b[5;5H\x1b[2J\x1b[H");
    // The same move after the clear is not a move that changes nothing.
    EXPECT_EQ(translated("\x1b[1;1H\x1b[2J\x1b[1;1H"), "\x1b[1;1H\x1b[2J\x1b[H\x1b[1;1H");
}

// All lines share one object, so each starts from the state the previous ones left. Position,
// visibility, shape and attributes are tracked separately, and a sequence is dropped only when it
// sets what is already known to hold.
TEST(ConsoleOutput, DropsSequencesThatChangeNothing)
{
    ConsoleOutput out;
    EXPECT_EQ(through(out, "\x1b[5;10H\x1b[5;10H"), "\x1b[5;10H");
    EXPECT_EQ(through(out, "\x1b[5;10H"), "");                 // still there
    EXPECT_EQ(through(out, "x\x1b[5;10H"), "x\x1b[5;10H");     // text moved it
    EXPECT_EQ(through(out, "\x1b[?25h\x1b[3 q\x1b[?25h\x1b[3 q"), "\x1b[?25h\x1b[3 q");
    EXPECT_EQ(through(out, "\x1b[?25l\x1b[?25h"), "\x1b[?25l\x1b[?25h");
    EXPECT_EQ(through(out, "\x1b[0;30;46m\x1b[0;30;46m"), "\x1b[0;30;46m");
    // Erasing a line moves neither the cursor nor the attributes.
    EXPECT_EQ(through(out, "\x1b[2K\x1b[0;30;46m\x1b[5;10H"), "\x1b[2K");
    // After anything it does not know, nothing is taken for granted.
    EXPECT_EQ(through(out, "\x1b[1A\x1b[5;10H\x1b[0;30;46m"), "\x1b[1A\x1b[5;10H\x1b[0;30;46m");
    // The position was just set and would be dropped as a repeat; after forgetting, it has to be
    // sent again.
    out.forget_state();
    EXPECT_EQ(through(out, "\x1b[5;10H\x1b[?25h"), "\x1b[5;10H\x1b[?25h");
}

// A platform whose console is a ConsoleOutput: no key for a given number of
// polls, one key after them.
class IdlePlatform : public Platform {
public:
    ConsoleOutput console;
    long idle_polls = 0;
    long polls = 0;
    std::size_t bytes = 0;

    int detect_palmtop() override { return 0; }
    int detect_machine() override { return 0; }
    void set_break_off() override {}
    void set_stdout_raw() override {}
    void set_stdout_cooked() override {}
    void set_background_palette(int) override {}
    void read_today(int& y, int& m, int& d) override { y = 2026, m = 12, d = 20; }
    // Time is derived from the number of polls, not from a real clock, so ten idle seconds pass at
    // once and come out the same on each run.
    void time_of_day(int& h, int& m, int& s) override
    {
        // The clock runs at 180 polls a second.
        long seconds = polls / 180;
        h = 10;
        m = static_cast<int>(30 + seconds / 60);
        s = static_cast<int>(seconds % 60);
    }
    // Flushing here counts whatever was drawn since the last poll. With idle_polls at 1800, calls
    // 1 to 1800 report no key and call 1801 reports one.
    int key_ready() override
    {
        flush();
        return ++polls > idle_polls ? 1 : 0;
    }
    int read_key() override { return 'x'; }
    bool quit_requested() override { return false; }
    void write(const char* b, std::size_t n) override { console.write(b, n); }
    // Counts the bytes after translation and dropping, which is what a terminal would receive.
    void flush() override
    {
        bytes += console.pending().size();
        console.clear_pending();
    }
};

TEST(ConsoleOutput, AnIdleSecondWithTheClockOnCostsFewBytes)
{
    for (int show_cursor : {0, 1}) {
        reset_state();
        cs.TIM = 1;
        IdlePlatform idle;
        // 1800 polls may cost fewer than 400 bytes in all. Even one six-byte sequence sent at each
        // poll would make 1080 bytes a second and fail.
        idle.idle_polls = 180 * 10;  // ten seconds
        set_platform(&idle);
        wait_key(50, 4, show_cursor);
        // The platform is a local object, so it is unregistered before it goes out of scope.
        set_platform(nullptr);
        double per_second = static_cast<double>(idle.bytes) / 10.0;
        EXPECT_LT(per_second, 40.0) << "cursor shown: " << show_cursor;
    }
}

TEST(Locale, ShiftJisCodesetIsToldFromTheText)
{
    struct Case {
        const char* locale;
        bool sjis;
    };
    // The codeset is what stands between the dot and an optional @ modifier, compared without
    // regard to case and as a whole: SJISX does not match, nor does SJIS without a dot.
    const Case cases[] = {
        {"ja_JP.SJIS", true},      {"ja_JP.sjis", true},   {"ja_JP.Shift_JIS", true},
        {"ja_JP.shift_jis@x", true}, {"ja_JP.CP932", true}, {"ja_JP.cp932", true},
        {"ja_JP.UTF-8", false},    {"ja_JP", false},       {"C", false},
        {"", false},               {"SJIS", false},        {"ja_JP.SJISX", false},
    };
    for (const auto& c : cases) EXPECT_EQ(locale_is_shift_jis(c.locale), c.sjis) << c.locale;
    EXPECT_FALSE(locale_is_shift_jis(nullptr));
}

// Puts the three locale variables back when it goes out of scope, so the changes a test makes do
// not reach later ones.
class SavedEnvironment {
public:
    SavedEnvironment()
    {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(names[i]);
            had[i] = v != nullptr;
            // The text is copied because a later setenv may invalidate the pointer from getenv.
            if (v != nullptr) values[i] = v;
        }
    }
    ~SavedEnvironment()
    {
        for (int i = 0; i < 3; ++i) {
            if (had[i]) {
                setenv(names[i], values[i].c_str(), 1);
            } else {
                // A variable that was not set is removed, not set to an empty string.
                unsetenv(names[i]);
            }
        }
    }
    const char* names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
    bool had[3] = {};
    std::string values[3];
};

TEST(Locale, InForceIsLcAllThenLcCtypeThenLang)
{
    SavedEnvironment saved;
    setenv("LANG", "ja_JP.SJIS", 1);
    // An empty variable counts as not set, so the search goes on to LANG.
    setenv("LC_CTYPE", "", 1);
    unsetenv("LC_ALL");
    EXPECT_STREQ(locale_in_force(), "ja_JP.SJIS");
    setenv("LC_CTYPE", "en_US.UTF-8", 1);
    EXPECT_STREQ(locale_in_force(), "en_US.UTF-8");
    setenv("LC_ALL", "C", 1);
    EXPECT_STREQ(locale_in_force(), "C");
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
    // With none of the three set the answer is an empty string, not a null pointer.
    EXPECT_STREQ(locale_in_force(), "");
}

TEST(Utf8ToCp932, ScreenLabelsBecomeCodePageBytes)
{
    // Each of these characters takes two bytes and two columns, so a label's byte length equals
    // its width on the screen.
    EXPECT_EQ(utf8_to_cp932(" 行使価格      "), " \x8d\x73\x8e\x67\x89\xbf\x8a\x69      ");
    // Half-width katakana take one byte each.
    EXPECT_EQ(utf8_to_cp932(" ﾌﾟﾗｲｽ  (C&P)  "), " \xcc\xdf\xd7\xb2\xbd  (C&P)  ");
    EXPECT_EQ(utf8_to_cp932("\\~"), "\\~");
    // What has no CP932 form, and malformed bytes, become '?'.
    EXPECT_EQ(utf8_to_cp932("a\xf0\x9f\x98\x80" "b"), "a?b");
    // A sequence broken off by another character gives a single '?', and the character that broke
    // it is kept.
    EXPECT_EQ(utf8_to_cp932("\xe8\xa1" "c\xff"), "?c?");
    EXPECT_EQ(utf8_to_cp932("\xe8"), "?");
}

}  // namespace
