/*
 * Checks the text print_date draws for each style number, on a weekday, a Saturday, a listed
 * holiday and serials that give no date. Most checks go through shown, which draws one date and
 * returns the text. The holiday check fills the table in the shared state cs first and then prints
 * directly.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/dates/date_arith.h"
#include "screen/date_display.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// Fills the holiday table with every-year MMDD entries.
void list_holidays(std::initializer_list<int> mmdd)
{
    // Starting again from zero makes the list replace the entries counted before.
    cs.holidays.count = 0;
    for (int v : mmdd) {
        int i = cs.holidays.count++;
        cs.holidays.year[i] = 0;
        // MMDD splits by hundreds: 1231 gives month 12 and day 31.
        cs.holidays.month[i] = static_cast<int16_t>(v / 100);
        cs.holidays.day[i] = static_cast<int16_t>(v % 100);
    }
}

// Takes the style as a plain int so that numbers outside the style range can be passed too. Each
// call has its own TestEnv, so the text holds this one date only.
std::string shown(double serial, int style)
{
    TestEnv env;
    print_date(serial, static_cast<DateStyle>(style));
    return env.drawn();
}

TEST(DatePrint, EveryStyle)
{
    const double friday = date_to_serial(1999, 5, 7);
    const char* fri[7] = {"1999/05/07 :Fri  ", "1999/05/07 :Fri", "99/05/07 :Fri  ", "99/05/07 :Fri ",
                          "1999/05/07:",       "1999/05/07",      "990507 Fri"};
    for (int style = 0; style < 7; ++style) EXPECT_EQ(shown(friday, style), fri[style]) << style;

    // On a Saturday only styles 0, 2 and 4 change their ending: style 0 fills its last blank with
    // a star, and style 4 swaps the colon for one. The other styles show no mark.
    const double saturday = friday + 1;
    const char* sat[7] = {"1999/05/08 :Sat *", "1999/05/08 :Sat", "99/05/08 :Sat *", "99/05/08 :Sat ",
                          "1999/05/08*",       "1999/05/08",      "990508 Sat"};
    for (int style = 0; style < 7; ++style) EXPECT_EQ(shown(saturday, style), sat[style]) << style;

    // Year 2000 tells the two short years apart: style 2 pads with a space, style 6 with a zero.
    EXPECT_EQ(shown(date_to_serial(2000, 1, 5), 2), " 0/01/05 :Wed  ");
    EXPECT_EQ(shown(date_to_serial(2000, 1, 5), 6), "000105 Wed");
    EXPECT_EQ(shown(friday, 7), "");
    EXPECT_EQ(shown(friday, -1), "");
}

TEST(DatePrint, ZeroIsTheEmptyDate)
{
    EXPECT_EQ(shown(0.0, 0), "   0/00/00 :Wed  ");
    EXPECT_EQ(shown(0.0, 4), "0000/00/00:");
    EXPECT_EQ(shown(0.0, 5), "0000/00/00");
    // A fractional serial shows its whole day; a serial that is no date shows empty.
    EXPECT_EQ(shown(date_to_serial(1999, 5, 7) + 0.5, 4), "1999/05/07:");
    EXPECT_EQ(shown(1e12, 4), "0000/00/00:");
}

TEST(DatePrint, ListedHolidayIsMarked)
{
    TestEnv env;
    // 5 May 1999 is a Wednesday, so the star can come only from this list, not from the weekend.
    list_holidays({505});
    print_date(date_to_serial(1999, 5, 5), date_field);
    print_date(date_to_serial(1999, 5, 5), date_long_marked);
    EXPECT_EQ(env.drawn(), "1999/05/05*1999/05/05 :Wed *");
}

}  // namespace
