/*
 * Runs two commands that value a position of option legs at many points: run_profile along the
 * underlying, run_grid over underlyings against volatilities or days. Both get their legs through
 * read_position and read_legs, which prices each leg alone and leaves it with a volatility; a
 * CalcPosition then values them together, and PointRows gathers the rows in memory until they are
 * written at the end. The leg fields must come first in both commands' tables, in LegField order,
 * because flags and book cells are found by those indexes. Points without a value do not stop the
 * run; they make its status failed.
 */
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
    // The order here must match LegField, and a new leg field goes in both. A days_value of
    // exactly "D" makes days a number field; other text, as the grid's "D|A:B:N", makes it a file
    // field, which keeps the raw text so that a range such as 90:10:9 gets through.
    return {
        {"strike", FieldKind::positive, "K", "strike price"},
        {"underlying", FieldKind::positive, "S", "current spot price (the forward with --forward)"},
        {"domestic", FieldKind::number, "R", "domestic interest rate, percent a year"},
        {"foreign", FieldKind::number, "Q", "foreign rate, dividend or coupon yield, percent a year"},
        {"days", days_value[0] == 'D' && days_value[1] == '\0' ? FieldKind::days : FieldKind::file, days_value,
         days_help},
        {"vol", FieldKind::positive, "V", "volatility, percent a year"},
        {"premium", FieldKind::positive, "P", "the leg's premium instead of --vol: the leg takes\n"
                                              "the implied volatility the option command finds"},
        {"put", FieldKind::toggle, "", "the leg is a put (else a call)"},
        {"forward", FieldKind::toggle, "", "the underlying is a forward or futures price (Black)"},
        {"year", FieldKind::year_days, "360|365", "days in a year for the term (default: YRS of\n"
                                                  "the settings file, else 360)"},
        {"start", FieldKind::date, "YYYY-MM-DD", "value date (default: today's spot date)"},
        {"quantity", FieldKind::number, "N", "the leg's quantity, negative for sold (default 1)"},
        {"exact", FieldKind::toggle, "", "the closed form to full precision (the normal\n"
                                         "distribution from erfc) instead of the screen's"},
    };
}

// Positions in leg_fields, so leg_field_count is 13 and also the index of the first field a
// command adds for itself.
enum LegField { l_strike, l_underlying, l_domestic, l_foreign, l_days, l_vol, l_premium, l_put, l_forward, l_year,
                l_start, l_quantity, l_exact, leg_field_count };

const char* const required_leg_fields[] = {"strike", "underlying", "domestic", "foreign", "days"};

bool is_on(const FieldValue& v)
{
    // The number is tested as well as given, so a book cell of 0 turns off a --put that the flags
    // set.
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
    // 0 marks an absent volatility or premium; it cannot clash with a real one because both fields
    // are read as positive.
    q.vol = v[l_vol].given ? v[l_vol].number : 0.0;
    q.premium = v[l_premium].given ? v[l_premium].number : 0.0;
    q.put = is_on(v[l_put]);
    q.forward = is_on(v[l_forward]);
    q.year_days = v[l_year].given ? v[l_year].number : run.year_days;
    q.start = value_date_of(run, v[l_start]);
    leg.quantity = v[l_quantity].given ? v[l_quantity].number : 1.0;
    q.exact = is_on(v[l_exact]);
    return leg;
}

// What is wrong with a leg's volatility and premium: one of the two is
// given (nullptr), or both, or neither.
const char* vol_or_premium(const FieldValue* v)
{
    // A row starts from the flags, so --vol on the command line and a premium cell in the book
    // count as both given.
    if (v[l_vol].given && v[l_premium].given) return "give vol or premium, not both";
    if (!v[l_vol].given && !v[l_premium].given) return "missing (give vol or premium)";
    return nullptr;
}

// A leg priced alone at its own point as the option command prices it; a
// leg given by its premium takes the implied volatility found.  The words
// of the failure, "" when it is priced.
std::string price_leg(CalcLeg& leg)
{
    const OptionAnswer a = calc_option(leg.option);
    if (a.failure != nullptr) return std::string("Could not calculate: ") + a.failure;
    // The premium is cleared once the volatility is known, so that later valuations at other
    // underlyings work from the volatility and do not solve for it again.
    leg.option.vol = a.vol;
    leg.option.premium = 0.0;
    return "";
}

