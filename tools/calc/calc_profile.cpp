#include "calc_profile.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc_command.h"
#include "calc_position.h"
#include "csv_text.h"
#include "number_text.h"
#include "profile_svg.h"

namespace calc {

namespace {

// The fields of a leg, first in both commands' tables (a book's columns).
std::vector<Field> leg_fields(const char* days_value, const char* days_help)
{
    return {
        {"strike", FieldKind::positive, "K", "strike price"},
        {"underlying", FieldKind::positive, "S", "current spot price (the forward with --forward)"},
        {"domestic", FieldKind::number, "R", "domestic interest rate, percent a year"},
        {"foreign", FieldKind::number, "Q", "foreign rate, dividend or coupon yield, percent a year"},
        {"days", days_value[0] == 'D' && days_value[1] == '\0' ? FieldKind::days : FieldKind::file, days_value,
         days_help},
        {"vol", FieldKind::positive, "V", "volatility, percent a year"},
        {"put", FieldKind::toggle, "", "the leg is a put (else a call)"},
        {"forward", FieldKind::toggle, "", "the underlying is a forward or futures price (Black)"},
        {"year", FieldKind::year_days, "360|365", "days in a year for the term (default 360)"},
        {"act", FieldKind::act, "0|1|2", "taken as the option command takes it; the position\n"
                                         "does not use the derived forward"},
        {"start", FieldKind::date, "YYYY-MM-DD", "value date (default: today's spot date)"},
        {"quantity", FieldKind::number, "N", "the leg's quantity, negative for sold (default 1)"},
        {"exact", FieldKind::toggle, "", "the closed form to full precision (the normal\n"
                                         "distribution from erfc) instead of the screen's"},
    };
}

enum LegField { l_strike, l_underlying, l_domestic, l_foreign, l_days, l_vol, l_put, l_forward, l_year, l_act, l_start,
                l_quantity, l_exact, leg_field_count };

const char* const required_leg_fields[] = {"strike", "underlying", "domestic", "foreign", "days", "vol"};

bool is_on(const FieldValue& v)
{
    return v.given && v.number != 0.0;
}

// One leg from its values (flags, or a book row over the flags).
CalcLeg leg_of(Run& run, const FieldValue* v)
{
    CalcLeg leg;
    OptionQuery& q = leg.option;
    q.strike = v[l_strike].number;
    q.underlying = v[l_underlying].number;
    q.domestic = v[l_domestic].number;
    q.foreign = v[l_foreign].number;
    q.days = v[l_days].number;
    q.vol = v[l_vol].number;
    q.put = is_on(v[l_put]);
    q.forward = is_on(v[l_forward]);
    q.year_days = v[l_year].given ? v[l_year].number : run.year_days;
    q.act = v[l_act].given ? static_cast<int>(v[l_act].number) : run.act;
    q.start = value_date_of(run, v[l_start]);
    leg.quantity = v[l_quantity].given ? v[l_quantity].number : 1.0;
    q.exact = is_on(v[l_exact]);
    return leg;
}

// The grid's --days is the leg's term (D) or the axis (a:b:n).
bool is_range(const FieldValue& v)
{
    return v.given && v.text.find(':') != std::string::npos;
}

// A leg's term given as text in the grid's days field.
bool read_term(FieldValue& v)
{
    if (!v.given || v.text.empty()) return true;
    std::string why;
    FieldValue days;
    if (!read_field(FieldKind::days, v.text, days, why)) return false;
    v.number = days.number;
    return true;
}

// The legs: the flags' one leg, or the book's rows.  0 when read, else the
// exit status.
int read_legs(Run& run, std::FILE* in, std::vector<CalcLeg>& legs)
{
    std::vector<FieldValue> flags(run.flags.begin(), run.flags.begin() + leg_field_count);
    if (is_range(flags[l_days])) flags[l_days] = FieldValue{};
    if (run.command->fields[l_days].kind == FieldKind::file && !read_term(flags[l_days])) {
        return usage_error(run, "--days: not a whole number of days, 0 or more, nor a range a:b:n: " +
                                    quoted(run.flags[l_days].text));
    }
    // Every input of a leg as flags: that one leg.  Otherwise a book.
    const char* missing = nullptr;
    for (const char* name : required_leg_fields) {
        if (missing == nullptr && !flags[static_cast<std::size_t>(run.index_of(name))].given) missing = name;
    }
    if (missing == nullptr) {
        legs.push_back(leg_of(run, flags.data()));
        return 0;
    }
    if (isatty(fileno(in)) != 0) {
        return usage_error(run, std::string("missing --") + missing +
                                    " (give a leg as flags, or a book of legs as CSV rows on standard input)");
    }
    LineReader reader(in);
    std::string_view line;
    std::vector<std::string> cells;
    std::vector<int> column_field;
    bool header = false;
    while (reader.next(line)) {
        if (line.empty()) continue;
        if (!header) {
            header = true;
            if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            if (!split_csv_line(line, cells)) return usage_error(run, "bad quoting in the header line");
            std::vector<bool> seen(leg_field_count, false);
            for (std::string name : cells) {
                while (!name.empty() && name.back() == ' ') name.pop_back();
                while (!name.empty() && name.front() == ' ') name.erase(0, 1);
                const int field = run.index_of(name.c_str());
                if (field < 0 || field >= leg_field_count) {
                    return usage_error(run, "unknown column " + quoted(name) +
                                                " in the header (the columns are the leg's flags without dashes)");
                }
                if (seen[static_cast<std::size_t>(field)]) {
                    return usage_error(run, "the header names the column " + quoted(name) + " twice");
                }
                seen[static_cast<std::size_t>(field)] = true;
                column_field.push_back(field);
            }
            continue;
        }
        const std::string where = "row " + std::to_string(legs.size() + 1) + " (line " +
                                  std::to_string(reader.line_number()) + ")";
        if (reader.too_long() || !split_csv_line(line, cells) || cells.size() != column_field.size()) {
            return usage_error(run, where + ": not a row of " + std::to_string(column_field.size()) + " fields");
        }
        std::vector<FieldValue> values = flags;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].empty()) continue;
            const int field = column_field[i];
            const FieldKind kind = field == l_days ? FieldKind::days : run.command->fields[static_cast<std::size_t>(field)].kind;
            std::string why;
            if (!read_field(kind, cells[i], values[static_cast<std::size_t>(field)], why)) {
                return usage_error(run, where + ", field " + run.command->fields[static_cast<std::size_t>(field)].name +
                                            ": not " + why + ": " + quoted(cells[i]));
            }
        }
        for (const char* name : required_leg_fields) {
            if (!values[static_cast<std::size_t>(run.index_of(name))].given) {
                return usage_error(run, where + ": no " + name + " (a column or a flag)");
            }
        }
        legs.push_back(leg_of(run, values.data()));
        if (legs.size() > 100) return usage_error(run, "a book of more than 100 legs");
    }
    if (reader.failed()) {
        say(run, "cannot read the book on standard input");
        return calc_status_failed;
    }
    if (!header) return usage_error(run, std::string("missing --") + missing + " and no book of legs on standard input");
    if (legs.empty()) return usage_error(run, "the book has no legs");
    return 0;
}

