// The one shared record of the run.  Every screen, calculator and file
// routine reads and writes `cs` directly; nothing else of the screens lives
// across calls (the platform layer keeps its own, in the platform object).
// Fields are grouped by the part of the program that owns them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dates/date_arith.h"
#include "engine/dates/holidays.h"
#include "engine/money/fee_table.h"
#include "engine/pricing/binomial.h"
#include "engine/pricing/closed_form.h"

// Item numbers of one option column (option_param[column][item]).
enum OptionItem {
    item_strike = 0,      // SKP
    item_underlying = 1,  // SPT: spot, or forward when forward_basis is 1
    item_rate_dom = 2,    // DMR, percent per year
    item_rate_for = 3,    // FNR, percent per year
    item_term = 4,        // TRM, days
    item_vol = 5,         // VLT, percent
    item_premium = 6,     // premium of the column's side
    item_other_price = 7, // the price not typed (forward or spot)
    item_price = 8,       // result rows from here on (shown from last_calculation)
    item_delta = 9,
    item_gamma = 10,
    item_vega = 13,
    item_theta = 14,
    item_theta_day = 15,
    item_rho_dom = 16,
    item_rho_for = 17,
    item_lambda = 18,
    item_omega = 19,
};

// Values kept for each option column: items 0 to 7.  The result items
// have no slot; their rows show the results of the last calculation.
constexpr int option_column_values = item_other_price + 1;

// Rows of the term / basis panel (extra_rows).
enum TermRow {
    term_barrier = 0,      // BRP, a copy of the strike
    term_forward = 1,      // FWP, the future / forward (or the spot on the forward basis)
    term_basis = 2,        // BSP, forward - spot
    term_start_date = 3,   // STD, serial
    term_expiry_date = 4,  // EXD, serial
    term_iterations = 5,   // the tree's step count
    term_binomial = 6,     // the tree's premium
};

// Rows of the bond panel (bond_rows).
enum BondRow {
    bond_price = 0,         // BYD, per 100
    bond_simple_yield = 1,  // BPC, percent
    bond_coupon = 2,        // CPR, percent
    bond_settlement = 3,    // EPD, serial
    bond_maturity = 4,      // PMD, serial
    bond_last_coupon = 5,   // serial
    bond_accrued = 6,       // accrued interest after tax, per 100
};

// Rows of the amount / fee calculator (amount_values).
enum AmountRow {
    amount_price = 0,
    amount_contracts = 1,
    amount_unit = 2,
    amount_contract_amount = 3,
    amount_fee = 4,
    amount_consumption_tax = 5,
    amount_trading_tax = 6,
    amount_total_buy = 8,
    amount_total_sell = 9,
    amount_margin = 10,
};

// What the screen primitives know of the screen they wrote (screen/screen).
struct ScreenTracking {
    int flagging;          // depth of begin_flagged_output calls
    bool flagged[24][80];  // cells written while flagging, until written over
    int flagged_count;     // how many of them are on the screen
};

// The cursor (column 81 after a write into column 80) and the attribute
// in force, as the screen primitives report them (screen/screen).
struct ScreenPlace {
    int column;
    int row;
    std::uint32_t attributes;  // as the grid packs them
};

// A drawing the screens may skip when it is on the screen as it was drawn
// (screen/screen's draw_unless_shown): its inputs, the rows it covers and
// their change counts on the grid it was drawn on.
struct KeptDrawing {
    std::string inputs;     // the bytes of the drawing's inputs
    std::uint32_t rows = 0;  // the rows it covers (bit row-1)
    std::uint32_t grid = 0;  // the grid it was drawn on
    std::uint32_t row_changes[24] = {};
    ScreenPlace after{};     // the cursor and attribute it left
};

// The drawings kept so, by the screen that draws them.
struct KeptDrawings {
    KeptDrawing option_rows[20];  // the option table's value rows, by item (app/workbench/option_display)
    KeptDrawing greek_rows[7];    // the Greeks and analysis rows (app/workbench/option_display)
    KeptDrawing results_header;   // the "[Main/Call]" name of the results (app/workbench/option_driver)
    KeptDrawing results_rule;     // the rule under the typed rows (app/workbench/option_driver)
    KeptDrawing month_pages[3];   // the calendar's month pages (app/screens/calendar)
    KeptDrawing status;           // the status line and its key-bar slots (screen/status_line)
    KeptDrawing clock;            // the status clock (screen/keyboard)
};

// The corner note (screen/corner_note).
struct CornerNote {
    std::string mark;     // shown while a flagged cell is on the screen
    std::string notice;   // shown until the next key
    bool notice_pending;  // a notice waits for the next key
    std::string shown;    // what the note shows now ("" blank)
};

