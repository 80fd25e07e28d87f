#include <gtest/gtest.h>

#include <string>

#include "engine/dates/date_arith.h"
#include "app/fields/date_entry.h"
#include "screen/keyboard.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// Queues keys: '\n' Enter, '\b' Backspace, '\x1b' Esc, '<' the Left key,
// anything else as itself.
void queue_keys(TestEnv& env, const std::string& keys)
{
    for (char c : keys) {
        switch (c) {
        case '\n': env.plat.press(key_enter); break;
        case '\b': env.plat.press(key_backspace); break;
        case '\x1b': env.plat.press(key_esc); break;
        case '<': env.plat.press(key_left); break;
        default: env.plat.press(static_cast<unsigned char>(c)); break;
        }
    }
}

constexpr double old_value = 1234.0;

double typed(TestEnv& env, char first, const std::string& keys)
{
    queue_keys(env, keys);
    double result = -1.0;
    EXPECT_FALSE(env.run([&] { result = enter_date(first, old_value); })) << first << keys;
    return result;
}

struct EntryCase {
    const char* keys;
    int year, month, day;  // 0, 0, 0: the old value stays
    char first;
};

TEST(DateEntry, KeySequencesAndTheirValues)
{
    const EntryCase cases[] = {
        {"9991130\n", 1999, 11, 30, '1'},
        {"0000229\n", 2000, 2, 29, '2'},
        {"9990229\n", 0, 0, 0, '1'},            // 29 February 1999
        {"9990000\n", 1998, 12, 31, '1'},       // month 0, day 0: the day before 1 January
        {"999113\n", 0, 0, 0, '1'},             // seven digits
        {"999\b80101\n", 1998, 1, 1, '1'},      // Backspace over the fourth digit
        {"99911\b\b\b90101\n", 1999, 1, 1, '1'},  // back over a separator
        {"\b\b20000101\n", 2000, 1, 1, '1'},    // erased first key: the next digit is digit 1
        {"9990101\n", 0, 0, 0, '.'},            // a decimal point gives year 0
        {"99911\x1b", 0, 0, 0, '1'},
        {"9991130q", 0, 0, 0, '1'},
        {"9991130Q", 0, 0, 0, '1'},
        {"99911309\n", 1999, 11, 30, '1'},      // a ninth digit is ignored
        {"999x11<30\n", 1999, 11, 30, '1'},     // other keys are ignored
        {"9990431\n", 0, 0, 0, '1'},            // 31 April
        {"9990230\n", 0, 0, 0, '1'},
        {"9791231\n", 0, 0, 0, '1'},            // before 1980
        {"9991301\n", 0, 0, 0, '1'},
        {"9990132\n", 0, 0, 0, '1'},
        {"1000229\n", 0, 0, 0, '2'},            // 2100 is a common year
        {"0001200\n", 2000, 11, 30, '2'},       // day 0 of December
    };
    for (const auto& c : cases) {
        TestEnv env;
        double expected = c.year == 0 ? old_value : date_to_serial(c.year, c.month, c.day);
        EXPECT_EQ(typed(env, c.first, c.keys), expected) << c.first << c.keys;
    }
}

TEST(DateEntry, RefusedKeysAndDatesRingTheBell)
{
    const struct {
        const char* keys;
        int bells;
    } cases[] = {
        {"9991130\n", 0},
        {"99911309\n", 1},   // a ninth digit
        {"999113099\n", 2},
        {"999.1130\n", 1},   // a date is digits only
        {"999/1130\n", 1},
        {"999-1130\n", 1},
        {"999x11<30\n", 0},  // letters and other keys are ignored as before
        {"999113\n", 1},     // Enter before the eighth digit
        {"9990229\n", 1},    // an impossible date
        {"9791231\n", 1},    // before 1980
        {"99911\x1b", 0},    // a cancel refuses nothing
    };
    for (const auto& c : cases) {
        TestEnv env;
        typed(env, '1', c.keys);
        EXPECT_EQ(env.bells(), c.bells) << c.keys;
    }
}

TEST(DateEntry, FieldShowsTheTemplateAndFillsIt)
{
    TestEnv env;
    cs.cursor_x = 67;
    cs.cursor_y = 7;
    env.plat.press('9');
    // Stop after the first two keys to look at the field.
    EXPECT_TRUE(env.run([] { enter_date('1', old_value); }));
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(67, 7, 11), "19yy-mm-dd:");
    EXPECT_EQ(s.background(67, 7), 46);

    TestEnv full;
    cs.cursor_x = 67;
    cs.cursor_y = 7;
    queue_keys(full, "9991130");
    EXPECT_TRUE(full.run([] { enter_date('1', old_value); }));
    EXPECT_EQ(full.screen().plain(67, 7, 11), "1999-11-30:");
    EXPECT_EQ(full.screen().background(77, 7), 46);

    TestEnv erased;
    cs.cursor_x = 67;
    cs.cursor_y = 7;
    queue_keys(erased, "999\b");
    EXPECT_TRUE(erased.run([] { enter_date('1', old_value); }));
    EXPECT_EQ(erased.screen().plain(67, 7, 11), "199y-mm-dd:");
    EXPECT_EQ(erased.screen().cursor_column(), 70);
}

TEST(DateEntry, NewStartDateBecomesTheValueDate)
{
    {
        TestEnv env;
        cs.field_item = 3;
        cs.side_panel = side_panel_term;
        cs.value_year = 1999;
        cs.value_month = 5;
        cs.value_day = 11;
        EXPECT_EQ(typed(env, '1', "9990601\n"), date_to_serial(1999, 6, 1));
        EXPECT_EQ(cs.value_month, 6);
        EXPECT_EQ(cs.value_day, 1);
        typed(env, '1', "9990000\n");  // stored as the date it stands for
        EXPECT_EQ(cs.value_year, 1998);
        EXPECT_EQ(cs.value_month, 12);
        EXPECT_EQ(cs.value_day, 31);
        typed(env, '1', "9990230\n");  // refused: the value date stays
        EXPECT_EQ(cs.value_month, 12);
    }
    // The expiry row and the bond panel leave the value date alone.
    for (int item : {3, 4}) {
        TestEnv env;
        cs.field_item = item;
        cs.side_panel = item == 4 ? side_panel_term : side_panel_bond;
        cs.value_year = 1999;
        cs.value_month = 5;
        cs.value_day = 11;
        typed(env, '1', "9990601\n");
        EXPECT_EQ(cs.value_month, 5) << item;
        EXPECT_EQ(cs.value_day, 11) << item;
    }
}

}  // namespace
