#include "calc_command.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc_engine.h"
#include "calc_fields.h"
#include "csv_text.h"
#include "frame/platform/data_files.h"
#include "number_text.h"

namespace {

// ---------------------------------------------------------------- results

struct ResultSpec {
    const char* name;
    ShownAs how;
    bool date = false;
    bool shown_price = false;  // the screens' price: seven decimals below 1000, else none
};

constexpr ShownAs grouped(int decimals)
{
    return ShownAs{ShownAs::grouped, static_cast<unsigned char>(decimals)};
}
constexpr ShownAs general(int decimals)
{
    return ShownAs{ShownAs::general, static_cast<unsigned char>(decimals)};
}
constexpr ShownAs rounded(int decimals)
{
    return ShownAs{ShownAs::rounded, static_cast<unsigned char>(decimals)};
}

constexpr int most_results = 32;

struct ResultRow {
    int count = 0;
    double value[most_results];
    CalcDate date[most_results];
    bool present[most_results];

    void clear(int n)
    {
        count = n;
        for (int i = 0; i < n; ++i) present[i] = false;
    }
    void set(int i, double v)
    {
        value[i] = v;
        present[i] = true;
    }
    void set_date(int i, CalcDate d)
    {
        date[i] = d;
        present[i] = d.year != 0;
    }
};

// The value as shown at p (room for shown_text_limit characters).
char* put_value(char* p, const ResultSpec& spec, const ResultRow& row, int i)
{
    if (spec.date) return put_date(p, row.date[i]);
    if (spec.shown_price) {
        const double v = row.value[i];
        return put_shown(p, v, v < 1000.0 ? rounded(7) : grouped(0));
    }
    return put_shown(p, row.value[i], spec.how);
}

void append_value(std::string& out, const ResultSpec& spec, const ResultRow& row, int i)
{
    char text[shown_text_limit];
    out.append(text, static_cast<std::size_t>(put_value(text, spec, row, i) - text));
}

void append_json_value(std::string& out, const ResultSpec& spec, const ResultRow& row, int i)
{
    if (!row.present[i]) {
        out += "null";
    } else if (spec.date) {
        out.push_back('"');
        append_date(out, row.date[i]);
        out.push_back('"');
    } else {
        append_shortest(out, row.value[i]);
    }
}

enum class Form { lines, csv, json };

void write_single(std::string& out, Form form, const std::vector<ResultSpec>& specs, const ResultRow& row)
{
    const int n = static_cast<int>(specs.size());
    switch (form) {
    case Form::lines:
        for (int i = 0; i < n; ++i) {
            if (!row.present[i]) continue;
            out += specs[i].name;
            out.push_back(' ');
            append_value(out, specs[i], row, i);
            out.push_back('\n');
        }
        break;
    case Form::csv:
        for (int i = 0; i < n; ++i) {
            if (i > 0) out.push_back(',');
            out += specs[i].name;
        }
        out.push_back('\n');
        for (int i = 0; i < n; ++i) {
            if (i > 0) out.push_back(',');
            if (row.present[i]) append_value(out, specs[i], row, i);
        }
        out.push_back('\n');
        break;
    case Form::json:
        out.push_back('{');
        for (int i = 0; i < n; ++i) {
            if (i > 0) out += ", ";
            out.push_back('"');
            out += specs[i].name;
            out += "\": ";
            append_json_value(out, specs[i], row, i);
        }
        out += "}\n";
        break;
    }
}

// ---------------------------------------------------------------- commands

enum class Outcome { done, bad, failed };

// What became of one calculation.
struct RowReport {
    Outcome outcome = Outcome::done;
    std::string field;    // bad: the field at fault
    std::string message;  // bad: what the field should be; failed: why
};

struct Run;

struct Command {
    const char* name;
    const char* synopsis;
    const char* about;
    std::vector<Field> fields;
    bool takes_book;
    int positional_min, positional_max;
    // Fields that must be given (alternatives are checked by compute).
    std::vector<const char*> required;
    // The results for this run (the command may add the tree's).
    std::vector<ResultSpec> (*results)(const Run& run);
    void (*compute)(Run& run, const FieldValue* values, ResultRow& row, RowReport& report);
};

// The state of one run of the command.
struct Run {
    const Command* command = nullptr;
    std::FILE* err = nullptr;
    std::vector<FieldValue> flags;  // by field index
    std::vector<std::string> positional;
    std::string settings;
    // Defaults of the settings file.
    double year_days = 360.0;
    int act = 0;
    int steps = 50;
    bool american_column = false;
    // Side files, read when first needed.
    bool holidays_read = false;
    bool fees_read = false;
    bool side_file_failed = false;
    int reach = 0;
    bool reach_warned = false;
    bool has_today_spot = false;
    CalcDate today_spot;

