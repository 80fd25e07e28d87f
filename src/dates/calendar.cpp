#include "dates/calendar.h"

// Placeholder until this routine group is written.
void draw_month_panel(double /*serial*/, int /*slot*/, int /*month_view*/) {}
void draw_calendar(int /*mode*/) {}
void run_calendar_screen() {}
