#include "frame/status_line.h"

// Placeholder until this routine group is written.
void show_calc_status(int /*code*/) {}