    int index_of(const char* name) const
    {
        for (std::size_t i = 0; i < command->fields.size(); ++i) {
            if (std::strcmp(command->fields[i].name, name) == 0) return static_cast<int>(i);
        }
        return -1;
    }
    const FieldValue& flag(const char* name) const { return flags[static_cast<std::size_t>(index_of(name))]; }
};

// User text in a message: in double quotes, control bytes as \xHH (so that
// no byte of a book can drive the terminal), cut after 60 bytes.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 60) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out += "\"";
    return out;
}

void say(Run& run, const std::string& text)
{
    std::fprintf(run.err, "vaskor-calc: %s\n", text.c_str());
}

// Reads a side file: the one named by its flag, else the one found beside
// the settings file or in the current folder.  A missing file is said once.
bool read_side(Run& run, const char* flag_name, const char* side_name, const char* what,
               const char* without, std::string& text)
{
    const int flag = run.index_of(flag_name);
    if (flag >= 0 && run.flags[static_cast<std::size_t>(flag)].given) {
        const std::string& path = run.flags[static_cast<std::size_t>(flag)].text;
        if (read_regular_file(path, text)) return true;
        say(run, std::string("cannot read the ") + what + " " + path);
        run.side_file_failed = true;
        return false;
    }
    const std::string path = find_side_file(run.settings, side_name);
    if (!path.empty() && read_regular_file(path, text)) return true;
    say(run, std::string("no ") + what + " " + side_name +
                 (run.settings.find('/') != std::string::npos ? " beside the settings file or" : "") +
                 " in the current folder: " + without);
    return false;
}

void need_holidays(Run& run)
{
    if (run.holidays_read) return;
    run.holidays_read = true;
    std::string text;
    // Without a list the table is empty (text stays empty).
    read_side(run, "holidays", holiday_list_name, "holiday list",
              "only weekends and the second Mondays of January and October count", text);
    calc_use_holiday_text(text);
    run.reach = calc_holiday_reach();
}

void need_fees(Run& run)
{
    if (run.fees_read) return;
    run.fees_read = true;
    std::string text;
    read_side(run, "fees", fee_table_name, "fee table", "no fees, taxes or contract unit", text);
    calc_use_fee_text(text);
}

// A date the business-day rules gave: a warning once a run when the
// holiday list does not reach its year.
void check_reach(Run& run, CalcDate date)
{
    if (run.reach_warned || run.reach == 0 || date.year <= run.reach) return;
    run.reach_warned = true;
    std::string text;
    append_date(text, date);
    say(run, text + " is past the holiday list's reach (" + std::to_string(run.reach) +
                 "): its holidays are not known, only weekends and the fixed Monday rules count");
}

CalcDate spot_of(Run& run, CalcDate trade)
{
    need_holidays(run);
    const CalcDate spot = calc_spot_date(trade);
    check_reach(run, trade);
    check_reach(run, spot);
    return spot;
}

void bad(RowReport& report, const char* field, const std::string& message)
{
    report.outcome = Outcome::bad;
    report.field = field;
    report.message = message;
}

void failed(RowReport& report, const std::string& message)
{
    report.outcome = Outcome::failed;
    report.message = message;
}

// ---- option

enum OptionField {
    o_strike, o_underlying, o_domestic, o_foreign, o_days, o_vol, o_premium, o_put, o_forward,
    o_year, o_act, o_start, o_american, o_steps, o_holidays,
};

enum OptionResult {
    r_call, r_put, r_call_delta, r_put_delta, r_gamma, r_vega, r_call_theta, r_put_theta,
    r_call_theta_day, r_put_theta_day, r_call_rho, r_put_rho, r_call_rho_foreign, r_put_rho_foreign,
    r_call_lambda, r_put_lambda, r_call_omega, r_put_omega, r_forward, r_spot, r_basis, r_d1, r_d2,
    r_vol, r_expiry, r_american_call, r_american_put, r_american_call_delta, r_american_put_delta,
};

