/*
 * Turns the field values of a command line or a book row into calculator answers, and keeps the
 * table and help text that describe the commands. An entry of commands() ties a command's fields
 * to a results function, which lists the output columns for the run, and to a compute function,
 * which fills an engine query, calls the engine and stores the answer in a row. Fields and columns
 * are matched by position alone, so enum, table and compute function have to change together.
 * profile and grid have no compute function and supply one that runs the whole command. The engine
 * keeps the fee table behind its calc_ functions, so need_fees comes before any use of it.
 */
#include "calc_commands.h"

#include "calc_profile.h"

namespace calc {

namespace {

// ---- option

enum OptionField {
    // Each enumerator is an index into both run.flags and the `v` array of compute_option, and has
    // to equal the field's place in the "option" entry of commands(). For example o_vol is 5 and
    // "vol" is the sixth field there. A field inserted in one list alone shifts every later value
    // onto the wrong name.
    o_strike, o_underlying, o_domestic, o_foreign, o_days, o_vol, o_premium, o_put, o_forward,
    o_year, o_act, o_start, o_american, o_steps, o_exact, o_holidays,
};

// Column numbers of the row, in the order option_results lists its entries: r_call is 0, r_vol 23,
// r_expiry 24 and the American values 25 to 28. The "method" column has no enumerator because its
// place varies: 25 without the American columns, 29 with them.
enum OptionResult {
    r_call, r_put, r_call_delta, r_put_delta, r_gamma, r_vega, r_call_theta, r_put_theta,
    r_call_theta_day, r_put_theta_day, r_call_rho, r_put_rho, r_call_rho_foreign, r_put_rho_foreign,
    r_call_lambda, r_put_lambda, r_call_omega, r_put_omega, r_forward, r_spot, r_basis, r_d1, r_d2,
    r_vol, r_expiry, r_american_call, r_american_put, r_american_call_delta, r_american_put_delta,
};

// With exact mode asked for (by the flag or a book column) the last result
// names the methods of each row.
bool exact_asked(const Run& run)
{
    // A toggle counts as on when it was given and its number is not 0, so a value of 0 is the same
    // as leaving it out. A book with the column gets the method result even if no row turns exact
    // on.
    const FieldValue& exact = run.flags[o_exact];
    return (exact.given && exact.number != 0.0) || run.exact_column;
}

// The list depends on the run and not on a single row, so all rows of a book share one set of
// columns. A row that does not ask for the American values still has their four columns, which
// compute_option then leaves unset.
std::vector<ResultEntry> option_results(const Run& run)
{
    // The order is that of OptionResult up to r_expiry. The `true` on "expiry" marks a date, which
    // is stored with set_date and not with set.
    std::vector<ResultEntry> entries = {
        {"call_premium", general(4)},   {"put_premium", general(4)},
        {"call_delta", general(4)},     {"put_delta", general(4)},
        {"gamma", general(4)},          {"vega", general(4)},
        {"call_theta", general(4)},     {"put_theta", general(4)},
        {"call_theta_day", general(4)}, {"put_theta_day", general(4)},
        {"call_rho", general(4)},       {"put_rho", general(4)},
        {"call_rho_foreign", general(4)}, {"put_rho_foreign", general(4)},
        {"call_lambda", general(4)},    {"put_lambda", general(4)},
        {"call_omega", general(4)},     {"put_omega", general(4)},
        {"forward_price", grouped(4)},  {"spot_price", grouped(4)},
        {"basis", grouped(4)},          {"d1", rounded(6)},
        {"d2", rounded(6)},             {"implied_vol", general(2)},
        {"expiry", grouped(0), true},
    };
    const FieldValue& american = run.flags[o_american];
    // Has to admit every case in which compute_option can see american turned on: by the flag, or
    // by a column of the book. Otherwise there would be no columns for the values.
    if ((american.given && american.number != 0.0) || run.american_column) {
        entries.push_back({"american_call", grouped(2)});
        entries.push_back({"american_put", grouped(2)});
        entries.push_back({"american_call_delta", grouped(4)});
        entries.push_back({"american_put_delta", grouped(4)});
    }
    // Has to stay after the American entries, since compute_option finds this column as the last
    // one of the row.
    if (exact_asked(run)) {
        ResultEntry method{"method", grouped(0)};
        method.method = true;
        entries.push_back(method);
    }
    return entries;
}

// Where a setting of the calculation came from: its flag (or book column),
// the key of the settings file that gave it, or the built-in value.
SettingUsed setting_used(const char* name, double value, bool given, const char* flag, const char* key)
{
    // The order of the tests is the precedence: a value given for this calculation hides the
    // settings file, and the file hides the built-in value. The final member is true just for a
    // name that is a settings file key.
    if (given) return {name, value, flag, false};
    if (key != nullptr) return {name, value, key, true};
    return {name, value, "default", false};
}

// Prices one row. Input that contradicts itself is reported through bad() with the field's name,
// before the engine is called; a calculation that fails goes through failed() with the engine's
// words. In both cases the function returns with no result stored in the row.
void compute_option(Run& run, const FieldValue* v, ResultRow& row, RowReport& report)
{
    const bool has_vol = v[o_vol].given;
    const bool has_premium = v[o_premium].given;
    // Exactly one of the two may be given. The engine query has no flag for which one it is and
    // reads a vol of 0 as "solve from the premium", so both at once would silently drop the
    // premium.
    if (has_vol && has_premium) return bad(report, "premium", "give vol or premium, not both");
    if (!has_vol && !has_premium) return bad(report, "vol", "missing (give vol or premium)");

    // Strike, underlying, both rates and days are read without looking at `given`, because the
    // table entry lists them as required inputs. The optional fields below each need that test.
    OptionQuery q;
    q.strike = v[o_strike].number;
    q.underlying = v[o_underlying].number;
    q.domestic = v[o_domestic].number;
    q.foreign = v[o_foreign].number;
    q.days = v[o_days].number;
    // The 0 is a signal and not a volatility: with it the engine finds the volatility from
    // q.premium, and a.vol then carries the solved value into the implied_vol column.
    q.vol = has_vol ? v[o_vol].number : 0.0;
    q.premium = has_premium ? v[o_premium].number : 0.0;
    q.put = v[o_put].given && v[o_put].number != 0.0;
    q.forward = v[o_forward].given && v[o_forward].number != 0.0;
    // Year days, act and steps fall back to the run's values, so one book can mix rows with their
    // own day count and rows that follow the settings. With run.year_days at 360, a row giving 365
    // uses 365 and a row leaving it empty uses 360.
    q.year_days = v[o_year].given ? v[o_year].number : run.year_days;
    q.act = v[o_act].given ? static_cast<int>(v[o_act].number) : run.act;
    q.american = v[o_american].given && v[o_american].number != 0.0;
    // Field values are held as doubles, so act and steps are cast to int; the cast drops any
    // fraction.
    q.steps = v[o_steps].given ? static_cast<int>(v[o_steps].number) : run.steps;
    q.exact = v[o_exact].given && v[o_exact].number != 0.0;
    // Replaces the whole list at each call, so run.used describes the latest option computed with
    // this run. It is filled before the engine is called and is therefore there even when the
    // calculation fails.
    run.used = {
        setting_used("year_days", q.year_days, v[o_year].given, "--year", run.year_days_key),
        setting_used("act", q.act, v[o_act].given, "--act", run.act_key),
        setting_used("steps", q.steps, v[o_steps].given, "--steps", run.steps_key),
    };
    // The field is passed whole and not just its date, so that value_date_of can see whether a
    // start was given and supply the default value date if not.
    q.start = value_date_of(run, v[o_start]);

    const OptionAnswer a = calc_option(q);
    if (a.failure != nullptr) return failed(report, std::string("Could not calculate: ") + a.failure);
    // Has to follow OptionResult from r_call to r_vol with no gap, since the loop below uses the
    // array index as the column number. An answer added in the middle needs the same place in the
    // enum and in option_results.
    const double values[] = {a.call,          a.put,           a.call_delta,       a.put_delta,
                             a.gamma,         a.vega,          a.call_theta,       a.put_theta,
                             a.call_theta_day, a.put_theta_day, a.call_rho,        a.put_rho,
                             a.call_rho_foreign, a.put_rho_foreign, a.call_lambda, a.put_lambda,
                             a.call_omega,    a.put_omega,     a.forward,          a.spot,
                             a.basis,         a.d1,            a.d2,               a.vol};
    for (int i = 0; i <= r_vol; ++i) row.set(i, values[i]);
    // The expiry is the one date among the option results, so it stays out of the array of doubles
    // and has its own column after r_vol.
    row.set_date(r_expiry, a.expiry);
    // The engine's American members stay 0 when they were not asked for, so storing them
    // regardless would show a price of 0 in place of no value. The count test keeps the row from
    // being written past its end when the columns are not there.
    if (q.american && row.count > r_american_call) {
        row.set(r_american_call, a.american_call);
        row.set(r_american_put, a.american_put);
        row.set(r_american_call_delta, a.american_call_delta);
        row.set(r_american_put_delta, a.american_put_delta);
    }
    if (exact_asked(run)) {
        // The methods are bits joined with |, one for each fact about this row. A premium with
        // exact and american on gives method_exact | method_solved | method_american; a row with a
        // vol and both toggles off gives 0. That 0 is still stored, because the other rows of the
        // book have the column too.
        const int method = (q.exact ? method_exact : 0) | (v[o_vol].given ? 0 : method_solved) |
                           (q.american ? method_american : 0);
        // Counting from the end finds the column in both layouts: 26 columns put it at 25, and 30
        // columns at 29.
        row.set(row.count - 1, method);
    }
}

// ---- bond

enum BondField { b_settle, b_maturity, b_coupon, b_price, b_yield, b_tax, b_fees };

// compute_bond stores into these by plain number, 0 for simple_yield to 7 for last_coupon, so a
// new entry anywhere but at the end means renumbering there.
std::vector<ResultEntry> bond_results(const Run&)
{
    return {
        {"simple_yield", grouped(5)},
        {"bond_price", shown_price},
        {"accrued_days", rounded(0)},
        {"accrued_interest", rounded(7)},
        {"irr", rounded(5)},
        {"annual_yield", rounded(5)},
        {"current_yield", rounded(5)},
        {"last_coupon", grouped(0), true},
    };
}

// Computes one bond from either its price or its simple yield. Unlike an option, a bond can
// succeed in part: the price may be known while no yield to maturity is found, and the row then
// keeps its other results and is reported as failed as well.
void compute_bond(Run& run, const FieldValue* v, ResultRow& row, RowReport& report)
{
    const bool has_price = v[b_price].given;
    const bool has_yield = v[b_yield].given;
    // The two tests together leave exactly one input. `given` decides and not the number, because
    // a simple yield of 0 is a proper input that could not be told from a missing one by its
    // value.
    if (has_price && has_yield) return bad(report, "yield", "give price or yield, not both");
    if (!has_price && !has_yield) return bad(report, "price", "missing (give price or yield)");
    // A maturity equal to the settlement date gives 0 days and is refused as well, so the engine
    // always gets a term of at least one day.
    if (calc_days_between(v[b_settle].date, v[b_maturity].date) <= 0) {
        return bad(report, "maturity", "a date after the settlement date");
    }
    BondQuery q;
    q.settle = v[b_settle].date;
    q.maturity = v[b_maturity].date;
    q.coupon = v[b_coupon].number;
    // A price of 0 tells the engine to work from the yield. The yield needs no such signal, since
    // the engine looks at it just when the price is 0.
    q.price = has_price ? v[b_price].number : 0.0;
    q.yield = has_yield ? v[b_yield].number : 0.0;
    // A tax of 0 that was given is kept as it is and does not fall back to the table. With --tax
    // the fee table is not asked for at all, so the command does not depend on that file.
    if (v[b_tax].given) {
        q.tax = v[b_tax].number;
    } else {
        // Has to come before the next line: without a fee table in the engine the interest tax
        // reads as 0, and the accrued interest would be worked out with no tax taken off.
        need_fees(run);
        q.tax = calc_fee_table_interest_tax();
    }
    const BondAnswer a = calc_bond(q);
    // `priced` is tested and not `failure`, because a failure can also mean that just the yield to
    // maturity is absent. Here there is no price, so the row gets nothing.
    if (!a.priced) return failed(report, std::string("Could not calculate: ") + a.failure);
    row.set(0, a.simple_yield);
    row.set(1, a.price);
    row.set(2, a.accrued_days);
    row.set(3, a.accrued_interest);
    // Both columns rest on the yield to maturity. When it was not found they stay unset, so that
    // the answer's initial 0 is not shown as a yield of 0 percent.
    if (a.failure == nullptr) {
        row.set(4, a.irr);
        row.set(5, a.annual_yield);
    }
    row.set(6, a.current_yield);
    row.set_date(7, a.last_coupon);
    // Reported last, after the results that did succeed are in the row.
    if (a.failure != nullptr) failed(report, std::string("no yield to maturity: ") + a.failure);
}

// ---- amount

enum AmountField { a_price, a_contracts, a_unit, a_fees };

// Column order for compute_amount, which stores by number. The contract amount is first and is the
// one result that does not need the fee table.
std::vector<ResultEntry> amount_results(const Run&)
{
    return {
        {"amount", grouped(0)},      {"fee", grouped(0)},       {"consumption_tax", grouped(0)},
        {"trading_tax", grouped(0)}, {"buy_total", grouped(0)}, {"sell_total", grouped(0)},
    };
}

// Computes one contract amount with its fee and taxes. What reaches the row depends on the
// failure: nothing when the amount is too large, the amount alone when there is no fee table, and
// otherwise all six values.
void compute_amount(Run& run, const FieldValue* v, ResultRow& row, RowReport& report)
{
    // Asked for even when the unit is given, since the fee and the taxes come from the table as
    // well.
    need_fees(run);
    AmountQuery q;
    q.price = v[a_price].number;
    q.contracts = v[a_contracts].number;
    // A given unit of 0 is passed on and counts as 1 in the engine; it does not bring back the
    // table's unit. Leaving the field out is what selects the table's CNT.
    q.unit = v[a_unit].given ? v[a_unit].number : calc_fee_table_unit();
    const AmountAnswer a = calc_amount(q);
    if (a.failure == AmountFailure::too_large) return failed(report, std::string("Could not calculate: ") + a.words);
    row.set(0, a.amount);
    // Comes after the amount is stored and before the other columns, so that a run without a fee
    // table still shows the amount and does not show fees of 0.
    if (a.failure == AmountFailure::no_fee_table) return failed(report, a.words);
    row.set(1, a.fee);
    row.set(2, a.consumption_tax);
    row.set(3, a.trading_tax);
    row.set(4, a.buy_total);
    row.set(5, a.sell_total);
}

// ---- dates

bool positional_date(Run& run, std::size_t i, CalcDate& date, RowReport& report)
{
    // An argument left out means today. This serves spot and tenors, whose date is optional; days
    // asks for both of its dates.
    if (i >= run.positional.size()) {
        date = calc_today();
        return true;
    }
    if (read_date(run.positional[i], date)) return true;
    bad(report, i == 0 ? "FROM" : "TO", "a calendar date YYYY-MM-DD, from 1980-01-01: " + quoted(run.positional[i]));
    return false;
}

std::vector<ResultEntry> days_results(const Run&)
{
    return {{"from", grouped(0), true}, {"to", grouped(0), true}, {"days", grouped(0)}};
}

// The || stops at the first date that cannot be read, so a line with two bad dates reports FROM
// alone and stores nothing. The order of the dates is not checked here. From 2024-01-31 to
// 2024-03-01 the result is 30: 29 days to the end of February and one more.
void compute_days(Run& run, const FieldValue*, ResultRow& row, RowReport& report)
{
    CalcDate from, to;
    if (!positional_date(run, 0, from, report) || !positional_date(run, 1, to, report)) return;
    row.set_date(0, from);
    row.set_date(1, to);
    row.set(2, calc_days_between(from, to));
}

std::vector<ResultEntry> spot_results(const Run&)
{
    return {{"date", grouped(0), true}, {"spot", grouped(0), true}};
}

// Stores the trade date next to its spot date, so that a run without a DATE also shows which day
// "today" was taken to be.
void compute_spot(Run& run, const FieldValue*, ResultRow& row, RowReport& report)
{
    CalcDate date;
    if (!positional_date(run, 0, date, report)) return;
    row.set_date(0, date);
    row.set_date(1, spot_of(run, date));
}

// The column names of each tenor, date first and then days. The order has to be that of
// calc_tenor_months, because compute_tenors pairs them by index. If calc_tenor_count grows without
// new names here, the added pairs are null pointers.
const char* const tenor_names[calc_tenor_count][2] = {
    {"tenor_1m", "days_1m"},   {"tenor_3m", "days_3m"}, {"tenor_6m", "days_6m"}, {"tenor_9m", "days_9m"},
    {"tenor_12m", "days_12m"}, {"tenor_2y", "days_2y"}, {"tenor_3y", "days_3y"}, {"tenor_4y", "days_4y"},
    {"tenor_5y", "days_5y"},   {"tenor_7y", "days_7y"}, {"tenor_10y", "days_10y"},
};

// Two leading dates and then a pair for each tenor: 2 + 2 * 11 = 24 columns.
std::vector<ResultEntry> tenor_results(const Run&)
{
    std::vector<ResultEntry> entries = {{"date", grouped(0), true}, {"spot", grouped(0), true}};
    for (const auto& names : tenor_names) {
        entries.push_back({names[0], grouped(0), true});
        entries.push_back({names[1], grouped(0)});
    }
    return entries;
}

// Works out the spot date once and measures every tenor from it, both the end date and the day
// count; the trade date is just shown.
void compute_tenors(Run& run, const FieldValue*, ResultRow& row, RowReport& report)
{
    CalcDate date;
    if (!positional_date(run, 0, date, report)) return;
    const CalcDate spot = spot_of(run, date);
    row.set_date(0, date);
    row.set_date(1, spot);
    for (int i = 0; i < calc_tenor_count; ++i) {
        const CalcDate end = calc_tenor_date(spot, calc_tenor_months(i));
        check_reach(run, end);
        // Tenor i fills columns 2 + 2i and 3 + 2i, after the two leading dates. For i = 4, the 12
        // month tenor, these are 10 and 11.
        row.set_date(2 + 2 * i, end);
        row.set(3 + 2 * i, calc_days_between(spot, end));
    }
}

// profile and grid write rows of their own.
std::vector<ResultEntry> no_results(const Run&)
{
    return {};
}

}  // namespace

// ---- the table of commands

const Field settings_field{"settings", FieldKind::file, "FILE",
                           "the day count (YRS), forward rule (ACT) and tree steps\n"
                           "(ITR) from this settings file, read as vaskor reads it\n"
                           "(default: VASKR.DAT here when there is one); the side\n"
                           "files are looked for beside it"};
// A const at namespace scope is private to its source file by default. The extern declaration in
// calc_commands.h, included above, is what lets other files link to this field and to the others
// named there.
const Field no_settings_field{"no-settings", FieldKind::toggle, "",
                              "no settings file: the program's built-in values\n"
                              "(360 days, continuous carry, 50 steps)"};
const Field verbose_field{"verbose", FieldKind::toggle, "",
                          "also the settings used and where each came from"};
const Field csv_field{"csv", FieldKind::toggle, "", "a header line and a row of results in full precision;\n"
                                                  "without the inputs as flags, a book of rows from\n"
                                                  "standard input"};
const Field jobs_field{"jobs", FieldKind::number, "N", "a book's rows on N threads (default: the machine's\n"
                                                      "processors); the same output as on one"};
const Field json_field{"json", FieldKind::toggle, "", "one JSON object, every number in full precision; a\n"
                                                    "book as JSON Lines, one object a row"};
const Field decimals_field{"decimals", FieldKind::steps, "N", "text and CSV numbers rounded to N decimals (0 to 9)"};
const Field screen_digits_field{"screen-digits", FieldKind::toggle, "",
                                "text and CSV numbers with the screen's own digits,\n"
                                "cut where the screen cuts them"};
const Field help_field{"help", FieldKind::toggle, "", "show this help and exit"};

// The one description of each command: its flags, required inputs, results and calculation. The
// order of a command's fields is also the numbering of its field enum and the column order of the
// book header that append_help prints. A null compute function goes with a function that runs the
// whole command, as for profile and grid.
const std::vector<Command>& commands()
{
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid. The field lists of profile and grid are fetched at that moment too.
    static const std::vector<Command> table = {
        {"option",
         "option --strike K --underlying S --domestic R --foreign Q --days D\n"
         "       (--vol V | --premium P [--put]) [--forward] [--year 360|365]\n"
         "       [--act 0|1|2] [--start YYYY-MM-DD] [--american [--steps N]] [--exact]",
         "Prices a European call and put in closed form with their Greeks, as the\n"
         "option screen does; with --premium finds the implied volatility first.\n"
         "Rates and volatility in percent.  Deltas are shown times 100, as on the\n"
         "screen; thetas per year and per day of the day count.",
         {
             {"strike", FieldKind::positive, "K", "strike price"},
             {"underlying", FieldKind::positive, "S", "spot price (the forward with --forward)"},
             {"domestic", FieldKind::number, "R", "domestic interest rate, percent a year"},
             {"foreign", FieldKind::number, "Q", "foreign rate, dividend or coupon yield, percent a year"},
             {"days", FieldKind::days, "D", "term in days from the start date"},
             {"vol", FieldKind::positive, "V", "volatility, percent a year"},
             {"premium", FieldKind::positive, "P", "the call's premium (the put's with --put): implied volatility"},
             {"put", FieldKind::toggle, "", "the premium given is the put's"},
             {"forward", FieldKind::toggle, "", "the underlying is a forward or futures price (Black)"},
             {"year", FieldKind::year_days, "360|365", "days in a year for the term (default: YRS of\n"
                                                                 "the settings file, else 360)"},
             {"act", FieldKind::act, "0|1|2", "forward from spot: 0 continuous carry,\n"
                                              "1 simple carry /360, 2 simple carry /365\n"
                                              "(default: ACT of the settings file, else 0)"},
             {"start", FieldKind::date, "YYYY-MM-DD", "value date (default: today's spot date)"},
             {"american", FieldKind::toggle, "", "also the American call and put on the binomial tree"},
             {"steps", FieldKind::steps, "N", "steps of the tree, 2 to 10000 (default: ITR of\n"
                                                       "the settings file as the screen takes it, else 50)"},
             {"exact", FieldKind::toggle, "", "full precision instead of the screen's methods: the\n"
                                              "normal distribution from erfc, the implied volatility\n"
                                              "by Let's Be Rational, the American values by\n"
                                              "collocation of the exercise boundary (--steps not used);\n"
                                              "the result \"method\" names them"},
             {"holidays", FieldKind::file, "FILE", "holiday list for today's spot date (default VSHDY.LST)"},
         },
         true, 0, 0,
         {"strike", "underlying", "domestic", "foreign", "days"},
         option_results, compute_option},
        {"bond",
         "bond --settle YYYY-MM-DD --maturity YYYY-MM-DD --coupon C\n"
         "     (--price P | --yield Y) [--tax T]",
         "The bond calculator: the price from the simple yield or the simple yield\n"
         "from the price (Japanese simple yield, semi-annual coupons), the accrued\n"
         "interest after the withholding tax, the IRR on a semi-annual basis, its\n"
         "annual equivalent and the current yield.",
         {
             {"settle", FieldKind::date, "YYYY-MM-DD", "settlement date"},
             {"maturity", FieldKind::date, "YYYY-MM-DD", "maturity date"},
             {"coupon", FieldKind::nonnegative, "C", "coupon rate, percent a year"},
             {"price", FieldKind::positive, "P", "price per 100 of face value"},
             {"yield", FieldKind::number, "Y", "simple yield, percent a year"},
             {"tax", FieldKind::fraction, "T", "withholding tax on interest as a fraction, as 0.20315\n"
                                               "(default: ITX of the fee table)"},
             {"fees", FieldKind::file, "FILE", "fee table for the tax (default VSMGN.TBL)"},
         },
         true, 0, 0,
         {"settle", "maturity", "coupon"},
         bond_results, compute_bond},
        {"amount",
         "amount --price P --contracts N [--unit U] [--fees FILE]",
         "The amount and fee calculator: contract amount, trading fee by the tiers\n"
         "of the fee table, consumption tax on the fee, trading tax on the amount,\n"
         "and the totals of a purchase and of a sale.",
         {
             {"price", FieldKind::nonnegative, "P", "price per unit"},
             {"contracts", FieldKind::nonnegative, "N", "number of contracts"},
             {"unit", FieldKind::nonnegative, "U", "units per contract (default: CNT of the fee table;\n"
                                                   "0 counts as 1)"},
             {"fees", FieldKind::file, "FILE", "fee table (default VSMGN.TBL)"},
         },
         true, 0, 0,
         {"price", "contracts"},
         amount_results, compute_amount},
        {"days",
         "days FROM TO",
         "Calendar days from FROM to TO (YYYY-MM-DD), as the term calculator counts.",
         {},
         false, 2, 2, {}, days_results, compute_days},
        {"spot",
         "spot [DATE] [--holidays FILE]",
         "The spot date: the second business day after DATE (default today).",
         {{"holidays", FieldKind::file, "FILE", "holiday list (default VSHDY.LST)"}},
         false, 0, 1, {}, spot_results, compute_spot},
        {"tenors",
         "tenors [DATE] [--holidays FILE]",
         "The money-market and swap tenor dates from the spot date of DATE (default\n"
         "today), 1 month to 10 years, rolled by the end-of-month and modified\n"
         "following rules, with the days from the spot date.",
         {{"holidays", FieldKind::file, "FILE", "holiday list (default VSHDY.LST)"}},
         false, 0, 1, {}, tenor_results, compute_tenors},
        {"profile", profile_synopsis, profile_about, profile_fields(), false, 0, 0, {}, no_results, nullptr,
         run_profile},
        {"grid", grid_synopsis, grid_about, grid_fields(), false, 0, 0, {}, no_results, nullptr, run_grid},
    };
    return table;
}

// Written by hand and not drawn from commands(), so a new command also needs a line here. The exit
// statuses at the end have to agree with the constants in calc_command.h.
const char general_usage[] =
    "Usage: vaskor-calc COMMAND [FLAGS]\n"
    "The calculator's numbers without the screen.\n"
    "\n"
    "Commands:\n"
    "  option   European premiums and Greeks, implied volatility, the American tree\n"
    "  bond     simple yield or price, accrued interest, IRR of a Japanese bond\n"
    "  amount   contract amount, trading fee and taxes by the fee table\n"
    "  days     calendar days between two dates\n"
    "  spot     the spot date of a trade date\n"
    "  tenors   money-market and swap tenor dates\n"
    "  profile  a position of options across the underlying, today and at expiry\n"
    "  grid     a position's P&L over the underlying against volatility or days\n"
    "\n"
    "Output: one \"name value\" line per result with the screen's decimals,\n"
    "rounded (--screen-digits: cut as the screen cuts them); --csv a header and\n"
    "a row, --json one object, both in full precision (--decimals N rounds\n"
    "text and CSV).  option, bond and amount read a book of CSV rows from\n"
    "standard input with --csv or --json (JSON Lines) when their inputs are\n"
    "not given as flags.\n"
    "The day count, forward rule and tree steps come from the settings file\n"
    "as vaskor reads it: VASKR.DAT here, --settings FILE, or --no-settings.\n"
    "\n"
    "  vaskor-calc COMMAND --help   the flags of a command\n"
    "  vaskor-calc --version        the version\n"
    "\n"
    "Exit status: 0 done; 1 a calculation failed or a book row was bad or\n"
    "failed; 2 a bad flag, flag value or CSV header.\n";

// Appends one command's help to `out`: synopsis, description, its own flags, the shared flags that
// apply to it and, for a command that takes a book, the header its rows need.
void append_help(std::string& out, const Command& c)
{
    out += "Usage: vaskor-calc ";
    out += c.synopsis;
    out += "\n";
    out += c.about;
    out += "\n\n";
    // A copy, because the shared flags are added for display and must not end up in the command's
    // own field list.
    std::vector<Field> all = c.fields;
    // days just counts between two dates and lists no settings flags. The string_view makes this a
    // comparison of the text and not of pointers.
    if (c.name != std::string_view("days")) {
        all.push_back(settings_field);
        all.push_back(no_settings_field);
        if (c.run_whole == nullptr) all.push_back(verbose_field);
    }
    // Commands of many rows write a row a point.
    static const Field rows_csv_field{"csv", FieldKind::toggle, "", "a header line and a row a point, every number in\n"
                                                                   "full precision"};
    static const Field rows_json_field{"json", FieldKind::toggle, "", "one JSON object a point (JSON Lines), every\n"
                                                                     "number in full precision"};
    // The flag is the same in both cases; what differs is the wording, since a command with
    // run_whole writes many rows and not a single one.
    all.push_back(c.run_whole != nullptr ? rows_csv_field : csv_field);
    if (c.takes_book) all.push_back(jobs_field);
    all.push_back(c.run_whole != nullptr ? rows_json_field : json_field);
    all.push_back(decimals_field);
    all.push_back(screen_digits_field);
    all.push_back(help_field);
    for (const Field& f : all) {
        std::string left = std::string("  --") + f.name;
        // An empty value name marks a flag that takes no value.
        if (f.value[0] != '\0') left += std::string(" ") + f.value;
        // The help text starts at column 26. "  --strike K" has 12 characters and is padded with
        // 14 spaces; a left part of 26 or more leaves no room for a gap, so its help starts on the
        // next line.
        if (left.size() < 26) left.resize(26, ' ');
        else left += "\n" + std::string(26, ' ');
        std::string help = f.help;
        std::size_t at = 0;
        while ((at = help.find('\n', at)) != std::string::npos) {
            help.insert(at + 1, std::string(26, ' '));
            // Steps over the newline and the 26 spaces just inserted, to where the next line's
            // text begins. A newline at 10 puts the spaces at 11 to 36 and the search goes on from
            // 37.
            at += 27;
        }
        out += left + help + "\n";
    }
    if (c.takes_book) {
        out += "\nA book: with --csv or --json and without the inputs as flags, rows are\n"
               "read from standard input under a header of the flag names without dashes:\n  ";
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            // A file is chosen for the run and not for a row, so it is no column of a book. For
            // amount the header comes out as price,contracts,unit.
            if (c.fields[i].kind == FieldKind::file) continue;
            // The comma goes before a name and depends on the index, not on what was printed, so a
            // file field must not be the first of a command that takes a book; in the table it is
            // the last.
            if (i > 0) out += ",";
            out += c.fields[i].name;
        }
        out += "\nEach row is written back followed by its results.  Flags given with a\n"
               "book are the values of the columns it lacks or leaves empty.\n";
    }
}

}  // namespace calc
