#include "frame/texts.h"

// Placeholder until this routine group is written.
void build_menu_texts() {}
void build_labels(int /*dsp*/) {}
void draw_title_line() {}
void draw_key_bar(int /*row*/) {}
void draw_help_line(int /*mode*/) {}
void draw_option_header() {}
const char* key_bar_label(int /*slot*/) { return ""; }