// "+C 100.00 90d / -P 95.00 90d": the legs as a title.
std::string legs_title(const std::vector<CalcLeg>& legs)
{
    std::string title;
    for (std::size_t i = 0; i < legs.size() && i < 8; ++i) {
        const CalcLeg& leg = legs[i];
        char text[96];
        const double q = std::fabs(leg.quantity);
        char times[32] = "";
        if (q != 1.0) std::snprintf(times, sizeof times, "%g ", q);
        std::snprintf(text, sizeof text, "%s%c%s%c %.2f %.0fd %.2f%%", i > 0 ? " / " : "", leg.quantity < 0 ? '-' : '+',
                      times, leg.option.put ? 'P' : 'C', leg.option.strike, leg.option.days, leg.option.vol);
        title += text;
    }
    if (legs.size() > 8) title += " / ...";
    return title;
}

// The output of one table: text columns, CSV rows or JSON Lines, every
// number in full precision in CSV and JSON.
struct Table {
    Form form;
    std::vector<const char*> names;
    std::string text;

    void header()
    {
        if (form == Form::json) return;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (form == Form::csv) {
                if (i > 0) text.push_back(',');
                text += names[i];
            } else {
                char cell[32];
                std::snprintf(cell, sizeof cell, "%*s", i == 0 ? 12 : 14, names[i]);
                text += cell;
            }
        }
        text.push_back('\n');
    }
    // A row; a value with present false is missing (empty, null, "-").
    void row(const double* values, const bool* present)
    {
        if (form == Form::json) text.push_back('{');
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (form == Form::json) {
                if (i > 0) text += ", ";
                text += "\"";
                text += names[i];
                text += "\": ";
                if (present[i]) {
                    append_shortest(text, values[i]);
                } else {
                    text += "null";
                }
            } else if (form == Form::csv) {
                if (i > 0) text.push_back(',');
                if (present[i]) append_shortest(text, values[i]);
            } else {
                char cell[64];
                if (present[i]) {
                    std::snprintf(cell, sizeof cell, "%*.4f", i == 0 ? 12 : 14, values[i]);
                } else {
                    std::snprintf(cell, sizeof cell, "%*s", i == 0 ? 12 : 14, "-");
                }
                text += cell;
            }
        }
        text += form == Form::json ? "}\n" : "\n";
    }
};