// The grid's --days is the leg's term (D) or the axis (a:b:n).
bool is_range(const FieldValue& v)
{
    return v.given && v.text.find(':') != std::string::npos;
}

// A leg's term given as text in the grid's days field.
bool read_term(FieldValue& v)
{
    // A file field stores text and leaves number at 0, so the term is read here and put into
    // number, where leg_of looks: "90" becomes 90.
    if (!v.given || v.text.empty()) return true;
    std::string why;
    FieldValue days;
    if (!read_field(FieldKind::days, v.text, days, why)) return false;
    v.number = days.number;
    return true;
}

// The legs: the flags' one leg, or the book's rows, each priced alone.  0
// when read; else the exit status, with the words in `failure` when a leg
// could not be priced (a usage error is said here).
int read_legs(Run& run, std::FILE* in, std::vector<CalcLeg>& legs, std::string& failure)
{
    std::vector<FieldValue> flags(run.flags.begin(), run.flags.begin() + leg_field_count);
    if (is_range(flags[l_days])) flags[l_days] = FieldValue{};
    // Needed for the grid command alone, whose days field holds text; in the profile command
    // read_field has already stored the number.
    if (run.command->fields[l_days].kind == FieldKind::file && !read_term(flags[l_days])) {
        return usage_error(run, "--days: not a whole number of days, 0 or more, nor a range a:b:n: " +
                                    quoted(run.flags[l_days].text));
    }
    // Every input of a leg as flags: that one leg.  Otherwise a book.
    const char* missing = nullptr;
    for (const char* name : required_leg_fields) {
        if (missing == nullptr && !flags[static_cast<std::size_t>(run.index_of(name))].given) missing = name;
    }
    const bool rate_given = flags[l_vol].given || flags[l_premium].given;
    // A complete set of flags wins: the one leg is priced and standard input is not read.
    if (missing == nullptr && rate_given) {
        if (const char* why = vol_or_premium(flags.data())) return usage_error(run, std::string("--premium: ") + why);
        legs.push_back(leg_of(run, flags.data()));
        failure = price_leg(legs.back());
        return failure.empty() ? 0 : calc_status_failed;
    }
    if (missing == nullptr) missing = "vol";
    // On a terminal there is no book to come, so the user is told which flag is missing rather
    // than left waiting at a silent read.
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
            // A UTF-8 byte order mark, as some spreadsheets write, would otherwise become part of
            // the first column's name and make it unknown.
            if (line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            if (!split_csv_line(line, cells)) return usage_error(run, "bad quoting in the header line");
            std::vector<bool> seen(leg_field_count, false);
            for (std::string name : cells) {
                while (!name.empty() && name.back() == ' ') name.pop_back();
                while (!name.empty() && name.front() == ' ') name.erase(0, 1);
                const int field = run.index_of(name.c_str());
                // The table goes on with the command's own fields, such as from or spots; those
                // indexes are at or past leg_field_count and are refused as columns.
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
        // Each row starts again from the flags, so a value from one row does not carry into the
        // next.
        std::vector<FieldValue> values = flags;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // An empty cell keeps the flag's value; without such a flag, a required field is
            // caught by the check after this loop.
            if (cells[i].empty()) continue;
            const int field = column_field[i];
            // The grid's days field is text for the sake of ranges, but a cell must be a plain
            // term; read as text, it would leave number at 0.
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
        if (const char* why = vol_or_premium(values.data())) return usage_error(run, where + ", field vol: " + why);
        legs.push_back(leg_of(run, values.data()));
        failure = price_leg(legs.back());
        // One leg that cannot be priced ends the reading; the legs gathered so far go unused
        // because the callers stop on a nonzero status.
        if (!failure.empty()) {
            failure = where + ": " + failure;
            return calc_status_failed;
        }
        if (legs.size() > 100) return usage_error(run, "a book of more than 100 legs");
    }
    // Asked before the two checks below, because a read error at the start would otherwise look
    // like an empty book. failure stays empty, since the words are given here.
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
    // A sold leg of quantity -2, a put at 95 with 90 days and 20 percent, gives "-2 P 95.00 90d
    // 20.00%"; a quantity of 1 or -1 shows its sign alone. Past eight legs the title ends in dots.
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

// The rows of a command of many points through the one result writer:
// text columns under the names right-aligned (numbers as the other
// commands write them, "-" where there is none), CSV under a header, or
// JSON Lines; a point that could not be calculated says why in JSON.
struct PointRows {
    explicit PointRows(const ResultWriter& w) : writer(w) {}

    const ResultWriter& writer;
    std::string text;

    void header()
    {
        if (writer.form() == Form::lines) {
            for (std::size_t i = 0; i < writer.entries().size(); ++i) cell(i, writer.entries()[i].name);
            text.push_back('\n');
        }
        writer.append_header(text, {});
    }
    // Text right-aligned in `width` characters, after a blank at least
    // unless it is the line's first.
    void cell(std::string_view words, std::size_t width, bool first)
    {
        // Words as wide as the column or wider get one blank in front, so that neighbours stay
        // apart: 14 characters in a column of 12 take 15.
        std::size_t pad = words.size() < width ? width - words.size() : 0;
        if (!first && pad == 0) pad = 1;
        text.append(pad, ' ');
        text.append(words);
    }
    // Column i of a row: 12 characters for the first, 14 for the others.
    void cell(std::size_t i, std::string_view words) { cell(words, i == 0 ? 12 : 14, i == 0); }
    // A number as entry i's are written.
    void number(int i, double value, std::size_t width, bool first)
    {
        char at[shown_text_limit];
        cell(std::string_view(at, static_cast<std::size_t>(writer.put_number(at, i, value) - at)), width, first);
    }
    // Points that could not be calculated: how many, and the first one's words.
    long failed = 0;
    std::string first_failure;
    void count_failure(const std::string& words)
    {
        if (failed++ == 0) first_failure = words;
    }
    void row(const ResultRow& values, const std::string& error)
    {
        if (writer.form() == Form::lines) {
            for (int i = 0; i < values.count; ++i) {
                if (values.present[i]) {
                    number(i, values.value[i], i == 0 ? 12 : 14, i == 0);
                } else {
                    cell(static_cast<std::size_t>(i), "-");
                }
            }
            text.push_back('\n');
            return;
        }
        const bool json = writer.form() == Form::json;
        if (json) text.push_back('{');
        // The start is kept as an offset, since the resize may move the buffer. The text grows by
        // room(), is filled in place, then is cut back to the end that put_results returns.
        const std::size_t start = text.size();
        text.resize(start + writer.room());
        text.resize(static_cast<std::size_t>(writer.put_results(text.data() + start, values, false) - text.data()));
        if (json && !error.empty()) {
            // False because the underlying is already in the object, set by both commands for
            // failed points too, so the name does not come first.
            bool first = false;
            append_json_name(text, "error", first);
            append_json_string(text, error);
        }
        text += json ? "}\n" : "\n";
    }
};

// Why the legs have no value at underlying s (with every leg's volatility
// vol_pct, or the nearer leg days_left from its expiry, when not 0): the
// first leg that the option command would not price there.
std::string point_failure(const std::vector<CalcLeg>& legs, double near_days, double s, double vol_pct,
                          double days_left)
{
    for (const CalcLeg& leg : legs) {
        OptionQuery q = leg.option;
        q.underlying = s;
        if (vol_pct != 0.0) q.vol = vol_pct;
        // The same number of days comes off each leg. With the nearest term 30 and days_left 10,
        // 20 days go, so a leg of 90 days is priced at 70.
        if (days_left != 0.0) q.days -= near_days - days_left;
        const OptionAnswer a = calc_option(q);
        if (a.failure != nullptr) return std::string("Could not calculate: ") + a.failure;
    }
    // Reached when each leg prices by itself at this point, so no leg's own reason can be given.
    return std::string("Could not calculate: ") + calc_not_finite_words();
}

bool write_all(Run& run, std::FILE* out, const std::string& text)
{
    // The flush brings out an error, such as a full disk, that buffering would hide until after
    // the status is settled.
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
    // Tested before the cast, since a double outside int's range has no defined conversion. NaN is
    // refused too, as it differs from its own floor.
    if (count < 1.0 || count > 10000.0 || count != std::floor(count)) return false;
    n = static_cast<int>(count);
    return true;
}

double range_value(double a, double b, int n, int i)
{
    // One value would divide by zero, so it is a itself, and the last is b exactly, free of
    // rounding. From 80 to 120 in 5 points, i = 1 gives 80 + 40 * 1 / 4 = 90. a may be above b,
    // and the values then fall.
    return n == 1 ? a : i == n - 1 ? b : a + (b - a) * i / (n - 1);
}

// A grid column's volatility, or its days rounded to whole days.
double column_value(double a, double b, int n, int j, bool days)
{
    // From 90 to 10 days in 4 points the steps 63.33 and 36.67 become 63 and 37. A narrow range
    // can repeat a column: 1 to 2 in 3 points gives 1, 2, 2.
    const double v = range_value(a, b, n, j);
    return days ? std::round(v) : v;
}

}  // namespace

const char profile_synopsis[] =
    "profile (LEG FLAGS | < BOOK) [--from S1 --to S2] [--points N] [--svg FILE]\n"
    "        LEG FLAGS: --strike K --underlying S --domestic R --foreign Q --days D\n"
    "                   (--vol V | --premium P) [--put] [--quantity N] [--forward]\n"
    "                   [--year 360|365] [--start YYYY-MM-DD]";
const char profile_about[] =
    "A position of European options across the underlying: one row a point\n"
    "with the position's value, P&L, delta (x 100), gamma, vega and theta per\n"
    "day today, and its value and P&L at the nearest leg's expiry (a later leg\n"
    "is valued then with the days it has left).  Each leg is priced as the\n"
    "option command prices it; its P&L is measured from its value at its own\n"
    "underlying.  The legs: the flags' one leg, or a book of CSV rows on\n"
    "standard input under a header of the leg's flag names (quantity negative\n"
    "for sold); flags fill the columns a book lacks or leaves empty.  A leg\n"
    "given by its premium takes the implied volatility first.  A point that\n"
    "cannot be calculated is written without values, its reason in JSON's\n"
    "\"error\" and on standard error (status 1).  --svg writes the chart of\n"
    "the P&L as a standalone SVG file.";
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
    // Built on the first call and kept, so the reference stays valid. The leg fields come first
    // and the command's own are appended, so the LegField indexes hold.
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
        // Spots, vols and days are file fields here because a range is text, taken apart later by
        // read_range in run_grid.
        std::vector<Field> f = leg_fields("D|A:B:N", "a leg's term in days, or the grid's days to expiry");
        f.push_back({"spots", FieldKind::file, "A:B:N", "the underlyings: N from A to B"});
        f.push_back({"vols", FieldKind::file, "A:B:N", "the volatilities in percent: N from A to B"});
        f.push_back({"holidays", FieldKind::file, "FILE", "holiday list for today's spot date (default VSHDY.LST)"});
        return f;
    }();
    return fields;
}

