#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/dates/date_arith.h"
#include "engine/dates/holidays.h"

namespace {

struct DayCase {
    int year, month, day;
    int holiday;
};

void expect_days(const HolidayTable& table, const DayCase* cases, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const DayCase& c = cases[i];
        EXPECT_EQ(is_holiday(table, c.year, c.month, c.day), c.holiday)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

// Every-year entries first, dated entries in ascending years, and a few
// lines the reader must take as entries that match nothing.
const char* const fixture =
    "# Market holidays\n"
    "0103\n"
    "0104\n"
    "0505 Children's Day\n"
    "0531\n"
    "1225 Christmas\n"
    "123\n"
    "12a5\n"
    "\n"
    "19980505\n"
    "19991103 Culture Day\n"
    "19980915\n";

TEST(HolidayList, LoadsEveryLineFormInFileOrder)
{
    const HolidayTable table = parse_holiday_list(fixture);
    const HolidayTable& t = table;
    ASSERT_EQ(t.count, 11);
    const int expected[11][3] = {{0, 1, 3},   {0, 1, 4},       {0, 5, 5},     {0, 5, 31},
                                 {0, 12, 25}, {0, 0, 0},       {0, 12, 0},    {0, 12, 0},
                                 {1998, 5, 5}, {1999, 11, 3}, {1998, 9, 15}};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(t.year[i], expected[i][0]) << i;
        EXPECT_EQ(t.month[i], expected[i][1]) << i;
        EXPECT_EQ(t.day[i], expected[i][2]) << i;
    }
}

TEST(HolidayList, DatesAgainstTheFixtureList)
{
    const HolidayTable table = parse_holiday_list(fixture);
    const DayCase cases[] = {
        {1999, 5, 8, 1},   {1999, 5, 9, 1},     // Saturday, Sunday
        {1999, 5, 5, 1},   {1999, 5, 6, 0},     // listed Wednesday, the Thursday after
        {2002, 5, 5, 1},   {2002, 5, 6, 1},     // listed Sunday moves to the Monday
        {2002, 5, 7, 0},
        {1999, 1, 4, 0},                        // Monday 4 January: never moved onto, never listed
        {2000, 1, 4, 1},   {1999, 1, 5, 0},     // 0104 on a Tuesday; no move on a Tuesday
        {1998, 5, 31, 1},  {1998, 6, 1, 0},     // the move stays within the month
        {1999, 12, 25, 1}, {2000, 12, 25, 1},  {2000, 12, 26, 0}, {2001, 12, 25, 1},
        {1999, 12, 1, 0},  {1999, 12, 3, 0},    // "12a5" is December, day 0: no date
        {2000, 1, 10, 1},  {2000, 10, 9, 1},    // second Mondays from 2000
        {1999, 1, 11, 0},  {1999, 10, 11, 0},   // not in 1999
        {2000, 1, 17, 0},  {2000, 10, 2, 0},
        {1998, 5, 5, 1},   {1999, 11, 3, 1},    {2000, 11, 3, 0},
        {1998, 9, 15, 0},                       // listed after a 1999 entry: not seen for 1998
        {0, 0, 0, 0},                           // the empty date, despite the malformed entries
    };
    expect_days(table, cases, std::size(cases));
}

TEST(HolidayList, ScanStopsAtTheFirstEntryOfALaterYear)
{
    const HolidayTable table = parse_holiday_list("19991103\n19980505\n");
    EXPECT_EQ(is_holiday(table, 1998, 5, 5), 0);
    EXPECT_EQ(is_holiday(table, 1999, 11, 3), 1);
}

TEST(HolidayList, EmptyTableLeavesWeekendsAndSecondMondays)
{
    const HolidayTable table = parse_holiday_list("");
    EXPECT_EQ(table.count, 0);
    const DayCase cases[] = {
        {1999, 5, 8, 1}, {1999, 5, 9, 1}, {1999, 5, 5, 0}, {1999, 5, 7, 0},
        {2000, 1, 10, 1}, {2000, 10, 9, 1}, {1999, 1, 11, 0},
    };
    expect_days(table, cases, std::size(cases));
}

TEST(HolidayList, CrLfAndLfReadAlike)
{
    const HolidayTable table = parse_holiday_list("0505 name\r\n\r\n1103\r\n");
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.month[1], 5);  // the blank line repeats 0505
    EXPECT_EQ(table.day[1], 5);
    EXPECT_EQ(table.month[2], 11);
    EXPECT_EQ(table.day[2], 3);
}

TEST(HolidayList, BlankFirstLineMatchesNoDate)
{
    const HolidayTable table = parse_holiday_list(" \t\r\n0505\n");
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.month[0], 0);
    EXPECT_EQ(table.day[0], 0);
    EXPECT_EQ(is_holiday(table, 0, 0, 0), 0);
    EXPECT_EQ(is_holiday(table, 1999, 5, 5), 1);
}

