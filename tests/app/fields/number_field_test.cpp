#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "state/calculation_state.h"
#include "support/test_env.h"
#include "app/fields/number_field.h"

namespace {

// Queues a key script: '<' Left, '>' Right, '#' Backspace, '!' Esc,
// '\r' Enter; every other character is its own key word.
void queue_keys(ScriptedPlatform& plat, const std::string& script)
{
    for (char c : script) {
        switch (c) {
        case '<':
            plat.press(key_left);
            break;
        case '>':
            plat.press(key_right);
            break;
        case '#':
            plat.press(key_backspace);
            break;
        case '!':
            plat.press(key_esc);
            break;
        case '\r':
            plat.press(key_enter);
            break;
        default:
            plat.press(static_cast<unsigned char>(c));
            break;
        }
    }
}

// Runs one entry at column 19, row 3: the first character of the script
// starts the field, the rest are the keys typed into it.
double entry(TestEnv& env, const std::string& script, double old_value = 7.0)
{
    cs.cursor_x = 19;
    cs.cursor_y = 3;
    queue_keys(env.plat, script.substr(1));
    double value = -999.0;
    env.run([&] { value = read_number_field(static_cast<unsigned char>(script[0]), old_value, 8); });
    return value;
}

struct EntryCase {
    const char* keys;
    double value;
    const char* shown;  // the field's 11 columns after the entry
};

TEST(NumberField, KeySequencesGiveTheirValues)
{
    const EntryCase cases[] = {
        {"5\r", 5.0, "5          "},
        {".\r", 0.0, ".          "},
        {"..5\r", 0.5, ".5         "},             // a second point is ignored
        {"-12\r", -12.0, "-12        "},
        {"-1/2\r", -12.0, "-12        "},           // no fraction after a negative text
        {"123<<9\r", 193.0, "193        "},         // overwrite, not insert
        {"123<<#\r", 23.0, "23         "},
        {"123#\r", 12.0, "12         "},
        {"101.1/4\r", 101.25, "101.1/4    "},
        {"99.5/8\r", 99.625, "99.5/8     "},
        {"3/4\r", 0.75, "3/4        "},
        {"0/5\r", 5.0, "05         "},           // the mark is refused after a zero
        {"1./2\r", 1.2, "1.2        "},          // and straight after the point
        {"123456789\r", 12345678.0, "12345678   "},  // a ninth character is ignored
        {"75!", 7.0, "75         "},             // Esc returns the old value
        {"75Q", 7.0, "75         "},
        {"75q", 7.0, "75         "},
        {"7\r", 7.0, "7          "},             // the same value: the caller sees no change
        {"1A2\r", 12.0, "12         "},          // letters are ignored
        {"12<<<>>9\r", 129.0, "129        "},    // Right never passes the end
        {"3/\r", 7.0, "3/         "},            // empty denominator: old value
        {"3/0\r", 7.0, "3/0        "},           // zero denominator: old value
        {"1.5<<.\r", 1.5, "1.5        "},        // Left onto the point allows it again
        {"3/45<<<</\r", 3.0 / 45.0, "3/45       "},
        {"3/4.5\r", 3.0 / 4.5, "3/4.5      "},  // a point after the mark: a decimal denominator
        {"1/4<#\r", 14.0, "14         "},        // Backspace removes the mark
        {"1/4<<#\r", 0.0, "/4         "},        // a fraction with no numerator
    };
    for (const auto& c : cases) {
        TestEnv env;
        double value = entry(env, c.keys);
        EXPECT_DOUBLE_EQ(value, c.value) << c.keys;
        EXPECT_EQ(env.screen().text(19, 3, 11), c.shown) << c.keys;
    }
}

TEST(NumberField, RefusedCharactersRingTheBell)
{
    const struct {
        const char* keys;
        int bells;
    } cases[] = {
        {"12345678\r", 0},   // eight characters fit
        {"123456789\r", 1},  // the ninth does not
        {"1234567890\r", 2},
        {"12345678.\r", 1},  // nor a point in the ninth place
        {"1.2.\r", 1},       // a second point
        {"..5\r", 1},
        {"1/2/\r", 1},       // a second fraction mark
        {"0/5\r", 1},        // a mark after a text that reads as zero
        {"1./2\r", 1},       // straight after the point
        {"-1/2\r", 1},       // after a negative text
        {"3/45<<<</\r", 1},  // at the first place
        {"1-2\r", 1},        // a minus after the first place
        {"-12\r", 0},        // a minus as the first key starts a negative number
        {"3/0\r", 1},        // a fraction with no value
        {"1.5<<.\r", 0},     // Left onto the point allows it again
        {"1A2\r", 0},        // letters and other keys are no characters of a number
        {"12<<<>>>9\r", 0},  // nor are steps that go nowhere
        {"75!", 0},
    };
    for (const auto& c : cases) {
        TestEnv env;
        entry(env, c.keys);
        EXPECT_EQ(env.bells(), c.bells) << c.keys;
        EXPECT_EQ(env.screen().bells(), c.bells) << c.keys;
    }

    // The bell comes where the key was refused: after the eighth character
    // is shown; the ninth never is.
    TestEnv env;
    entry(env, "123456789\r");
    ASSERT_EQ(env.plat.output, "\a");
    const std::string& at_bell = env.plat.drawn_at_write.at(0);
    EXPECT_NE(at_bell.find("12345678"), std::string::npos) << at_bell;
    EXPECT_EQ(at_bell.find('9'), std::string::npos);
    EXPECT_EQ(env.drawn().find('9'), std::string::npos);
    EXPECT_EQ(env.screen().text(19, 3, 11), "12345678   ");
}

TEST(NumberField, StartClearsElevenColumnsOrFifteenInTheAmountPanel)
{
    struct Case {
        int amount_active;
        int field_column;
        int width;
    } cases[] = {{0, 2, 11}, {1, 0, 11}, {1, 2, 15}};
    for (const auto& c : cases) {
        TestEnv env;
        cs.side_panel = c.amount_active != 0 ? side_panel_amount : side_panel_none;
        cs.field_column = c.field_column;
        move_cursor(19, 3);
        put_text("####################");
        entry(env, "5\r");
        ScreenModel s = env.screen();
        EXPECT_EQ(s.text(19, 3, 20), "5" + std::string(static_cast<std::size_t>(c.width - 1), ' ') +
                                          std::string(static_cast<std::size_t>(20 - c.width), '#'));
        // The field is edited in black on cyan.
        EXPECT_EQ(s.background(19, 3), 46);
    }
}

TEST(NumberField, CursorStaysInTheTypedText)
{
    TestEnv env;
    cs.cursor_x = 19;
    cs.cursor_y = 3;
    queue_keys(env.plat, "2345678999<<<<<<<<<<<<>>>>>>>>>>>>");
    std::string cursor_columns;
    env.run([&] { read_number_field('1', 0.0, 8); });
    // wait_key places the cursor on the insertion point before every key.
    ScreenModel s = env.screen();
    EXPECT_EQ(s.cursor_row(), 3);
    EXPECT_GE(s.cursor_column(), 19);
    EXPECT_LE(s.cursor_column(), 19 + 8);
    EXPECT_EQ(s.cursor_column(), 19 + 8);  // Right stops at the end of the text
}

TEST(NumberField, BackspaceInsideTheTextReprintsTheRest)
{
    TestEnv env;
    double value = entry(env, "12345<<<#\r");
    EXPECT_DOUBLE_EQ(value, 1345.0);
    EXPECT_EQ(env.screen().text(19, 3, 6), "1345  ");
}

TEST(ParseFraction, PartsAreReadWithinTheirText)
{
    struct Case {
        const char* text;
        int point_missing;
        double value;
    } cases[] = {
        {"99.5/8", 0, 99.625}, {"3/4", 1, 0.75},  {"101.1/4", 0, 101.25},
        {"3/4.5", 0, 3.0 / 4.5}, {"12", 1, 12.0}, {"2.5/", 0, NAN},
        {"7/0", 1, NAN},        {"7//", 1, NAN},  {"1.25/.5", 0, 1.0 + 25.0 / 0.5},
    };
    for (const auto& c : cases) {
        double value = parse_fraction_text(c.text, c.point_missing);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(DecimalText, StopsAtTheFirstCharacterThatCannotContinue)
{
    EXPECT_DOUBLE_EQ(decimal_text_value("99999.99", 8), 99999.99);
    EXPECT_DOUBLE_EQ(decimal_text_value("-", 1), 0.0);
    EXPECT_DOUBLE_EQ(decimal_text_value(".", 1), 0.0);
    EXPECT_DOUBLE_EQ(decimal_text_value("", 0), 0.0);
    EXPECT_DOUBLE_EQ(decimal_text_value("1.2.3", 5), 1.2);
    EXPECT_DOUBLE_EQ(decimal_text_value("12/5", 4), 12.0);
    EXPECT_DOUBLE_EQ(decimal_text_value("123", 2), 12.0);  // never beyond the length
}

}  // namespace
