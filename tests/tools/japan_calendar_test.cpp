#include <gtest/gtest.h>

#include <string>

#include "holidays/japan_calendar.h"

namespace {

struct KnownDay {
    int year;
    int month;
    int day;
    int closed;  // 1 the market is closed by law or by the exchange
};

// Published holidays and business days, chosen where the law changed or a
// rule shows: Happy Mondays from 2000 and 2003, the substitute rule of 2007,
// the citizens' holiday, the one-off days, 2019 and the Olympic years.
TEST(JapanCalendar, AgreesWithPublishedHolidaysAndBusinessDays)
{
    const KnownDay days[] = {
        {1980, 1, 15, 1},   // Coming of Age Day on the 15th before 2000
        {1987, 5, 4, 1},    // Constitution Day on a Sunday: substitute
        {1988, 5, 4, 1},    // first citizens' holiday
        {1989, 2, 24, 1},   // state funeral
        {1989, 4, 28, 0},
        {1990, 11, 12, 1},  // enthronement ceremony
        {1993, 6, 9, 1},    // Crown Prince's wedding
        {1995, 1, 16, 1},   // substitute for Sunday 15 January
        {1997, 7, 21, 1},   // Marine Day on a Sunday: substitute
        {1999, 1, 11, 0},   // a second Monday of January before 2000
        {1999, 10, 11, 1},  // substitute for Sunday 10 October
        {2000, 1, 10, 1},   // second Monday of January from 2000
        {2000, 1, 17, 0},
        {2000, 10, 9, 1},
        {2000, 10, 10, 0},
        {2001, 9, 24, 1},   // substitute for the equinox on Sunday 23 September
        {2002, 9, 16, 1},   // substitute for Respect for the Aged Day on Sunday 15th
        {2003, 5, 6, 0},    // before 2007 no substitute for 4 May on a Sunday
        {2003, 7, 21, 1},   // third Monday of July from 2003
        {2003, 9, 15, 1},
        {2006, 5, 4, 1},
        {2008, 5, 6, 1},    // from 2007: Greenery Day on Sunday 4 May moves to the 6th
        {2009, 5, 6, 1},    // 3 May a Sunday, 4 and 5 May holidays: the 6th
        {2009, 9, 22, 1},   // citizens' holiday between two holidays
        {2014, 5, 6, 1},
        {2015, 9, 22, 1},
        {2015, 8, 11, 0},   // no Mountain Day before 2016
        {2016, 8, 11, 1},
        {2018, 12, 24, 1},  // Emperor's Birthday on Sunday 23 December
        {2019, 4, 30, 1},   // between Showa Day and Accession Day
        {2019, 5, 1, 1},
        {2019, 5, 2, 1},
        {2019, 5, 6, 1},
        {2019, 8, 12, 1},
        {2019, 10, 14, 1},
        {2019, 10, 22, 1},
        {2019, 11, 4, 1},
        {2019, 12, 23, 0},  // no Emperor's Birthday in 2019
        {2020, 2, 24, 1},   // Emperor's Birthday on Sunday 23 February
        {2020, 5, 6, 1},
        {2020, 7, 20, 0},   // Olympic year: Marine Day moved to 23 July
        {2020, 7, 23, 1},
        {2020, 7, 24, 1},
        {2020, 8, 10, 1},
        {2020, 8, 11, 0},
        {2020, 10, 12, 0},  // Sports Day moved to 24 July
        {2021, 7, 19, 0},
        {2021, 7, 22, 1},
        {2021, 7, 23, 1},
        {2021, 8, 9, 1},    // Mountain Day on Sunday 8 August: substitute
        {2021, 8, 11, 0},
        {2021, 10, 11, 0},
        {2022, 10, 10, 1},
        {2023, 1, 2, 1},
        {2023, 1, 4, 0},
        {2024, 2, 12, 1},
        {2024, 9, 23, 1},
        {2025, 5, 6, 1},
        {2025, 12, 31, 1},  // the exchange's year-end closure
        {2026, 1, 2, 1},    // and New Year closure
        {2026, 5, 6, 1},    // 3 May a Sunday: the substitute goes past 4 and 5 May
        {2026, 9, 21, 1},
        {2026, 9, 22, 1},   // citizens' holiday
        {2026, 9, 23, 1},
        {2026, 12, 30, 0},
        {2027, 1, 4, 0},
        {2027, 3, 22, 1},   // the equinox on Sunday 21 March: substitute
    };
    for (const KnownDay& d : days)
        EXPECT_EQ(japan_market_closed(d.year, d.month, d.day), d.closed)
            << d.year << "-" << d.month << "-" << d.day;
}

struct NamedDay {
    int year;
    int month;
    int day;
    const char* name;  // nullptr: a business or plain weekend day
};

TEST(JapanCalendar, NamesEachDayAfterTheLawOfItsYear)
{
    const NamedDay days[] = {
        {1988, 4, 29, "Emperor's Birthday"},
        {1990, 4, 29, "Greenery Day"},
        {2007, 4, 29, "Showa Day"},
        {2007, 5, 4, "Greenery Day"},
        {2019, 10, 14, "Health and Sports Day"},
        {2022, 10, 10, "Sports Day"},
        {2026, 5, 6, "Substitute Holiday"},
        {2026, 9, 22, "Citizens' Holiday"},
        {2026, 1, 3, "New Year Market Holiday"},
        {2026, 12, 31, "Year-End Market Holiday"},
        {2026, 12, 26, nullptr},
        {2026, 12, 28, nullptr},
    };
    for (const NamedDay& d : days) {
        const char* name = japan_day_name(d.year, d.month, d.day);
        EXPECT_EQ(std::string(name != nullptr ? name : "(none)"),
                  std::string(d.name != nullptr ? d.name : "(none)"))
            << d.year << "-" << d.month << "-" << d.day;
    }
}

TEST(JapanCalendar, EquinoxesMatchThePublishedDays)
{
    const int vernal[][2] = {{1980, 20}, {1995, 21}, {2011, 21}, {2012, 20}, {2019, 21},
                             {2020, 20}, {2023, 21}, {2026, 20}, {2027, 21}};
    for (const auto& v : vernal) EXPECT_EQ(vernal_equinox_day(v[0]), v[1]) << v[0];
    const int autumnal[][2] = {{1980, 23}, {2012, 22}, {2016, 22}, {2019, 23},
                               {2020, 22}, {2024, 22}, {2025, 23}, {2026, 23}};
    for (const auto& a : autumnal) EXPECT_EQ(autumnal_equinox_day(a[0]), a[1]) << a[0];
}

TEST(JapanCalendar, KnowsOnlyRealDatesOfItsYears)
{
    EXPECT_EQ(japan_year_supported(1979), 0);
    EXPECT_EQ(japan_year_supported(2100), 0);
    EXPECT_EQ(japan_market_closed(1979, 1, 1), 0);
    EXPECT_EQ(japan_market_closed(2026, 2, 29), 0);
    EXPECT_EQ(japan_market_closed(2026, 13, 1), 0);
    EXPECT_EQ(japan_market_closed(2026, 5, 0), 0);
    EXPECT_EQ(japan_day_name(2100, 1, 1), nullptr);
    EXPECT_EQ(japan_market_closed(2028, 2, 29), 0);  // a Tuesday of a leap year
}

}  // namespace