TEST(HolidayList, LongLinesAreReadInPiecesOf79)
{
    // 79 bytes: the date, blanks to fill the piece; then the rest of the line.
    std::string long_line = "0505" + std::string(75, ' ') + "1103 rest of the line";
    // Exactly 79 bytes and then the line end (CR LF): one line only.
    std::string exact = "0915" + std::string(75, 'x') + "\r\n";
    const HolidayTable table = parse_holiday_list(long_line + "\n" + exact + "1225\n");
    ASSERT_EQ(table.count, 4);
    EXPECT_EQ(table.month[1], 11);
    EXPECT_EQ(table.month[2], 0);  // a word of 79 bytes matches nothing
    EXPECT_EQ(table.month[3], 12);
    EXPECT_EQ(is_holiday(table, 1999, 11, 3), 1);
}

TEST(HolidayList, KeepsTheFirst51Entries)
{
    std::string text = "# sixty entries\n";
    char line[16];
    for (int i = 0; i < 60; ++i) {
        std::snprintf(line, sizeof line, "%04d%02d%02d\n", 2001 + i, 5, 1 + i % 28);
        text += line;
    }
    const HolidayTable table = parse_holiday_list(text);
    EXPECT_EQ(table.count, 51);
    EXPECT_EQ(table.year[50], 2051);
    // Entry 51 (2052-05-24, a Friday) is kept out.
    EXPECT_EQ(day_of_week(2052, 5, 24), 5);
    EXPECT_EQ(is_holiday(table, 2052, 5, 24), 0);
    EXPECT_EQ(day_of_week(2051, 5, 23), 2);
    EXPECT_EQ(is_holiday(table, 2051, 5, 23), 1);
}

TEST(HolidayList, MalformedFilesLoadWithoutHarm)
{
    // Binary bytes, NUL bytes, a huge line with no line end, 12-byte words.
    std::string binary;
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
    binary += std::string("199905050000 twelve\n") + '\0' + "0505\n" + std::string(100000, '7');
    const HolidayTable table = parse_holiday_list(binary);
    EXPECT_GE(table.count, 0);
    EXPECT_LE(table.count, 51);
    for (int y = 1998; y <= 2001; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= 31; ++d) {
                int h = is_holiday(table, y, m, d);
                EXPECT_TRUE(h == 0 || h == 1);
            }
        }
    }

    const HolidayTable words = parse_holiday_list("199905050000\n12345\n0505050\n");
    EXPECT_EQ(words.count, 3);
    EXPECT_EQ(is_holiday(words, 1999, 5, 5), 0);
    EXPECT_EQ(is_holiday(words, 1999, 12, 3), 0);
}

TEST(HolidayList, SecondMondayByWeekdayOfTheFirst)
{
    EXPECT_EQ(second_monday(2000, 10), 9);   // the 1st is a Sunday
    EXPECT_EQ(second_monday(1999, 3), 8);    // a Monday
    EXPECT_EQ(second_monday(2000, 1), 10);   // a Saturday
    EXPECT_EQ(second_monday(1999, 6), 14);   // a Tuesday
    for (int m = 1; m <= 12; ++m) {
        int d = second_monday(2026, m);
        EXPECT_EQ(day_of_week(2026, m, d), 1) << m;
        EXPECT_TRUE(d >= 8 && d <= 14) << m;
    }
}

}  // namespace

namespace {

TEST(HolidayListReach, IsTheYearOfTheLastDatedLine)
{
    const struct {
        const char* list;
        int reach;
    } cases[] = {
        {"0101\n0505\n20260720\n20340918 Respect for the Aged Day\n", 2034},
        {"20340918\n0101\n", 2034},                 // the every-year lines after it change nothing
        {"0101\n0505\n1231\n", 0},                 // no dated line: no reach
        {"", 0},
        {"# only a comment\n", 0},
        {"20300101\n20270101\n", 2027},             // the last one in the file, not the latest
        {"20300101\n\n", 2030},                     // a blank line repeats the dated entry
        {"20300101\n123\n12a5\nabcd0101\n", 2030},  // lines that name no date come after it
        {"20300101\n20340001\n", 2030},             // month 0: a line that names no date
        {"19990505\n", 1999},                       // no lower bound: an old list covers the years up to 1999
    };
    for (const auto& c : cases) {
        const HolidayTable table = parse_holiday_list(c.list);
        EXPECT_EQ(holiday_list_reach(table), c.reach) << c.list;
        EXPECT_EQ(beyond_holiday_list(table, c.reach + 1), c.reach > 0) << c.list;
        EXPECT_FALSE(beyond_holiday_list(table, c.reach)) << c.list;
        EXPECT_FALSE(beyond_holiday_list(table, 1980)) << c.list;
    }
}

TEST(HolidayListReach, CountsOnlyTheFirst51Entries)
{
    // Lines past the 51st are not read, so they reach no further.
    std::string list;
    for (int i = 0; i < HolidayTable::capacity; ++i) list += "20300101\n";
    list += "20400101\n";
    const HolidayTable table = parse_holiday_list(list);
    EXPECT_EQ(table.count, HolidayTable::capacity);
    EXPECT_EQ(holiday_list_reach(table), 2030);
}

}  // namespace