bool write_all(Run& run, std::FILE* out, const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) return true;
    say(run, "cannot write the results");
    return false;
}

// "a:b:n": n values from a to b (n 1 gives a alone).
bool read_range(const std::string& text, double& a, double& b, int& n)
{
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) return false;
    double count = 0.0;
    if (!read_number(std::string_view(text).substr(0, first), a) ||
        !read_number(std::string_view(text).substr(first + 1, second - first - 1), b) ||
        !read_number(std::string_view(text).substr(second + 1), count)) {
        return false;
    }
    if (count < 1.0 || count > 10000.0 || count != std::floor(count)) return false;
    n = static_cast<int>(count);
    return true;
}

double range_value(double a, double b, int n, int i)
{
    return n == 1 ? a : i == n - 1 ? b : a + (b - a) * i / (n - 1);
}

// A grid column's volatility, or its days rounded to whole days.
double column_value(double a, double b, int n, int j, bool days)
{
    const double v = range_value(a, b, n, j);
    return days ? std::round(v) : v;
}

}  // namespace

const char profile_synopsis[] =
    "profile (LEG FLAGS | < BOOK) [--from S1 --to S2] [--points N] [--svg FILE]\n"
    "        LEG FLAGS: --strike K --underlying S --domestic R --foreign Q --days D\n"
    "                   --vol V [--put] [--quantity N] [--forward] [--year 360|365]\n"
    "                   [--act 0|1|2] [--start YYYY-MM-DD]";
const char profile_about[] =
    "A position of European options across the underlying: one row a point\n"
    "with the position's value, P&L, delta (x 100), gamma, vega and theta per\n"
    "day today, and its value and P&L at the nearest leg's expiry (a later leg\n"
    "is valued then with the days it has left).  Each leg is priced as the\n"
    "option command prices it; its P&L is measured from its value at its own\n"
    "underlying.  The legs: the flags' one leg, or a book of CSV rows on\n"
    "standard input under a header of the leg's flag names (quantity negative\n"
    "for sold); flags fill the columns a book lacks or leaves empty.  --svg\n"
    "writes the chart of the P&L as a standalone SVG file.";
const char grid_synopsis[] =
    "grid (LEG FLAGS | < BOOK) --spots A:B:N (--vols A:B:N | --days A:B:N)";
const char grid_about[] =
    "The P&L of a position (legs as for profile) on a grid: the underlying\n"
    "from A to B in N points against the volatility of every leg (percent),\n"
    "or the days the nearer leg has to expiry (each leg's term shortened by\n"
    "the same days; --days D alone is a leg's term, and the first value of\n"
    "A:B:N is the flags' leg's term).  CSV and JSON in long form, one row a\n"
    "point; text as a matrix.";

