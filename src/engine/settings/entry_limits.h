// The limits of typed values: what the option screen and the bond panel
// accept, and so what the settings file may hold (a value past its limit
// is dropped when the file is read, since no entry could have made it).
#pragma once

// Strike and underlying: below this.
constexpr double price_entry_limit = 100000.0;
// Domestic and foreign rates, percent: below this.
constexpr double rate_entry_limit = 500.0;
// Volatility, percent: below this.
constexpr double vol_entry_limit = 1000.0;
// Bond price, simple yield and coupon rate: at most this.
constexpr double bond_entry_limit = 999.9;
