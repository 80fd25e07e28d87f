#include "engine/money/amounts.h"

#include <cmath>

double trading_fee(const FeeTable& table, double amount)
{
    const int rows = table.tier_count;
    for (int i = 0; i < rows && i < FeeTable::capacity; ++i) {
        const FeeTier& tier = table.tiers[i];
        if (tier.threshold < amount) {
            const double fee = tier.rate * amount + tier.fixed;
            return fee < 0.0 ? 0.0 : fee;
        }
    }
    return 0.0;
}

TradeAmounts trade_amounts(const TradeInputs& in, const FeeTable& table)
{
    TradeAmounts out{trade_done, 0.0, 0.0, 0.0, 0.0};
    const double unit = in.unit == 0.0 ? 1.0 : in.unit;
    const double amount = in.price * in.contracts * unit;
    // Written as "not below" so that a value that is not a number fails too.
    // The limit holds either way: a negative price must not give an amount
    // too wide to show.
    if (!(std::fabs(amount) < trade_amount_limit)) {
        out.status = trade_too_large;
        return out;
    }
    out.amount = amount;
    if (table.present == 0) {
        out.status = trade_no_fee_data;
        return out;
    }
    if (amount != 0.0) {
        out.fee = trading_fee(table, amount);
        out.consumption_tax = out.fee * table.CTX;
        out.trading_tax = amount * table.TTX;
    }
    return out;
}

TradeTotals trade_totals(double amount, double fee, double consumption_tax, double trading_tax)
{
    return TradeTotals{amount + fee + consumption_tax + trading_tax, amount - fee - consumption_tax - trading_tax};
}