namespace {

std::vector<ResultEntry> profile_entries()
{
    // run_profile fills rows by position in this list, from 0 for the underlying to 8 for
    // expiry_pnl, so a change of order must be made there too.
    return {
        {"underlying", grouped(4)},   {"value", general(4)}, {"pnl", general(4)},
        {"delta", general(4)},        {"gamma", general(4)}, {"vega", general(4)},
        {"theta_day", general(4)},    {"expiry_value", general(4)}, {"expiry_pnl", general(4)},
    };
}

// The legs read and priced, or the status: a leg that could not be priced
// is said on standard error and, in JSON, as an object of the writer's
// names with its "error".
int read_position(Run& run, const ResultWriter& writer, std::FILE* in, std::FILE* out, std::vector<CalcLeg>& legs)
{
    std::string failure;
    const int status = read_legs(run, in, legs, failure);
    if (failure.empty()) return status;
    std::string text;
    if (writer.form() == Form::json) {
        ResultRow none;
        none.clear(static_cast<int>(writer.entries().size()));
        writer.append_single(text, none, failure);
    }
    // In text and CSV form text is empty here, so the reason appears on standard error alone.
    write_all(run, out, text);
    std::fprintf(run.err, "vaskor-calc %s: %s\n", run.command->name, failure.c_str());
    return status;
}

// The rows written; points that failed said once on standard error, with
// the first one's reason, and status 1.
int finish_rows(Run& run, std::FILE* out, const PointRows& table)
{
    if (!write_all(run, out, table.text)) return calc_status_failed;
    if (table.failed == 0) return calc_status_done;
    std::fprintf(run.err, "vaskor-calc %s: %ld point%s without a value: %s\n", run.command->name, table.failed,
                 table.failed == 1 ? "" : "s", table.first_failure.c_str());
    return calc_status_failed;
}

}  // namespace