std::vector<ResultSpec> option_results(const Run& run)
{
    std::vector<ResultSpec> specs = {
        {"call", general(4)},           {"put", general(4)},
        {"call_delta", general(4)},     {"put_delta", general(4)},
        {"gamma", general(4)},          {"vega", general(4)},
        {"call_theta", general(4)},     {"put_theta", general(4)},
        {"call_theta_day", general(4)}, {"put_theta_day", general(4)},
        {"call_rho", general(4)},       {"put_rho", general(4)},
        {"call_rho_foreign", general(4)}, {"put_rho_foreign", general(4)},
        {"call_lambda", general(4)},    {"put_lambda", general(4)},
        {"call_omega", general(4)},     {"put_omega", general(4)},
        {"forward", grouped(4)},        {"spot", grouped(4)},
        {"basis", grouped(4)},          {"d1", rounded(6)},
        {"d2", rounded(6)},             {"vol", general(2)},
        {"expiry", grouped(0), true},
    };
    const FieldValue& american = run.flags[o_american];
    if ((american.given && american.number != 0.0) || run.american_column) {
        specs.push_back({"american_call", grouped(2)});
        specs.push_back({"american_put", grouped(2)});
        specs.push_back({"american_call_delta", grouped(4)});
        specs.push_back({"american_put_delta", grouped(4)});
    }
    return specs;
}

void compute_option(Run& run, const FieldValue* v, ResultRow& row, RowReport& report)
{
    const bool has_vol = v[o_vol].given;
    const bool has_premium = v[o_premium].given;
    if (has_vol && has_premium) return bad(report, "premium", "give vol or premium, not both");
    if (!has_vol && !has_premium) return bad(report, "vol", "missing (give vol or premium)");

    OptionQuery q;
    q.strike = v[o_strike].number;
    q.underlying = v[o_underlying].number;
    q.domestic = v[o_domestic].number;
    q.foreign = v[o_foreign].number;
    q.days = v[o_days].number;
    q.vol = has_vol ? v[o_vol].number : 0.0;
    q.premium = has_premium ? v[o_premium].number : 0.0;
    q.put = v[o_put].given && v[o_put].number != 0.0;
    q.forward = v[o_forward].given && v[o_forward].number != 0.0;
    q.year_days = v[o_year].given ? v[o_year].number : run.year_days;
    q.act = v[o_act].given ? static_cast<int>(v[o_act].number) : run.act;
    q.american = v[o_american].given && v[o_american].number != 0.0;
    q.steps = v[o_steps].given ? static_cast<int>(v[o_steps].number) : run.steps;
    if (v[o_start].given) {
        q.start = v[o_start].date;
    } else {
        if (!run.has_today_spot) {
            run.today_spot = spot_of(run, calc_today());
            run.has_today_spot = true;
        }
        q.start = run.today_spot;
    }

    const OptionAnswer a = calc_option(q);
    if (!a.ok) return failed(report, "Could not calculate");
    const double values[] = {a.call,          a.put,           a.call_delta,       a.put_delta,
                             a.gamma,         a.vega,          a.call_theta,       a.put_theta,
                             a.call_theta_day, a.put_theta_day, a.call_rho,        a.put_rho,
                             a.call_rho_foreign, a.put_rho_foreign, a.call_lambda, a.put_lambda,
                             a.call_omega,    a.put_omega,     a.forward,          a.spot,
                             a.basis,         a.d1,            a.d2,               a.vol};
    for (int i = 0; i <= r_vol; ++i) row.set(i, values[i]);
    row.set_date(r_expiry, a.expiry);
    if (q.american && row.count > r_american_call) {
        row.set(r_american_call, a.american_call);
        row.set(r_american_put, a.american_put);
        row.set(r_american_call_delta, a.american_call_delta);
        row.set(r_american_put_delta, a.american_put_delta);
    }
}

// ---- bond

enum BondField { b_settle, b_maturity, b_coupon, b_price, b_yield, b_tax, b_fees };

