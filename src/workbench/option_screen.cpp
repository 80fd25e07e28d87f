#include "workbench/option_screen.h"

// Placeholder until this routine group is written.
void option_screen() {}
