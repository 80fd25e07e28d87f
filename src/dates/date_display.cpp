#include "dates/date_display.h"

// Placeholder until this routine group is written.
void print_date(double /*serial*/, int /*style*/) {}
