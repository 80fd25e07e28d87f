// The fixed screen vocabulary and the shared pieces of screen layout: title
// line, key bar, help line and the option-screen frame.
#pragma once

#include "state/calculation_state.h"

// Fills cs.menu_texts.
void build_menu_texts();
// Fills cs.option_labels, option_extra_labels, bond_labels and amount_labels
// for the option market dsp (and cs.forward_basis, cs.hp_palmtop).
void build_labels(int dsp);
// Row 1: market title, "   Financial Calculator   " and the version field.
void draw_title_line();
// The function-key bar on the given row (callers pass 24, never on a palmtop).
void draw_key_bar(int row);
// The help line on row 14 in the given mode (help_off redraws the frame
// edges; the modes are the record's HelpMode).
void draw_help_line(HelpMode mode);
// Title line, option-screen frame and headers (contents come from the workbench).
void draw_option_header();
// Row 2 of the option table: the basis label and the two column headers
// (columns 1 to 47), in the attribute in force.
void draw_option_columns_header();
// The option basis shown in the table's corner: "BS=FWD" while
// forward_basis is 1, else "BS=SPT".
const char* basis_label();
// Row 2 of the term / basis panel: "[ Term/Basis Calc /360 ]" with YRS
// (columns 48 to 80), in the attribute in force.
void draw_term_panel_title();
// Key-bar label of function key slot n (1 to 12), five characters.
const char* key_bar_label(int slot);
