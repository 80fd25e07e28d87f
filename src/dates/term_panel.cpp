#include "dates/term_panel.h"

// Placeholder until this routine group is written.
void draw_term_panel() {}
void refresh_term_panel() {}
void draw_date_box() {}
