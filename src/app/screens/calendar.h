// The financial calendar: three month pages with non-business days and
// expiry days.
#pragma once

void draw_month_panel(double serial, int slot, int month_view);
// mode 0 dates view, non-zero three-month view.
void draw_calendar(int mode);
// The calendar as a screen of its own (palmtop).
void run_calendar_screen();
