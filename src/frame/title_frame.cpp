#include "frame/title_frame.h"

// Placeholder until this routine group is written.
void draw_title_frame(int /*mode*/) {}
void set_option_table_drawer(OptionTableDrawer /*drawer*/) {}
