#include "dates/holidays.h"

// Placeholder until this routine group is written.
int load_holiday_list(const char* /*name*/) { return 0; }
int is_holiday(int /*year*/, int /*month*/, int /*day*/) { return 0; }
int second_monday(int /*year*/, int /*month*/) { return 0; }