// The modes of the help line on row 14 (cs.help_mode; screen/texts draws it).
enum HelpMode {
    help_off = 0,            // no help: the upper boxes' bottom edges
    help_option_screen = 1,  // the option screen's keys
    help_panel = 2,          // a panel or a screen of its own: the way back
    help_menu = 3,           // the main menu's keys
    help_machine = 9,        // the machine the program takes this one for
};

// The panel on the right of the option table whose rows are the field set
// of column 2 (one at a time).
enum SidePanel {
    side_panel_term = 0,    // term / basis panel: extra_rows
    side_panel_amount = 1,  // amount / fee calculator: amount_values
    side_panel_bond = 2,    // bond calculator: bond_rows
    side_panel_none = 3,    // none opened yet (program load); column 2 reads extra_rows
};

// The profile chart and the scenario grid over the two option columns
// (app/screens/profile_chart, app/screens/scenario_grid): the position the
// columns make and how it is shown.  Kept for the run, not saved.
struct PositionView {
    int leg_sign[2];          // Main's call and Sub's put: +1 bought, -1 sold, 0 left out
    int chart_curve;          // the chart's curve shown (a ChartCurve)
    double chart_half_range;  // half the chart's range, a fraction of the current underlying
    double chart_offset;      // the range's centre off the current underlying, a fraction of it
    int grid_step;            // the grid's steps, an index into its table of steps
    int grid_days;            // 1: the grid's columns are the days to expiry, 0 the volatility
};

// The last option calculation that succeeded (workbench/option_driver).
struct OptionCalculation {
    OptionResults results;  // the engine's results: the call's in Main, the put's in Sub
    int column;             // column whose inputs they belong to: 0 Main, 1 Sub
    int side;               // side the engine priced (put_selected): 0 call, 1 put
};

struct CalculationState {
    // --- Settings: the settings file's values, under its keys (state/settings_file) ---
    double YRS;          // day-count basis, days per year (360 or 365)
    double UPD;          // kept and written back only
    int DSP;             // option market: 0 stock index (Japanese labels), 1 stock index, 2 JGB, 3 currency
    int ITR;             // binomial step count
    int COL;             // colour scheme: non-zero black on white, 0 white on black
    int ACT;             // forward derivation: 0 continuous, 1 simple /360, 2 simple /365
    int TIM;             // status clock on (non-zero)
    int CAL;             // lower panel: 1 month calendars (the three-month view on the menu), 0 the Greeks
    int DSP_read;        // DSP as the settings file gave it, before its English twin
    int market_changed;  // 1 once the user changed DSP in this run (the save writes DSP then)
    double mm_table[11][2];  // money-market table MM0..MMA: read and written back, shown nowhere

    // --- Option columns (the option screen): 0 Main/Call, 1 Sub/Put ---
    double option_param[2][option_column_values];  // inputs 0..6 and the other price 7, by OptionItem

    // --- Panel rows (the side panels and calculators; values by row) ---
    // Term / basis panel: 0 BRP barrier (strike copy), 1 FWP future/forward,
    // 2 BSP basis, 3 STD start date, 4 EXD expiry date (serials),
    // 5 iteration count (restored from ITR), 6 binomial premium.
    double extra_rows[7];
    // Bond panel: 0 BYD price per 100, 1 BPC simple yield %, 2 CPR coupon %,
    // 3 EPD settlement date, 4 PMD maturity date (serials),
    // 5 last coupon date (serial), 6 accrued interest after tax per 100.
    double bond_rows[7];
    // Amount / fee calculator: 0 price, 1 contracts, 2 unit, 3 contract
    // amount, 4 trading fee, 5 consumption tax, 6 trading tax, 8 total on a
    // purchase, 9 total on a sale, 10 margin (money/amount_panel).
    double amount_values[11];

    // --- Dates (dates/value_date; civil dates) ---
    int today_year, today_month, today_day;     // the platform's date at start-up
    int today_weekday;                          // 0 = Sunday
    int value_year, value_month, value_day;     // start (spot) date of the option
    int expiry_year, expiry_month, expiry_day;  // value date + calc_term_days