std::vector<ResultSpec> bond_results(const Run&)
{
    return {
        {"simple_yield", grouped(5)},
        {"price", grouped(0), false, true},
        {"accrued_days", rounded(0)},
        {"accrued_interest", rounded(7)},
        {"irr", rounded(5)},
        {"annual_yield", rounded(5)},
        {"current_yield", rounded(5)},
        {"last_coupon", grouped(0), true},
    };
}

void compute_bond(Run& run, const FieldValue* v, ResultRow& row, RowReport& report)
{
    const bool has_price = v[b_price].given;
    const bool has_yield = v[b_yield].given;
    if (has_price && has_yield) return bad(report, "yield", "give price or yield, not both");
    if (!has_price && !has_yield) return bad(report, "price", "missing (give price or yield)");
    if (calc_days_between(v[b_settle].date, v[b_maturity].date) <= 0) {
        return bad(report, "maturity", "a date after the settlement date");
    }
    BondQuery q;
    q.settle = v[b_settle].date;
    q.maturity = v[b_maturity].date;
    q.coupon = v[b_coupon].number;
    q.price = has_price ? v[b_price].number : 0.0;
    q.yield = has_yield ? v[b_yield].number : 0.0;
    q.has_yield = has_yield;
    if (v[b_tax].given) {
        q.tax = v[b_tax].number;
    } else {
        need_fees(run);
        q.tax = calc_fee_table_interest_tax();
    }
    const BondAnswer a = calc_bond(q);
    row.set(0, a.simple_yield);
    row.set(1, a.price);
    row.set(2, a.accrued_days);
    row.set(3, a.accrued_interest);
    if (a.ok) {
        row.set(4, a.irr);
        row.set(5, a.annual_yield);
    }
    row.set(6, a.current_yield);
    row.set_date(7, a.last_coupon);
    if (!a.ok) failed(report, "no yield to maturity: the yield iteration did not settle");
}

// ---- amount

enum AmountField { a_price, a_contracts, a_unit, a_fees };

std::vector<ResultSpec> amount_results(const Run&)
{
    return {
        {"amount", grouped(0)},      {"fee", grouped(0)},       {"consumption_tax", grouped(0)},
        {"trading_tax", grouped(0)}, {"buy_total", grouped(0)}, {"sell_total", grouped(0)},
    };
}

void compute_amount(Run& run, const FieldValue* v, ResultRow& row, RowReport& report)
{
    need_fees(run);
    AmountQuery q;
    q.price = v[a_price].number;
    q.contracts = v[a_contracts].number;
    q.unit = v[a_unit].given ? v[a_unit].number : calc_fee_table_unit();
    const AmountAnswer a = calc_amount(q);
    if (a.failure == AmountFailure::too_large) {
        return failed(report, "Could not calculate: the amount reaches 999999999999");
    }
    row.set(0, a.amount);
    if (a.failure == AmountFailure::no_fee_table) {
        return failed(report, "no fee data in the fee table: the fee and taxes are not calculated");
    }
    row.set(1, a.fee);
    row.set(2, a.consumption_tax);
    row.set(3, a.trading_tax);
    row.set(4, a.buy_total);
    row.set(5, a.sell_total);
}

// ---- dates

bool positional_date(Run& run, std::size_t i, CalcDate& date, RowReport& report)
{
    if (i >= run.positional.size()) {
        date = calc_today();
        return true;
    }
    if (read_date(run.positional[i], date)) return true;
    bad(report, i == 0 ? "FROM" : "TO", "a calendar date YYYY-MM-DD, from 1980-01-01: " + quoted(run.positional[i]));
    return false;
}

std::vector<ResultSpec> days_results(const Run&)
{
    return {{"from", grouped(0), true}, {"to", grouped(0), true}, {"days", grouped(0)}};
}

void compute_days(Run& run, const FieldValue*, ResultRow& row, RowReport& report)
{
    CalcDate from, to;
    if (!positional_date(run, 0, from, report) || !positional_date(run, 1, to, report)) return;
    row.set_date(0, from);
    row.set_date(1, to);
    row.set(2, calc_days_between(from, to));
}

std::vector<ResultSpec> spot_results(const Run&)
{
    return {{"date", grouped(0), true}, {"spot", grouped(0), true}};
}

void compute_spot(Run& run, const FieldValue*, ResultRow& row, RowReport& report)
{
    CalcDate date;
    if (!positional_date(run, 0, date, report)) return;
    row.set_date(0, date);
    row.set_date(1, spot_of(run, date));
}

