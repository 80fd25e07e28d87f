// The term (days) panel: start date, expiry date and the term between them.
#pragma once

void draw_term_panel();
void refresh_term_panel();
void draw_date_box();
