// Semi-annual coupon dates of a Japanese bond, on serial day numbers.
#pragma once

double last_coupon_date(double settlement, double maturity);
double years_to_maturity(double settlement, double maturity);
int coupon_count(double settlement, double maturity, int frequency);
