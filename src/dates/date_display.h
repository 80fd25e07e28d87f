// The one routine that shows a date, in the program's seven styles.
#pragma once

void print_date(double serial, int style);
