// The amount and fee calculator panel.
#pragma once

double trading_fee(double amount);
void compute_amounts();
void show_amounts();
void draw_amount_screen();