const std::vector<Field>& profile_fields()
{
    static const std::vector<Field> fields = [] {
        std::vector<Field> f = leg_fields("D", "term in days from the start date");
        f.push_back({"from", FieldKind::positive, "S1", "first underlying (default 80 % of the first leg's)"});
        f.push_back({"to", FieldKind::positive, "S2", "last underlying (default 120 %)"});
        f.push_back({"points", FieldKind::steps, "N", "points from S1 to S2, 2 to 10000 (default 81)"});
        f.push_back({"svg", FieldKind::file, "FILE", "also write the chart to FILE as SVG"});
        f.push_back({"holidays", FieldKind::file, "FILE", "holiday list for today's spot date (default VSHDY.LST)"});
        return f;
    }();
    return fields;
}

const std::vector<Field>& grid_fields()
{
    static const std::vector<Field> fields = [] {
        std::vector<Field> f = leg_fields("D|A:B:N", "a leg's term in days, or the grid's days to expiry");
        f.push_back({"spots", FieldKind::file, "A:B:N", "the underlyings: N from A to B"});
        f.push_back({"vols", FieldKind::file, "A:B:N", "the volatilities in percent: N from A to B"});
        f.push_back({"holidays", FieldKind::file, "FILE", "holiday list for today's spot date (default VSHDY.LST)"});
        return f;
    }();
    return fields;
}

int run_profile(Run& run, Form form, std::FILE* in, std::FILE* out)
{
    std::vector<CalcLeg> legs;
    if (const int status = read_legs(run, in, legs); status != 0) return status;
    const CalcPosition position(legs);
    if (!position.priced()) {
        std::fprintf(run.err, "vaskor-calc profile: Could not calculate: a leg has no value at its underlying\n");
        return calc_status_failed;
    }
    const double s0 = position.underlying();
    const double from = run.flag("from").given ? run.flag("from").number : s0 * 0.8;
    const double to = run.flag("to").given ? run.flag("to").number : s0 * 1.2;
    const int points = run.flag("points").given ? static_cast<int>(run.flag("points").number) : 81;
    if (!(to > from)) return usage_error(run, "--to: an underlying above --from");

    Table table{form, {"underlying", "value", "pnl", "delta", "gamma", "vega", "theta_day", "expiry_value", "expiry_pnl"},
                {}};
    table.header();
    SvgProfile chart;
    const bool svg = run.flag("svg").given;
    for (int i = 0; i < points; ++i) {
        const double s = range_value(from, to, points, i);
        const CalcPositionPoint p = position.at(s);
        const double values[] = {s, p.value, p.pnl, p.delta, p.gamma, p.vega, p.theta_day, p.expiry_value, p.expiry_pnl};
        const bool present[] = {true, p.ok, p.ok, p.ok, p.ok, p.ok, p.ok, p.expiry_ok, p.expiry_ok};
        table.row(values, present);
        if (svg) {
            chart.underlying.push_back(s);
            chart.today.push_back(p.ok ? p.pnl : std::nan(""));
            chart.expiry.push_back(p.expiry_ok ? p.expiry_pnl : std::nan(""));
        }
    }
    const std::vector<double> break_evens = position.break_evens(from, to);
    if (form == Form::lines) {
        table.text += "break-evens at expiry:";
        if (break_evens.empty()) table.text += " none in the range";
        for (double b : break_evens) {
            char text[48];
            std::snprintf(text, sizeof text, " %.4f", b);
            table.text += text;
        }
        table.text += "\n";
    }
    if (svg) {
        chart.title = legs_title(legs);
        chart.current = s0;
        chart.strikes = position.strikes();
        chart.break_evens = break_evens;
        const std::string picture = profile_svg(chart);
        const std::string& path = run.flag("svg").text;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(picture.data(), 1, picture.size(), file) == picture.size();
        if (file != nullptr && std::fclose(file) != 0) file = nullptr;
        if (!written || file == nullptr) {
            say(run, "cannot write the chart to " + quoted(path));
            write_all(run, out, table.text);
            return calc_status_failed;
        }
    }
    return write_all(run, out, table.text) ? calc_status_done : calc_status_failed;
}

