// Turns one option column into prices and Greeks for both columns.
#pragma once

void calculate_option(int col, int side);
void derive_forward_and_basis(int col);
void show_calc_results();