const char* const tenor_names[calc_tenor_count][2] = {
    {"tenor_1m", "days_1m"},   {"tenor_3m", "days_3m"}, {"tenor_6m", "days_6m"}, {"tenor_9m", "days_9m"},
    {"tenor_12m", "days_12m"}, {"tenor_2y", "days_2y"}, {"tenor_3y", "days_3y"}, {"tenor_4y", "days_4y"},
    {"tenor_5y", "days_5y"},   {"tenor_7y", "days_7y"}, {"tenor_10y", "days_10y"},
};

std::vector<ResultSpec> tenor_results(const Run&)
{
    std::vector<ResultSpec> specs = {{"date", grouped(0), true}, {"spot", grouped(0), true}};
    for (const auto& names : tenor_names) {
        specs.push_back({names[0], grouped(0), true});
        specs.push_back({names[1], grouped(0)});
    }
    return specs;
}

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
        row.set_date(2 + 2 * i, end);
        row.set(3 + 2 * i, calc_days_between(spot, end));
    }
}

// ---- the table of commands

const Field settings_field{"settings", FieldKind::file, "FILE",
                           "defaults of the day count (YRS), forward rule (ACT) and\n"
                           "tree steps (ITR) from this settings file; the side files\n"
                           "are looked for beside it"};
const Field csv_field{"csv", FieldKind::toggle, "", "a header line and a row of results; without the\n"
                                                  "inputs as flags, a book of rows from standard input"};
const Field json_field{"json", FieldKind::toggle, "", "one JSON object, every number in full precision"};
const Field help_field{"help", FieldKind::toggle, "", "show this help and exit"};

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"option",
         "option --strike K --underlying S --domestic R --foreign Q --days D\n"
         "       (--vol V | --premium P [--put]) [--forward] [--year 360|365]\n"
         "       [--act 0|1|2] [--start YYYY-MM-DD] [--american [--steps N]]",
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
             {"year", FieldKind::year_days, "360|365", "days in a year for the term (default 360)"},
             {"act", FieldKind::act, "0|1|2", "forward from spot: 0 continuous carry (default),\n"
                                              "1 simple carry /360, 2 simple carry /365"},
             {"start", FieldKind::date, "YYYY-MM-DD", "value date (default: today's spot date)"},
             {"american", FieldKind::toggle, "", "also the American call and put on the binomial tree"},
             {"steps", FieldKind::steps, "N", "steps of the tree, 2 to 10000 (default 50)"},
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
    };
    return table;
}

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
    "\n"
    "Output: one \"name value\" line per result with the screen's decimals;\n"
    "--csv a header and a row; --json one object in full precision.\n"
    "option, bond and amount read a book of CSV rows from standard input with\n"
    "--csv when their inputs are not given as flags.\n"
    "\n"
    "  vaskor-calc COMMAND --help   the flags of a command\n"
    "  vaskor-calc --version        the version\n"
    "\n"
    "Exit status: 0 done; 1 a calculation failed or a book row was bad or\n"
    "failed; 2 a bad flag, flag value or CSV header.\n";

void append_help(std::string& out, const Command& c)
{
    out += "Usage: vaskor-calc ";
    out += c.synopsis;
    out += "\n";
    out += c.about;
    out += "\n\n";
    std::vector<Field> all = c.fields;
    if (c.name != std::string_view("days")) all.push_back(settings_field);
    all.push_back(csv_field);
    all.push_back(json_field);
    all.push_back(help_field);
    for (const Field& f : all) {
        std::string left = std::string("  --") + f.name;
        if (f.value[0] != '\0') left += std::string(" ") + f.value;
        if (left.size() < 26) left.resize(26, ' ');
        else left += "\n" + std::string(26, ' ');
        std::string help = f.help;
        std::size_t at = 0;
        while ((at = help.find('\n', at)) != std::string::npos) {
            help.insert(at + 1, std::string(26, ' '));
            at += 27;
        }
        out += left + help + "\n";
    }
    if (c.takes_book) {
        out += "\nA book: with --csv and without the inputs as flags, rows are read from\n"
               "standard input under a header of the flag names without dashes:\n  ";
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            if (c.fields[i].kind == FieldKind::file) continue;
            if (i > 0) out += ",";
            out += c.fields[i].name;
        }
        out += "\nEach row is written back followed by its results.  Flags given with a\n"
               "book are the values of the columns it lacks or leaves empty.\n";
    }
}

