#include "workbench/option_driver.h"

// Placeholder until this routine group is written.
void calculate_option(int /*col*/, int /*side*/) {}
void derive_forward_and_basis(int /*col*/) {}
void show_calc_results() {}