int run_grid(Run& run, Form form, std::FILE* in, std::FILE* out)
{
    double s_a = 0, s_b = 0, c_a = 0, c_b = 0;
    int s_n = 0, c_n = 0;
    const FieldValue& spots = run.flag("spots");
    const FieldValue& vols = run.flag("vols");
    const FieldValue& days = run.flag("days");
    if (!spots.given) return usage_error(run, "missing --spots A:B:N");
    if (!read_range(spots.text, s_a, s_b, s_n) || !(s_a > 0.0) || !(s_b > 0.0)) {
        return usage_error(run, "--spots: not A:B:N with underlyings above 0 and N from 1 to 10000: " +
                                    quoted(spots.text));
    }
    const bool by_days = is_range(days);
    if (vols.given == by_days) return usage_error(run, "give --vols A:B:N or --days A:B:N");
    const FieldValue& columns = by_days ? days : vols;
    if (!read_range(columns.text, c_a, c_b, c_n) || !(c_a > 0.0) || !(c_b > 0.0) ||
        (by_days && (c_a != std::floor(c_a) || c_b != std::floor(c_b)))) {
        return usage_error(run, std::string(by_days ? "--days" : "--vols") + ": not A:B:N with " +
                                    (by_days ? "whole days" : "volatilities") + " above 0 and N from 1 to 10000: " +
                                    quoted(columns.text));
    }
    if (static_cast<long>(s_n) * c_n > 1000000L) return usage_error(run, "a grid of more than 1,000,000 points");
    if (by_days) {
        // The flags' leg takes the first days as its term.
        run.flags[l_days].text = std::to_string(static_cast<long>(c_a));
    }
    std::vector<CalcLeg> legs;
    if (const int status = read_legs(run, in, legs); status != 0) return status;
    const CalcPosition position(legs);
    if (!position.priced()) {
        std::fprintf(run.err, "vaskor-calc grid: Could not calculate: a leg has no value at its underlying\n");
        return calc_status_failed;
    }
    if (by_days && std::fmax(c_a, c_b) > position.near_days()) {
        return usage_error(run, "--days: more days than the nearer leg's term");
    }
    const char* column_name = by_days ? "days" : "vol";
    std::string text;
    if (form == Form::lines) {
        char cell[64];
        std::snprintf(cell, sizeof cell, "%12s", by_days ? "under\\days" : "under\\vol");
        text += cell;
        for (int j = 0; j < c_n; ++j) {
            std::snprintf(cell, sizeof cell, by_days ? "%12.0f" : "%12.2f", column_value(c_a, c_b, c_n, j, by_days));
            text += cell;
        }
        text += "\n";
        for (int i = 0; i < s_n; ++i) {
            const double s = range_value(s_a, s_b, s_n, i);
            std::snprintf(cell, sizeof cell, "%12.4f", s);
            text += cell;
            for (int j = 0; j < c_n; ++j) {
                const double c = column_value(c_a, c_b, c_n, j, by_days);
                double pnl = 0.0;
                const bool ok = position.pnl_at(s, by_days ? 0.0 : c, by_days ? c : 0.0, pnl);
                if (ok) {
                    std::snprintf(cell, sizeof cell, "%12.4f", pnl);
                } else {
                    std::snprintf(cell, sizeof cell, "%12s", "-");
                }
                text += cell;
            }
            text += "\n";
        }
        return write_all(run, out, text) ? calc_status_done : calc_status_failed;
    }
    Table table{form, {"underlying", column_name, "pnl"}, {}};
    table.header();
    for (int i = 0; i < s_n; ++i) {
        const double s = range_value(s_a, s_b, s_n, i);
        for (int j = 0; j < c_n; ++j) {
            const double c = column_value(c_a, c_b, c_n, j, by_days);
            double pnl = 0.0;
            const bool ok = position.pnl_at(s, by_days ? 0.0 : c, by_days ? c : 0.0, pnl);
            const double values[] = {s, c, pnl};
            const bool present[] = {true, true, ok};
            table.row(values, present);
        }
    }
    return write_all(run, out, table.text) ? calc_status_done : calc_status_failed;
}

}  // namespace calc
