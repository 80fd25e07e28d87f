// The one shared record of the run.  Every screen, calculator and file
// routine reads and writes `cs` directly; nothing else is shared.
#pragma once

#include <cstdint>
#include <string>

#include "dates/date_arith.h"
#include "dates/holidays.h"
#include "money/fee_table.h"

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
    item_price = 8,       // results from here on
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

struct CalculationState {
    // --- Settings (persisted under their file keys) ---
    double YRS;  // day-count basis, days per year (360 or 365)
    double UPD;  // kept and written back only
    int DSP;     // option market: 0 stock index (Japanese labels), 1 stock index, 2 JGB, 3 currency
    int ITR;     // binomial step count
    int COL;     // colour scheme: non-zero black on white, 0 white on black
    int ACT;     // forward derivation: 0 continuous, 1 simple /360, 2 simple /365
    int TIM;     // status clock on (non-zero)
    int CAL;     // calendar choice (month calendar / three-month view when 1)
    int DSP_read;        // DSP as the settings file gave it, before its English twin
    int market_changed;  // the user changed DSP in this run

    // --- Option columns: 0 Main/Call, 1 Sub/Put; items as OptionItem ---
    double option_param[2][20];

    // --- Side-panel rows ---
    // Term / basis panel: 0 BRP barrier (strike copy), 1 FWP future/forward,
    // 2 BSP basis, 3 STD start date, 4 EXD expiry date (serials),
    // 5 iteration count (restored from ITR), 6 binomial premium.
    double extra_rows[7];
    // Bond panel: 0 BYD price per 100, 1 BPC simple yield %, 2 CPR coupon %,
    // 3 EPD settlement date, 4 PMD maturity date (serials),
    // 5 last coupon date (serial), 6 accrued interest after tax per 100.
    double bond_rows[7];
    // Money-market table MM0..MMA: read and written back, shown nowhere.
    double mm_table[11][2];
    // Amount / fee calculator rows (see the amount calculator).
    double amount_values[11];

    // --- Dates ---
    int today_year, today_month, today_day, today_weekday;  // weekday 0 = Sunday
    int value_year, value_month, value_day;     // start (spot) date
    int expiry_year, expiry_month, expiry_day;  // value date + calc_term_days

    // --- Working values of the option calculation ---
    double calc_strike;        // K
    double calc_underlying;    // S, or F on the forward basis
    double calc_rate_dom;      // r, fraction
    double calc_rate_for;      // q, fraction
    double calc_rate_dom_pct;  // r in percent, driver's working copy
    double calc_rate_for_pct;  // q in percent, driver's working copy
    double calc_carry;         // b = r - q
    double calc_years;         // T in years
    double calc_vol;           // sigma, fraction
    double calc_vol_pct;       // sigma in percent
    double calc_term_days;     // term in days
    double calc_premium;       // premium of the selected side (or the target)
    int calc_loaded_column;    // option column last loaded into these working values
    double spot_price;
    double forward_price;
    // Analysis values of the last closed-form run.
    double calc_rbs, calc_d1, calc_d2, calc_pdf;
    // Closed-form results.
    double price_call, price_put;
    double delta_call_pct, delta_put_pct;  // delta x 100
    double gamma_value;                    // same for call and put
    double vega_value;                     // per 1.00 of volatility
    double theta_call, theta_put;          // per year
    double theta_call_day, theta_put_day;  // per year / YRS
    double rho_dom_call, rho_dom_put, rho_for_call, rho_for_put;
    double lambda_call, lambda_put, omega_call, omega_put;
    // Binomial results.
    double binomial_call, binomial_put, binomial_delta_call, binomial_delta_put;
    // Convergence bound shared by the implied-volatility and bond-yield solvers.
    double solver_tolerance;

    // --- Tables loaded from files ---
    HolidayTable holidays;
    // Fee and tax table (VSMGN.TBL).
    double CNT;  // contract unit
    double NKK, TPX, MGN;  // kept, unused
    double CTX;  // consumption-tax rate on the fee
    double TTX;  // trading-tax rate on the amount
    double ITX;  // withholding tax on interest (bond calculator)
    FeeTier fee_tiers[FeeTable::capacity];
    int16_t fee_tier_count;
    int16_t fee_table_present;  // 1 when the first row has a non-zero field

    // --- Platform (fixed after detection) ---
    int hp_palmtop;   // 0 not a palmtop; 1 model byte 0; 2 model byte 2
    int nec_machine;  // 1 on an NEC PC-9801
    int english_dos;  // 1 on English DOS/V (empty DBCS table)
    char platform_label[31];
    unsigned char box_chars[11];  // 0 vertical .. 10 bottom-right, see screen.h
    int key_bar_columns[13];
    std::string settings_file_name;

    // --- Screen and navigation ---
    int field_column;  // 0 Main/Call, 1 Sub/Put, 2 side panel
    int field_item;    // item within the column; the menu item on the menu
    int cursor_x, cursor_y;
    int help_mode;     // help line mode shown on row 14 (0 off)
    int from_main_menu;
    int option_screen_active;
    int extra_fields_active;
    int bond_screen_active;
    int amount_screen_active;
    int calc_column;    // column being calculated
    int results_column; // column whose inputs the result rows belong to
    int put_selected;   // 0 call side, 1 put side
    int forward_basis;  // 0 underlying is spot, 1 forward
    char basis_label[7];  // "BS=SPT" or "BS=FWD"
    int value_changed;
    int binomial_pending;

    // --- Text tables (code-page bytes; one byte per screen column) ---
    std::string menu_texts[11];          // 30 characters each
    std::string option_labels[20];       // 15
    std::string option_extra_labels[7];  // 18
    std::string bond_labels[7];          // 18
    std::string amount_labels[11];       // 16

    // --- Field formats: decimals by row, negative for a date row ---
    int option_decimals[20];
    int extra_decimals[7];
    int bond_decimals[7];
    int amount_decimals[11];
    int tenor_months[11];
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
