/*
 * Feeds escape sequences and text to a ScreenModel and reads back cells, colours and cursor state.
 * Most tests use the UTF-8 mode, where character width, wrapping and scrolling matter; one covers
 * the code-page mode, where a byte is a cell and nothing wraps. State carries over between feed()
 * calls, so later checks in a test build on earlier output.
 */
#include "support/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScreenModelUtf8, WideCharactersTakeTwoColumnsKatakanaAndBoxesOne)
{
    ScreenModel s(ScreenEncoding::utf8);
    // Four wide characters from column 5 fill columns 5 to 12, so the bar lands in 13 and the
    // cursor in 14.
    s.feed("\x1b[3;5H行使価格|");
    EXPECT_EQ(s.text(5, 3, 8), "行使価格");
    EXPECT_EQ(s.text(13, 3, 1), "|");
    EXPECT_EQ(s.cursor_column(), 14);
    s.feed("\x1b[4;1H ﾌﾟﾗｲｽ┌─┐║═╗x");
    EXPECT_EQ(s.text(2, 4, 5), "ﾌﾟﾗｲｽ");
    EXPECT_EQ(s.plain(7, 4, 7), "+-+|-+x");
    EXPECT_EQ(s.plain(1, 4, 14), " ﾌﾟﾗｲｽ+-+|-+x ");
    EXPECT_TRUE(s.contains("ﾌﾟﾗｲｽ+-+"));
    EXPECT_TRUE(s.contains("┌─┐"));
}

TEST(ScreenModelUtf8, ColoursAndCursorAsTheCodePageModel)
{
    ScreenModel s(ScreenEncoding::utf8);
    // The message is 31 characters long and fills columns 49 to 79; column 48 keeps the default
    // background.
    s.feed("\x1b[10;49H\x1b[0;30;45m[(Main) Could not calculate ! ]\x1b[?25l");
    EXPECT_EQ(s.text(49, 10, 31), "[(Main) Could not calculate ! ]");
    EXPECT_EQ(s.background(49, 10), 45);
    EXPECT_EQ(s.foreground(49, 10), 30);
    EXPECT_EQ(s.background(48, 10), 40);
    EXPECT_FALSE(s.cursor_visible());
    s.feed("\x1b[?25h\x1b[3 q\x1b]11;#000055\x1b\\");
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.cursor_shape(), 3);
    EXPECT_EQ(s.default_background(), "#000055");
    s.feed("\x1b[0 q\x1b]111\x1b\\\x1b[2J");
    EXPECT_EQ(s.cursor_shape(), 0);
    EXPECT_EQ(s.default_background(), "");
    EXPECT_EQ(s.text(49, 10, 3), "   ");
}

TEST(ScreenModelUtf8, OverwritingHalfAWideCharacterBlanksTheOtherHalf)
{
    ScreenModel s(ScreenEncoding::utf8);
    // The two characters hold columns 1-2 and 3-4, so x lands on the right half of the first and
    // column 1 turns blank.
    s.feed("\x1b[1;1H価格\x1b[1;2Hx");
    EXPECT_EQ(s.text(1, 1, 4), " x格");  // 価 gone
    s.feed("\x1b[1;3Hy");
    EXPECT_EQ(s.text(1, 1, 5), " xy  ");  // and the right half of 格
}

TEST(ScreenModelUtf8, WrapsAtTheRightEdgeAndScrollsAtTheBottom)
{
    ScreenModel s(ScreenEncoding::utf8);
    s.feed("\x1b[1;1Htop\x1b[24;79Hab");
    EXPECT_EQ(s.text(79, 24, 2), "ab");  // the last column takes a character
    EXPECT_EQ(s.cursor_row(), 24);
    s.feed("c");                          // only the next one wraps, and scrolls
    EXPECT_EQ(s.text(79, 23, 2), "ab");
    EXPECT_EQ(s.text(1, 24, 1), "c");
    EXPECT_FALSE(s.contains("top"));
    // Split and malformed characters.
    s.feed("\x1b[5;1H\xe8\xa1");
    // The last byte of 行 comes in a separate call and must join the two kept from before; \xff can
    // start no character and shows as U+FFFD.
    s.feed("\x8c\xff");
    EXPECT_EQ(s.text(1, 5, 3), "行\xEF\xBF\xBD");
}

TEST(ScreenModelCodePage, BytesAsWrittenWithoutWrapping)
{
    ScreenModel s;
    // Here a and b take columns 79 and 80; c and the three bytes after it fall past the edge and
    // are dropped.
    s.feed("\x1b[2;79Habc\x05\x06\x01");
    EXPECT_EQ(s.text(79, 2, 2), "ab");
    EXPECT_EQ(s.text(1, 3, 3), "   ");
    s.feed("\x1b[3;1H\x05\x06\x01");
    EXPECT_EQ(s.plain(1, 3, 3), "|-+");
    EXPECT_EQ(s.text(1, 3, 3), "\x05\x06\x01");
}

}  // namespace

TEST(ScreenModelUtf8, WithoutAutoWrapTextPastTheEdgeStaysInTheLastColumn)
{
    ScreenModel s(ScreenEncoding::utf8);
    // 1 and 2 take columns 78 and 79, then 3, 4 and 5 overwrite each other in column 80, leaving
    // 5.
    s.feed("\x1b[?7l\x1b[3;78H12345");
    EXPECT_EQ(s.plain(78, 3, 3), "125");
    EXPECT_EQ(s.plain(1, 4, 3), "   ");
    s.feed("\x1b[?7h\x1b[5;79H123");
    EXPECT_EQ(s.plain(1, 6, 1), "3");
}