    // --- Working values of the option calculation (workbench/option_driver) ---
    double calc_strike;      // K
    double calc_underlying;  // S, or F on the forward basis
    double calc_rate_dom;    // r, fraction per year
    double calc_rate_for;    // q, fraction per year
    double calc_carry;       // b = r - q
    double calc_years;       // T in years
    double calc_vol;         // sigma, fraction
    double calc_vol_pct;     // sigma in percent; 0 while the volatility is implied from the premium
    double calc_term_days;   // term in days
    double calc_premium;     // premium of the selected side (or the target)
    int calc_loaded_column;  // option column last loaded into these working values
    double spot_price;       // spot of the loaded column (typed, or derived from the forward)
    double forward_price;    // forward of the loaded column (typed, or derived from the spot)
    // Convergence bound shared by the implied-volatility and bond-yield
    // solvers: the bond calculation leaves its value for the next search.
    double solver_tolerance;

    // --- Results of the option calculation (workbench/option_pricing, option_driver) ---
    // What the engine's last closed-form run left, a refused or failed run
    // included: the analysis rows show it and the next run starts from it.
    OptionResults engine_results;
    // The last calculation that succeeded: the result rows and the Greeks
    // show it, and the result rule names its column.
    OptionCalculation last_calculation;
    BinomialResult tree;  // the last run of the binomial tree (American premiums)

    // --- Tables loaded from the data files (state/side_file_tables) ---
    HolidayTable holidays;  // holiday list (VSHDY.LST)
    FeeTable fees;          // fee and tax table (VSMGN.TBL), as the engine takes it

    // --- Platform: the machine as detected at start-up (app/startup) ---
    int hp_palmtop;                // 0 not a palmtop; 1 model byte 0; 2 model byte 2
    int nec_machine;               // 1 on an NEC PC-9801
    int english_dos;               // 1 on English DOS/V (empty DBCS table)
    char platform_label[31];       // the machine's line of the title
    unsigned char box_chars[11];   // line-drawing bytes, by BoxChar (screen/screen.h)
    int key_bar_columns[13];       // start column of each key-bar slot, 1..12
    std::string settings_file_name;  // as given on the command line (VASKR.DAT)

    // --- Screen state: where the user is and what is on the screen ---
    int field_column;          // 0 Main/Call, 1 Sub/Put, 2 side panel
    int field_item;            // item within the column; the menu item on the menu
    int cursor_x, cursor_y;    // screen position of the current field (1-based)
    HelpMode help_mode;        // help line on row 14
    int from_main_menu;        // 1 while a calculator runs from the menu, 0 on the option screen
    int option_screen_active;  // 1 while the option table is on the screen (its help line)
    SidePanel side_panel;      // the panel whose rows column 2 edits
    int calc_column;           // option column being calculated
    int put_selected;          // 0 call side, 1 put side
    int forward_basis;         // 0 the underlying typed is the spot, 1 the forward
    // Per column: 1 while its underlying holds a forward the program made
    // (V converted it, or it was typed or set from the bond panel on the
    // forward basis); the save writes such a column's derived spot.
    int underlying_forward[2];
    int binomial_pending;      // 1 while the term panel's tree rows wait for a redraw
    ScreenTracking screen;     // the flagged cells as written (screen/screen)
    KeptDrawings kept;         // drawings that need not be drawn again (screen/screen)
    CornerNote corner;         // the corner note's texts (screen/corner_note)
    char number_text[16];      // working text of the number entry field (workbench/number_field)
    PositionView position_view;  // the chart's and the grid's position and view (app/screens)

    // --- Hooks of the run (set by the start-up routine or a test; null until then) ---
    void (*quit_handler)();            // end of input or a quit signal (screen/keyboard): save and end
    void (*exit_function)(int);        // ends the process after quit_handler saved (std::exit)
    void (*option_table_drawer)(int);  // draws the option table into the title frame
    int on_terminal;                   // 1 while the run uses the real terminal (not a platform a test set)

    // --- Texts (screen/texts; code-page bytes, one byte per screen column) ---
    std::string menu_texts[11];          // main menu items, 30 characters each
    std::string option_labels[20];       // option table rows, 15
    std::string option_extra_labels[7];  // term / basis panel rows, 18
    std::string bond_labels[7];          // bond panel rows, 18
    std::string amount_labels[11];       // amount panel rows, 16

    // --- Formats: decimals by row, negative for a date row ---
    int option_decimals[20];  // option table, by OptionItem
    int extra_decimals[7];    // term / basis panel
    int bond_decimals[7];     // bond panel
    int amount_decimals[11];  // amount panel
    int tenor_months[11];     // months of the swap table's tenors
};

extern CalculationState cs;

// Puts every field of `cs` back to its value at program load.
void reset_state();

// Decimals of the four field sets and the swap tenors.
void init_field_formats();
void init_tenor_months();

// Clears items 0 to 6 of both option columns and the working values that
// start at zero before the settings file is read.
void clear_parameters();
