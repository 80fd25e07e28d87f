// Turns one option column into prices and Greeks for both columns.
#pragma once

// Calculates column col (0 Main, 1 Sub); side (0 call, 1 put) picks which
// premium goes back into the column.  The engine prices the side in
// cs.put_selected.  On success the results become cs.last_calculation (the
// call's shown in column 0, the put's in column 1), "Done " is shown and
// the result rows are redrawn; on
// failure the status line shows "[(Main) Could not calculate ! ]" (or Sub)
// and the old results stay.
void calculate_option(int col, int side);
// The forward (or the spot) price not typed, and the basis between the two,
// from the working values; called by calculate_option.
void derive_forward_and_basis(int col);
// Loads column col into the working values and derives its forward (or
// spot) and basis, without pricing: so that spot_price and forward_price
// belong to that column.
void prepare_option_column(int col);
// The column the working values were last loaded from.
int last_prepared_column();
// Records that column col's underlying was just set on the basis in use:
// on the forward basis it now holds a forward, on the spot basis a spot.
void note_underlying_basis(int col);
// The spot price of column col as the save writes it: its underlying,
// except on the forward basis for a column whose underlying was made a
// forward, which gives the spot the driver derives from it.  Leaves the
// state as it was.
double column_spot_price(int col);
// Redraws the rows a calculation changes (rows 8 to 13, the term panel's
// price rows and the Greeks).
void show_calc_results();
// Time to expiry in years of the working term from the value date; brings
// the expiry date up to the value date plus cs.calc_term_days first.
double option_years_to_expiry();