// ---------------------------------------------------------------- settings

// YRS, ACT and ITR of the settings file: "KEY number" lines, "#" comments.
bool read_settings_defaults(Run& run)
{
    std::string text;
    if (!read_regular_file(run.settings, text)) {
        say(run, "cannot read the settings file " + run.settings);
        return false;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t key_end = line.find_first_of(" \t\r");
        if (key_end == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, key_end);
        std::string_view rest = line.substr(key_end);
        const std::size_t first = rest.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        rest = rest.substr(first);
        rest = rest.substr(0, rest.find_first_of(" \t\r"));
        double x = 0.0;
        if (!read_number(rest, x)) continue;
        if (key == "YRS" && (x == 360.0 || x == 365.0)) run.year_days = x;
        if (key == "ACT") run.act = static_cast<int>(x);
        if (key == "ITR") {
            const int steps = static_cast<int>(x);
            run.steps = steps >= 2 && steps <= 50 ? steps : 50;
        }
    }
    return true;
}

// ---------------------------------------------------------------- one run

int usage_error(Run& run, const std::string& message)
{
    // One line: what is wrong, and where the flags are told.
    std::fprintf(run.err, "vaskor-calc %s: %s (see vaskor-calc %s --help)\n", run.command->name, message.c_str(),
                 run.command->name);
    return calc_status_usage;
}

// Whether every input the command needs is among the flags.
bool inputs_given(const Run& run)
{
    for (const char* name : run.command->required) {
        if (!run.flag(name).given) return false;
    }
    return true;
}

