// Contract amount, trading fee and taxes of a trade by the fee table.
// Pure functions of the value types: no screen, no shared state.
#pragma once

#include "engine/money/fee_table.h"

// The contract amount must stay below this (in magnitude).
constexpr double trade_amount_limit = 999999999999.0;

// Fee of the first schedule row, in table order, whose threshold is below
// the amount: rate x amount + fixed amount, never below 0; 0 when no row
// qualifies.
double trading_fee(const FeeTable& table, double amount);

struct TradeInputs {
    double price;
    double contracts;
    double unit;  // contract unit; 0 counts as 1
};

enum TradeStatus {
    trade_done = 0,
    trade_too_large = 1,     // the amount is not below the limit (or no number)
    trade_no_fee_data = 2,   // the table is not present: amount only
};

struct TradeAmounts {
    int status;              // TradeStatus
    double amount;           // price x contracts x unit; 0 when too large
    double fee;              // trading fee (trade_done only, else 0)
    double consumption_tax;  // fee x CTX
    double trading_tax;      // amount x TTX
};

// The amount, then with fee data the fee and both taxes (all 0 for an
// amount of 0).
TradeAmounts trade_amounts(const TradeInputs& in, const FeeTable& table);

struct TradeTotals {
    double purchase;  // amount + fee + taxes
    double sale;      // amount - fee - taxes
};

TradeTotals trade_totals(double amount, double fee, double consumption_tax, double trading_tax);
