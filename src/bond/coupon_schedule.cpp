#include "bond/coupon_schedule.h"

// Placeholder until this routine group is written.
double last_coupon_date(double /*settlement*/, double /*maturity*/) { return 0.0; }
double years_to_maturity(double /*settlement*/, double /*maturity*/) { return 0.0; }
int coupon_count(double /*settlement*/, double /*maturity*/, int /*frequency*/) { return 0; }
