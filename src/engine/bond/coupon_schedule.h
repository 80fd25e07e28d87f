// Semi-annual coupon dates of a Japanese bond, on serial day numbers.
// Coupons fall on the maturity's day of the month, in the maturity month
// and six months away from it; no list of coupon dates is built.
#pragma once

// The last coupon date on or before the settlement date (the settlement
// date itself when it is a coupon date).  The coupon day is the maturity's
// day of the month even in a shorter month (day 31 of June is 1 July).
double last_coupon_date(double settlement, double maturity);
// Whole years to maturity plus the broken part in days over 365.
double years_to_maturity(double settlement, double maturity);
// Coupon payments counted for the yield: whole years times frequency, plus
// one when the maturity's anniversary in the settlement year is at least
// 365 / frequency days ahead.  May be 0 or less for a short or past bond.
int coupon_count(double settlement, double maturity, int frequency);