bool write_out(std::FILE* out, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

int run_single(Run& run, Form form, std::FILE* out)
{
    for (const char* name : run.command->required) {
        if (!run.flag(name).given) return usage_error(run, std::string("missing --") + name);
    }
    const std::vector<ResultSpec> specs = run.command->results(run);
    ResultRow row;
    row.clear(static_cast<int>(specs.size()));
    RowReport report;
    run.command->compute(run, run.flags.data(), row, report);
    if (run.side_file_failed) return calc_status_usage;
    if (report.outcome == Outcome::bad) {
        if (run.command->fields.empty() || report.field == "FROM" || report.field == "TO") {
            return usage_error(run, report.field + ": " + report.message);
        }
        return usage_error(run, "--" + report.field + ": " + report.message);
    }
    bool any = false;
    for (int i = 0; i < row.count; ++i) any = any || row.present[i];
    std::string text;
    if (any) write_single(text, form, specs, row);
    if (!write_out(out, text)) {
        say(run, "cannot write the results");
        return calc_status_failed;
    }
    if (report.outcome == Outcome::failed) {
        std::fprintf(run.err, "vaskor-calc %s: %s\n", run.command->name, report.message.c_str());
        return calc_status_failed;
    }
    return calc_status_done;
}

// A book: rows of inputs under a header of field names.
int run_book(Run& run, std::FILE* in, std::FILE* out)
{
    const Command& c = *run.command;
    LineReader reader(in);
    std::string_view line;
    std::vector<std::string> cells;
    bool header_read = false;
    while (reader.next(line)) {
        if (!line.empty()) {
            header_read = true;
            break;
        }
    }
    if (!header_read) return usage_error(run, "the book on standard input has no header line");
    if (line.size() >= 3 && std::memcmp(line.data(), "\xEF\xBB\xBF", 3) == 0) line.remove_prefix(3);
    if (!split_csv_line(line, cells)) return usage_error(run, "bad quoting in the header line");

    // Each column's field.
    std::vector<int> column_field;
    std::vector<bool> seen(c.fields.size(), false);
    std::vector<std::string> header = cells;
    for (std::string& name : header) {
        std::string trimmed = name;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
        const int field = run.index_of(trimmed.c_str());
        if (field < 0 || c.fields[static_cast<std::size_t>(field)].kind == FieldKind::file) {
            std::string names;
            for (const Field& f : c.fields) {
                if (f.kind == FieldKind::file) continue;
                if (!names.empty()) names += ", ";
                names += f.name;
            }
            return usage_error(run, "unknown column " + quoted(name) + " in the header (the columns are " + names + ")");
        }
        if (seen[static_cast<std::size_t>(field)]) {
            return usage_error(run, "the header names the column " + quoted(trimmed) + " twice");
        }
        seen[static_cast<std::size_t>(field)] = true;
        column_field.push_back(field);
    }
    for (const char* name : c.required) {
        const int field = run.index_of(name);
        if (!seen[static_cast<std::size_t>(field)] && !run.flags[static_cast<std::size_t>(field)].given) {
            return usage_error(run, std::string("the book has no column \"") + name + "\" and --" + name +
                                        " is not given");
        }
    }
    const int american = run.index_of("american");
    run.american_column = american >= 0 && seen[static_cast<std::size_t>(american)];

    const std::vector<ResultSpec> specs = c.results(run);
    const std::size_t columns = header.size();
    OutputBuffer output(out);
    std::string text;
    {
        for (std::size_t i = 0; i < columns; ++i) {
            if (i > 0) text.push_back(',');
            append_csv_field(text, header[i]);
        }
        for (const ResultSpec& spec : specs) {
            text.push_back(',');
            text += spec.name;
        }
        text.push_back('\n');
        output.append(text);
    }
    // The most a row's results take.
    const std::size_t result_room = specs.size() * (shown_text_limit + 1) + 1;

    std::vector<std::size_t> required;
    for (const char* name : c.required) required.push_back(static_cast<std::size_t>(run.index_of(name)));

    int status = calc_status_done;
    long row_number = 0;
    std::vector<FieldValue> values = run.flags;
    ResultRow row;
    RowReport report;
    std::string why;
    while (reader.next(line)) {
        if (line.empty() && !reader.too_long()) continue;
        ++row_number;
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i].given = run.flags[i].given;
            values[i].number = run.flags[i].number;
            values[i].date = run.flags[i].date;
        }
        row.clear(static_cast<int>(specs.size()));
        report.outcome = Outcome::done;
        const bool split = split_csv_line(line, cells);
        if (reader.too_long()) {
            bad(report, "", "a line longer than 1 MiB");
        } else if (!split) {
            bad(report, "", "bad quoting");
        } else if (cells.size() > columns) {
            bad(report, "", "more fields than the header has (" + std::to_string(cells.size()) + " for " +
                                std::to_string(columns) + ")");
        }
        for (std::size_t i = 0; report.outcome == Outcome::done && i < columns; ++i) {
            const int field = column_field[i];
            const Field& f = c.fields[static_cast<std::size_t>(field)];
            if (i >= cells.size() || cells[i].empty()) continue;
            FieldValue& value = values[static_cast<std::size_t>(field)];
            if (!read_field(f.kind, cells[i], value, why)) {
                bad(report, f.name, "not " + why + ": " + quoted(cells[i]));
            }
        }
        for (std::size_t k = 0; report.outcome == Outcome::done && k < required.size(); ++k) {
            if (!values[required[k]].given) bad(report, c.required[k], "missing");
        }
        if (report.outcome == Outcome::done) c.compute(run, values.data(), row, report);
        if (run.side_file_failed) return calc_status_usage;

        if (report.outcome != Outcome::done) {
            status = calc_status_failed;
            std::string where = "row " + std::to_string(row_number) + " (line " + std::to_string(reader.line_number()) + ")";
            if (report.outcome == Outcome::bad) {
                if (!report.field.empty()) where += ", field " + report.field;
                std::fprintf(run.err, "vaskor-calc %s: %s: %s\n", c.name, where.c_str(), report.message.c_str());
                row.clear(static_cast<int>(specs.size()));
            } else {
                std::fprintf(run.err, "vaskor-calc %s: %s: %s\n", c.name, where.c_str(), report.message.c_str());
            }
        }

        if (split && cells.size() == columns) {
            output.append(line);
        } else {
            text.clear();
            for (std::size_t i = 0; i < columns; ++i) {
                if (i > 0) text.push_back(',');
                if (i < cells.size()) append_csv_field(text, cells[i]);
            }
            output.append(text);
        }
        char* p = output.room(result_room);
        for (int i = 0; i < row.count; ++i) {
            *p++ = ',';
            if (row.present[i]) p = put_value(p, specs[static_cast<std::size_t>(i)], row, i);
        }
        *p++ = '\n';
        output.done(p);
        output.maybe_flush();
    }
    if (reader.failed()) {
        say(run, "cannot read the book from standard input");
        status = calc_status_failed;
    }
    if (!output.flush()) {
        say(run, "cannot write the results");
        return calc_status_failed;
    }
    return status;
}

}  // namespace

