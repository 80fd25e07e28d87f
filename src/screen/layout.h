// Where things are on the 80 x 24 screen: the columns and rows (1-based)
// that the screens share.  The left half holds the option table (or the
// title design, the swap table), the right half the menu or a side panel;
// rows 15 to 23 the Greeks or the calendars, row 24 the key bar.
#pragma once

// --- The whole screen ---
constexpr int screen_left = 1;
constexpr int screen_right = 80;
constexpr int title_row = 1;     // title line (the palmtop's clock at its end)
constexpr int top_row = 2;       // top edges of the table and the right-hand box
constexpr int first_row = 3;     // first row inside the upper boxes: item 0
constexpr int last_row = 13;     // last row inside the upper boxes
constexpr int help_row = 14;     // bottom edges of the upper boxes, and the help line
constexpr int key_bar_row = 24;  // function-key bar (not on a palmtop)
constexpr int title_middle_column = 27;  // "   Financial Calculator   "
constexpr int title_right_column = 53;   // the version
constexpr int corner_note_first_column = 76;  // the corner note (row 1, the palmtop's row 24)

// Row of item (or panel row) item of an upper box: item 0 on row 3.
constexpr int item_row(int item)
{
    return first_row + item;
}

// --- The option table: columns 1 to 47 ---
constexpr int table_left = 1;
constexpr int table_right = 47;
constexpr int table_label_column = 2;  // row labels, 15 columns
constexpr int basis_column = 3;        // "[  BS=SPT  ]" on the top edge
constexpr int main_rule_column = 17;   // the rule before the Main/Call values
constexpr int sub_rule_column = 32;    // the rule before the Sub/Put values
constexpr int main_value_column = 19;  // values of the Main/Call column
constexpr int sub_value_column = 34;   // values of the Sub/Put column
constexpr int result_rule_row = 10;    // the rule between inputs and results

// First column of the values of option column col (0 Main/Call, 1 Sub/Put).
constexpr int value_column(int col)
{
    return col == 1 ? sub_value_column : main_value_column;
}

// --- The right-hand box: the menu or a side panel, columns 48 to 80 ---
constexpr int panel_left = 48;
constexpr int panel_right = 80;
constexpr int panel_label_column = 49;   // row labels of a panel (and of the analysis)
constexpr int panel_value_column = 67;   // values of the term and bond panels
constexpr int amount_value_column = 65;  // the amount panel's wider values
constexpr int iteration_row = 8;         // term panel: the tree's step count
constexpr int binomial_row = 9;          // term panel: the tree's premiums
constexpr int status_row = 10;           // the calculation's status line
constexpr int menu_number_column = 49;   // the menu's item numbers
constexpr int menu_text_column = 50;     // the menu's item texts, where the cursor sits
constexpr int quit_question_column = 58; // "(Q)uit to Dos (y/n) ?]" on the help row

// --- The lower panel: the Greeks and analysis, or the calendars (rows 15 to 23) ---
constexpr int lower_top_row = 15;
constexpr int lower_bottom_row = 23;
constexpr int greek_first_row = 16;        // first Greek / analysis row
constexpr int analysis_value_column = 66;  // values of the analysis rows

// --- The status clock ---
constexpr int clock_column = 54;          // in the key bar
constexpr int palmtop_clock_column = 73;  // on the title row of a palmtop
