/*
 * Checks how settlement and maturity serials become the last coupon date, the years left and the
 * coupon count of a bond paying twice a year. Coupon dates run backwards from the maturity's day
 * and month in steps of six months, and the last one may be the settlement date itself.
 */
#include <gtest/gtest.h>

#include "engine/bond/coupon_schedule.h"
#include "engine/dates/date_arith.h"

namespace {

struct Ymd {
    int year, month, day;
};

double serial(Ymd d)
{
    return date_to_serial(d.year, d.month, d.day);
}

TEST(CouponSchedule, LastCouponYearsAndCountOfSemiAnnualBonds)
{
    // Years are whole years plus the days from settlement to the first anniversary of maturity,
    // over 365. For 1999-12-31 to 2009-06-30 that is 9 + 182 / 365 = 9.498630, the 182 days ending
    // on 2000-06-30.
    const struct {
        double years;
        Ymd settlement, maturity, last_coupon;
        int count;
    } cases[] = {
        {4.0 + 339.0 / 365.0, {2000, 4, 15}, {2005, 3, 20}, {2000, 3, 20}, 10},
        {4.465753, {2000, 10, 1}, {2005, 3, 20}, {2000, 9, 20}, 10},
        {5.191781, {2000, 1, 10}, {2005, 3, 20}, {1999, 9, 20}, 10},
        {5.695890, {2000, 1, 10}, {2005, 9, 20}, {1999, 9, 20}, 11},
        {10.0, {1999, 6, 20}, {2009, 6, 20}, {1999, 6, 20}, 20},   // on a coupon date
        {9.498630, {1999, 12, 31}, {2009, 6, 30}, {1999, 12, 30}, 20},
        {5.027397, {2000, 3, 10}, {2005, 3, 20}, {1999, 9, 20}, 10},  // maturity month, before the day
        {4.482192, {2000, 9, 25}, {2005, 3, 20}, {2000, 9, 20}, 10},  // other month, after the day
        {5.501370, {2000, 7, 1}, {2005, 12, 31}, {2000, 7, 1}, 11},   // 31 June is 1 July
    };
    for (const auto& c : cases) {
        const double a = serial(c.settlement);
        const double b = serial(c.maturity);
        EXPECT_EQ(last_coupon_date(a, b), serial(c.last_coupon)) << c.settlement.year << "-" << c.settlement.month;
        EXPECT_NEAR(years_to_maturity(a, b), c.years, 0.0000005) << c.settlement.year << "-" << c.settlement.month;
        EXPECT_EQ(coupon_count(a, b, 2), c.count) << c.settlement.year << "-" << c.settlement.month;
    }
}

TEST(CouponSchedule, WholeYearsStayWholeAcrossALeapDay)
{
    // The spans hold 731 and 1461 days, so plain division by 365 would give 2.0027 and 4.0027.
    EXPECT_EQ(years_to_maturity(serial({2003, 4, 15}), serial({2005, 4, 15})), 2.0);
    EXPECT_EQ(years_to_maturity(serial({2004, 2, 20}), serial({2008, 2, 20})), 4.0);
}

TEST(CouponSchedule, ShortAndPastBondsCountNoCoupon)
{
    // Less than half a year before a maturity in the same year, and after it.
    EXPECT_EQ(coupon_count(serial({2005, 1, 10}), serial({2005, 3, 20}), 2), 0);
    // Past maturity the count goes negative; just its sign is fixed here.
    EXPECT_LT(coupon_count(serial({2006, 1, 10}), serial({2005, 3, 20}), 2), 0);
    EXPECT_EQ(years_to_maturity(serial({2005, 3, 20}), serial({2005, 3, 20})), 0.0);
}

}  // namespace
