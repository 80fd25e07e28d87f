/*
 * Feeds terminal bytes to the key decoder and compares the 16-bit words it returns with fixed
 * expectations. Tables drive whole strings through decode_keys, where the end of the string counts
 * as the pause that settles a held escape. A second route steps KeyDecoder byte by byte to see
 * what it holds between calls. Random strings then check only the range of the words, and the last
 * table checks the mapping of single characters.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct KeyCase {
    // Ends at its first zero byte, so a case cannot contain the byte 0.
    const char* bytes;
    std::vector<int> keys;
};

// Lists are compared as text so that a failure prints readable words: {0x1C0D, '1'} becomes "1C0D
// 0031 ".
std::string hex(const std::vector<int>& keys)
{
    std::string out;
    char buffer[8];
    for (int k : keys) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(k));
        out += buffer;
    }
    return out;
}

TEST(KeyDecoder, TerminalBytesGiveTheirKeyWords)
{
    // Letters, digits and . - / ? are expected as bare character codes; other ASCII keys carry a
    // scan code in the high byte, as 0x1C0D for Enter. Literals such as "\x1b" "c" are split
    // because a hex escape would take the c as another digit.
    const KeyCase cases[] = {
        {"a", {'a'}},
        {"Z", {'Z'}},
        {"7", {'7'}},
        {".-/?", {'.', '-', '/', '?'}},
        {" ", {0x3920}},
        {",", {0x332C}},
        {"!", {0x0221}},
        {"~", {0x297E}},
        {"\r", {0x1C0D}},
        {"\n", {0x1C0D}},
        {"\r\n", {0x1C0D}},  // one Enter, whoever sent the line end
        {"\r\r", {0x1C0D, 0x1C0D}},
        {"\x1b", {0x011B}},  // alone: Esc once the pause has passed
        {"\x7f", {0x0E08}},
        {"\x08", {0x0E08}},
        {"\t", {0x0F09}},
        {"\x03", {0x2E03}},
        {"\x01", {0x1E01}},
        {"\x1a", {0x2C1A}},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
        {"\x1bOA\x1bOB\x1bOC\x1bOD", {0x4800, 0x5000, 0x4D00, 0x4B00}},
        {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {0x4700, 0x4700, 0x4700, 0x4700}},
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
        {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400}},
        {"\x1b" "c", {0x2E00}},
        // Other escape sequences go whole, and what follows is read as usual.
        {"\x1b[1;5A" "x", {'x'}},
        {"\x1b[4~\x1b[F\x1b[200~" "1", {'1'}},
        {"\x1b[16~\x1b[22~\x1b[3~", {}},
        {"\x1b[999999999999999999~2", {'2'}},
        {"\x1bO2P\x1bOx", {}},
        {"\x1bx" "y", {'y'}},  // Alt with a key
        {"\x1b\x1b", {0x011B, 0x011B}},
        {"\x1b\r", {0x011B, 0x1C0D}},
        {"\x1b[\x03", {0x2E03}},  // a control byte breaks a sequence off
        // A character of several bytes is one key, neither letter nor digit.
        {"\xe8\xa1\x8c" "1", {0x00E8, '1'}},
        {"\xc3\xa9", {0x00C3}},
        {"\xf0\x9f\x98\x80", {0x00F0}},
        {"\xe8\xa1" "a", {0x00E8, 'a'}},  // cut short
        {"\xe8\xa1", {0x00E8}},          // cut short by the pause
        {"\x80\xff", {0x0080, 0x00FF}},
    };
    for (const auto& c : cases) {
        std::vector<int> got = decode_keys(c.bytes);
        // PrintToString escapes control bytes, so a failing case does not send raw sequences to
        // the terminal.
        EXPECT_EQ(hex(got), hex(c.keys)) << "bytes: " << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeyDecoder, ShiftJisTerminalSendsTwoByteCharactersAndOneByteKatakana)
{
    // 0x73 is also the letter s, but as the second byte of a pair it must give no key of its own.
    EXPECT_EQ(hex(decode_keys("\x8d\x73" "1", true)), hex({0x008D, '1'}));
    EXPECT_EQ(hex(decode_keys("\xcc\xdf", true)), hex({0x00CC, 0x00DF}));
}

TEST(KeyDecoder, HoldsAnEscapeUntilItsEndOrThePause)
{
    KeyDecoder d;
    int keys[2];
    EXPECT_EQ(d.feed(0x1B, keys), 0);
    EXPECT_TRUE(d.pending());
    EXPECT_EQ(d.feed('[', keys), 0);
    EXPECT_EQ(d.feed('1', keys), 0);
    EXPECT_EQ(d.feed('5', keys), 0);
    // ASSERT stops the test here, since keys[0] is only worth reading once feed has reported a
    // word.
    ASSERT_EQ(d.feed('~', keys), 1);
    EXPECT_EQ(keys[0], 0x3F00);
    EXPECT_FALSE(d.pending());

    EXPECT_EQ(d.feed(0x1B, keys), 0);
    // timeout returns the word itself, with 0 for none, while feed returns a count.
    EXPECT_EQ(d.timeout(), 0x011B);
    EXPECT_FALSE(d.pending());

    EXPECT_EQ(d.feed(0x1B, keys), 0);
    EXPECT_EQ(d.feed('[', keys), 0);
    EXPECT_EQ(d.timeout(), 0);  // an unfinished sequence is dropped
    // Had ESC [ still been held, this A would complete the up arrow, 0x4800.
    ASSERT_EQ(d.feed('A', keys), 1);
    EXPECT_EQ(keys[0], 'A');
}

TEST(KeyDecoder, AnyByteStringGivesPositiveSixteenBitWords)
{
    // A fixed seed repeats the same strings on each run with the same library.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        int length = 1 + round % 40;
        for (int i = 0; i < length; ++i) {
            // Mostly the bytes that start and continue sequences.
            int b = byte(random);
            // 27 is the literal's length without its terminating zero, so both must change
            // together. A draw of 30 picks index 3, the tilde. A draw of 0 is replaced too, so no
            // zero byte is fed.
            if (b < 96) b = "\x1b[O~;0123456789ABCDPQRSH\x80\xbf\xe3"[b % 27];
            bytes.push_back(static_cast<char>(b));
        }
        for (bool sjis : {false, true}) {
            for (int key : decode_keys(bytes, sjis)) {
                // Zero has to stay free, as timeout uses it for no key.
                ASSERT_GT(key, 0);
                ASSERT_LT(key, 0x8000);
            }
        }
    }
}

TEST(KeyWordOfChar, PrintableAsciiGivesTheBiosWordOfItsKey)
{
    struct Case {
        char c;
        int word;
    };
    // Shifted characters share their key's high byte: comma is 0x332C and < is 0x333C.
    const Case cases[] = {
        {'a', 0x0061}, {'A', 0x0041}, {'0', 0x0030}, {'9', 0x0039}, {'.', 0x002E}, {'-', 0x002D},
        {'/', 0x002F}, {'?', 0x003F}, {' ', 0x3920}, {',', 0x332C}, {'<', 0x333C}, {'>', 0x343E},
        {';', 0x273B}, {':', 0x273A}, {'\'', 0x2827}, {'"', 0x2822}, {'[', 0x1A5B}, {'{', 0x1A7B},
        {']', 0x1B5D}, {'}', 0x1B7D}, {'\\', 0x2B5C}, {'|', 0x2B7C}, {'`', 0x2960}, {'~', 0x297E},
        {'!', 0x0221}, {'@', 0x0340}, {'#', 0x0423}, {'$', 0x0524}, {'%', 0x0625}, {'^', 0x075E},
        {'&', 0x0826}, {'*', 0x092A}, {'(', 0x0A28}, {')', 0x0B29}, {'_', 0x0C5F}, {'=', 0x0D3D},
        {'+', 0x0D2B}, {'\r', 0x1C0D}, {'\n', 0x1C0D}, {'\x1b', 0x011B}, {'\t', 0x0F09},
        {'\b', 0x0E08},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_word_of_char(static_cast<unsigned char>(c.c)), c.word) << "'" << c.c << "'";
    }
}

}  // namespace
