#include "dates/date_entry.h"

// Placeholder until this routine group is written.
double enter_date(int /*first_key*/, double /*old_value*/) { return 0.0; }