// The legs are read and priced first, because the default range hangs on the first leg's
// underlying. The rows and the chart's points are made in one pass, then the chart file is
// written, and the table last.
int run_profile(Run& run, Form form, std::FILE* in, std::FILE* out)
{
    const ResultWriter writer(form, run.numbers, profile_entries());
    std::vector<CalcLeg> legs;
    if (const int status = read_position(run, writer, in, out, legs); status != 0) return status;
    const CalcPosition position(legs);
    const double s0 = position.underlying();
    const double from = run.flag("from").given ? run.flag("from").number : s0 * 0.8;
    const double to = run.flag("to").given ? run.flag("to").number : s0 * 1.2;
    const int points = run.flag("points").given ? static_cast<int>(run.flag("points").number) : 81;
    // A default can cause this as well: --from 150 with an underlying at 100 meets the default end
    // of 120.
    if (!(to > from)) return usage_error(run, "--to: an underlying above --from");

    PointRows table(writer);
    table.header();
    SvgProfile chart;
    const bool svg = run.flag("svg").given;
    ResultRow row;
    for (int i = 0; i < points; ++i) {
        const double s = range_value(from, to, points, i);
        const CalcPositionPoint p = position.at(s);
        row.clear(static_cast<int>(writer.entries().size()));
        row.set(0, s);
        // Today's values and those at expiry succeed or fail apart, so a row may hold one half; it
        // then still counts as a failed point.
        if (p.ok) {
            const double today[] = {p.value, p.pnl, p.delta, p.gamma, p.vega, p.theta_day};
            for (int k = 0; k < 6; ++k) row.set(1 + k, today[k]);
        }
        if (p.expiry_ok) {
            row.set(7, p.expiry_value);
            row.set(8, p.expiry_pnl);
        }
        std::string error;
        if (!p.ok || !p.expiry_ok) {
            error = point_failure(legs, position.near_days(), s, 0.0, 0.0);
            table.count_failure(error);
        }
        table.row(row, error);
        if (svg) {
            chart.underlying.push_back(s);
            // NaN marks a missing value and keeps the three lists the same length, one entry a
            // point.
            chart.today.push_back(p.ok ? p.pnl : std::nan(""));
            chart.expiry.push_back(p.expiry_ok ? p.expiry_pnl : std::nan(""));
        }
    }
    const std::vector<double> break_evens = position.break_evens(from, to);
    if (form == Form::lines) {
        table.text += "break-evens at expiry:";
        if (break_evens.empty()) table.text += " none in the range";
        for (double b : break_evens) {
            char text[shown_text_limit];
            table.text.push_back(' ');
            table.text.append(text, static_cast<std::size_t>(writer.put_number(text, 0, b) - text));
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
        // The close can fail when buffered data cannot be written, so it counts too; file set to
        // null carries that failure into the next test.
        if (file != nullptr && std::fclose(file) != 0) file = nullptr;
        if (!written || file == nullptr) {
            say(run, "cannot write the chart to " + quoted(path));
            write_all(run, out, table.text);
            return calc_status_failed;
        }
    }
    return finish_rows(run, out, table);
}

// The ranges are checked before the legs are read, so a bad one is refused without touching
// standard input. Each point then goes to pnl_at, with the column as volatility or as days left
// and the other given as 0.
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
    // Equal means both axes or neither. --days 90 with --vols 10:30:5 is fine, since a plain term
    // is not a range; --days 90 by itself lacks an axis.
    if (vols.given == by_days) return usage_error(run, "give --vols A:B:N or --days A:B:N");
    const FieldValue& columns = by_days ? days : vols;
    // 0 is kept out because it tells pnl_at and point_failure that an axis is unused. The ends in
    // days must be whole; the values between are rounded by column_value.
    if (!read_range(columns.text, c_a, c_b, c_n) || !(c_a > 0.0) || !(c_b > 0.0) ||
        (by_days && (c_a != std::floor(c_a) || c_b != std::floor(c_b)))) {
        return usage_error(run, std::string(by_days ? "--days" : "--vols") + ": not A:B:N with " +
                                    (by_days ? "whole days" : "volatilities") + " above 0 and N from 1 to 10000: " +
                                    quoted(columns.text));
    }
    // 1000 by 1000 points pass, 1001 by 1000 do not. The output is gathered in memory, so this
    // also bounds its size.
    if (static_cast<long>(s_n) * c_n > 1000000L) return usage_error(run, "a grid of more than 1,000,000 points");
    if (by_days) {
        // The flags' leg takes the first days as its term.
        run.flags[l_days].text = std::to_string(static_cast<long>(c_a));
    }
    // The long form's columns; the matrix writes its cells as they are.
    const ResultWriter writer(form, run.numbers,
                              {{"underlying", grouped(4)},
                               by_days ? ResultEntry{"days", grouped(0)} : ResultEntry{"vol", general(2)},
                               {"pnl", general(4)}});
    std::vector<CalcLeg> legs;
    if (const int status = read_position(run, writer, in, out, legs); status != 0) return status;
    const CalcPosition position(legs);
    const double near = position.near_days();
    // The nearer leg cannot have more days left than its term. The flags' leg takes the first
    // value, so 90:10:9 works while 10:90:9 gives a term of 10 and is refused.
    if (by_days && std::fmax(c_a, c_b) > near) {
        return usage_error(run, "--days: more days than the nearer leg's term");
    }
    PointRows table(writer);
    if (form == Form::lines) {
        // A matrix: the underlyings down, the volatilities or days across.
        table.cell(by_days ? "under\\days" : "under\\vol", 12, true);
        for (int j = 0; j < c_n; ++j) table.number(1, column_value(c_a, c_b, c_n, j, by_days), 12, false);
        table.text += "\n";
    } else {
        table.header();
    }
    ResultRow row;
    for (int i = 0; i < s_n; ++i) {
        const double s = range_value(s_a, s_b, s_n, i);
        if (form == Form::lines) table.number(0, s, 12, true);
        for (int j = 0; j < c_n; ++j) {
            const double c = column_value(c_a, c_b, c_n, j, by_days);
            double pnl = 0.0;
            const bool ok = position.pnl_at(s, by_days ? 0.0 : c, by_days ? c : 0.0, pnl);
            std::string error;
            if (!ok) {
                error = point_failure(legs, near, s, by_days ? 0.0 : c, by_days ? c : 0.0);
                table.count_failure(error);
            }
            if (form == Form::lines) {
                if (ok) {
                    table.number(2, pnl, 12, false);
                } else {
                    table.cell("-", 12, false);
                }
                // A matrix cell carries no reason; the failed point shows up in the count on
                // standard error. The rest of the loop body is the long form.
                continue;
            }
            row.clear(3);
            row.set(0, s);
            row.set(1, c);
            if (ok) row.set(2, pnl);
            table.row(row, error);
        }
        if (form == Form::lines) table.text += "\n";
    }
    return finish_rows(run, out, table);
}

}  // namespace calc
