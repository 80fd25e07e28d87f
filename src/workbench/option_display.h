// The option table, the Greeks panel and every value field.
#pragma once

void show_field(int col, int item);
void draw_option_table(int with_analysis);
void relabel_option_table();
void draw_risk_frame();
void show_greeks();
void redraw_palmtop_screen();
void field_up(int first, int span);
void field_down(int first, int span);
void field_switch();
