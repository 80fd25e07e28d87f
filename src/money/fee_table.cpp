#include "money/fee_table.h"

// Placeholder until this routine group is written.
int load_fee_table(const char* /*name*/) { return 0; }