int run_calc_command(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err)
{
    if (argc < 2) {
        std::fputs(general_usage, err);
        return calc_status_usage;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        if (first == "help" && argc > 2) {
            for (const Command& c : commands()) {
                if (argv[2] == std::string_view(c.name)) {
                    std::string text;
                    append_help(text, c);
                    return write_out(out, text) ? calc_status_done : calc_status_failed;
                }
            }
        }
        return write_out(out, general_usage) ? calc_status_done : calc_status_failed;
    }
    if (first == "--version") {
        return write_out(out, std::string("vaskor-calc ") + VASKOR_VERSION + "\n") ? calc_status_done
                                                                                     : calc_status_failed;
    }

    Run run;
    run.err = err;
    for (const Command& c : commands()) {
        if (first == c.name) run.command = &c;
    }
    if (run.command == nullptr) {
        std::fprintf(err, "vaskor-calc: unknown command %s (see vaskor-calc --help)\n", quoted(argv[1]).c_str());
        return calc_status_usage;
    }
    const Command& c = *run.command;
    run.flags.assign(c.fields.size(), FieldValue{});

    bool csv = false, json = false, settings_given = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::string text;
            append_help(text, c);
            return write_out(out, text) ? calc_status_done : calc_status_failed;
        }
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
                return usage_error(run, "unknown flag " + quoted(arg));
            }
            if (static_cast<int>(run.positional.size()) >= c.positional_max) {
                return usage_error(run, "unexpected argument " + quoted(arg));
            }
            run.positional.emplace_back(arg);
            continue;
        }
        std::string name(arg.substr(2));
        std::string value;
        bool has_value = false;
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            has_value = true;
        }
        if (name == "csv" || name == "json") {
            if (has_value) return usage_error(run, "--" + name + " takes no value");
            (name == "csv" ? csv : json) = true;
            continue;
        }
        if (name == "settings" && c.name != std::string_view("days")) {
            if (!has_value) {
                if (i + 1 >= argc) return usage_error(run, "--settings needs a file name");
                value = argv[++i];
            }
            if (value.empty()) return usage_error(run, "--settings needs a file name");
            run.settings = value;
            settings_given = true;
            continue;
        }
        const int field = run.index_of(name.c_str());
        if (field < 0) return usage_error(run, "unknown flag " + quoted("--" + name));
        const Field& f = c.fields[static_cast<std::size_t>(field)];
        FieldValue& slot = run.flags[static_cast<std::size_t>(field)];
        if (f.kind == FieldKind::toggle) {
            if (has_value) {
                std::string why;
                if (!read_field(f.kind, value, slot, why)) {
                    return usage_error(run, "--" + name + ": not " + why + ": " + quoted(value));
                }
            } else {
                slot.given = true;
                slot.number = 1.0;
            }
            continue;
        }
        if (!has_value) {
            if (i + 1 >= argc) return usage_error(run, "--" + name + " needs a value (" + f.value + ")");
            value = argv[++i];
        }
        std::string why;
        if (!read_field(f.kind, value, slot, why)) {
            return usage_error(run, "--" + name + ": not " + why + ": " + quoted(value));
        }
    }
    if (static_cast<int>(run.positional.size()) < c.positional_min) {
        return usage_error(run, c.positional_min == 2 ? "give two dates, FROM and TO (YYYY-MM-DD)"
                                                      : "missing argument");
    }
    if (csv && json) return usage_error(run, "--csv and --json exclude each other");
    if (settings_given && !read_settings_defaults(run)) return calc_status_usage;

    if (c.takes_book && csv && !inputs_given(run)) {
        if (isatty(fileno(in)) != 0) {
            return usage_error(run, "give the inputs as flags, or a book of CSV rows on standard input");
        }
        return run_book(run, in, out);
    }
    return run_single(run, csv ? Form::csv : json ? Form::json : Form::lines, out);
}
