// vaskor-calc profile and grid: each point is the option priced alone by
// the option command, to the last digit; a book's legs add up; the SVG
// chart is XML that a real renderer draws with both curves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calc_command.h"
#include "calc_invocation.h"
#include "engine/pricing/failure_reason.h"
#include "profile_svg.h"

namespace fs = std::filesystem;

namespace {


// The "name": value pairs of one JSON object, values as written.
std::map<std::string, std::string> json_fields(const std::string& object)
{
    // Meant for flat objects without escaped quotes. A quoted value keeps its quotes and a bare
    // one ends at the next comma or closing brace, so {"pnl": 0, "error": "x"} gives pnl as 0 and
    // error as "x" with its quotes still on. If a name comes twice, the later value replaces the
    // earlier one.
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    // Each pass starts at the opening quote of a name, because the previous pass left `at` just
    // past the whole value.
    while ((at = object.find('"', at)) != std::string::npos) {
        const std::size_t end = object.find('"', at + 1);
        const std::string name = object.substr(at + 1, end - at - 1);
        std::size_t value = object.find(':', end) + 1;
        while (object[value] == ' ') ++value;
        std::size_t stop = value;
        if (object[value] == '"') {
            // Steps past the closing quote, so commas and braces inside a quoted text do not end
            // the value.
            stop = object.find('"', value + 1) + 1;
        } else {
            while (stop < object.size() && object[stop] != ',' && object[stop] != '}') ++stop;
        }
        fields[name] = object.substr(value, stop - value);
        // Resuming after the value rather than after the name keeps the quotes of a text value
        // from being taken for the next name.
        at = stop;
    }
    return fields;
}

// One object per line, in the order written. An empty line would still add an empty row, so the
// tests' checks on rows.size() also catch stray lines in the output.
std::vector<std::map<std::string, std::string>> json_lines(const std::string& out)
{
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) rows.push_back(json_fields(line));
    return rows;
}

// The flags stand in pairs at fixed places that the tests rely on: --strike at 0, --underlying at
// 2, --days at 8, --vol at 10. Once a command word is put in front, each place moves up by one.
// Reordering or inserting a pair means changing the index arithmetic in the helpers and in the
// erase calls below.
const std::vector<std::string> example = {"--strike", "100", "--underlying", "100", "--domestic", "5",
                                          "--foreign", "2", "--days", "90", "--vol", "20",
                                          "--start", "2026-12-22"};

// Takes args by value, so the shared example is never changed and calls can be nested. Flags in
// `more` land at the end. Tests that repeat a flag of the example, such as a second --strike or
// --vol, count on the later one being used.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The example option alone at underlying s (and other flags).
std::map<std::string, std::string> option_alone(const std::string& s, const std::vector<std::string>& more = {})
{
    // With the command word in front, the value of --underlying sits at 1 + 3 = 4, which is the
    // index replaced below.
    std::vector<std::string> args = with({"option"}, example);
    args[2 * 2] = s;  // --underlying's value
    const CalcRun run = calc(with(with(args, more), {"--json"}));
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so works only in void
    // functions. After a failed run the map lacks the results, and the caller's at() throws, which
    // fails the test too.
    EXPECT_EQ(run.status, 0) << run.err;
    return json_fields(run.out);
}

// Most results are compared as the text of the JSON, not as numbers within a tolerance, so a
// difference in the last written digit fails.
TEST(ProfileCommand, EveryPointIsTheOptionPricedAloneToTheLastDigit)
{
    for (const bool put : {false, true}) {
        // Seven points from 70 to 130 lie (130 - 70) / 6 = 10 apart, which puts the fourth exactly
        // on the example's underlying of 100.
        std::vector<std::string> flags = with(with({"profile"}, example), {"--from", "70", "--to", "130", "--points", "7",
                                                                          "--json"});
        if (put) flags.push_back("--put");
        const CalcRun run = calc(flags);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = json_lines(run.out);
        ASSERT_EQ(rows.size(), 7u);
        const std::string side = put ? "put" : "call";
        const auto at_current = option_alone("100");
        for (const auto& row : rows) {
            // The row's own underlying text is passed back as the flag, so both commands start
            // from the same written number.
            const auto alone = option_alone(row.at("underlying"), put ? std::vector<std::string>{"--put"}
                                                                      : std::vector<std::string>{});
            EXPECT_EQ(row.at("value"), alone.at(side + "_premium")) << row.at("underlying");
            EXPECT_EQ(row.at("delta"), alone.at(side + "_delta"));
            EXPECT_EQ(row.at("gamma"), alone.at("gamma"));
            EXPECT_EQ(row.at("vega"), alone.at("vega"));
            EXPECT_EQ(row.at("theta_day"), alone.at(side + "_theta_day"));
            // Exact equality holds only if the JSON digits read back to the very doubles that were
            // subtracted, and if the P&L is that one subtraction of the value at the current
            // underlying.
            EXPECT_EQ(std::stod(row.at("pnl")), std::stod(alone.at(side + "_premium")) - std::stod(at_current.at(side + "_premium")));
            const double s = std::stod(row.at("underlying"));
            // The payoff of one option at strike 100, without discounting: at 70 the put gives 30
            // and the call 0.
            const double payoff = put ? std::max(100.0 - s, 0.0) : std::max(s - 100.0, 0.0);
            EXPECT_EQ(std::stod(row.at("expiry_value")), payoff);
        }
        // Row 3 is 70 + 3 * 10 = 100, the current underlying, so its value less itself must be
        // written as a plain zero.
        EXPECT_EQ(rows[3].at("pnl"), "0");
    }
}

// The rows of a text table or of CSV (the first line names the columns;
// text cells are split at blanks, CSV's at commas), by column name.
std::vector<std::map<std::string, std::string>> table_rows(const std::string& out, bool csv)
{
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> names;
    while (std::getline(lines, line)) {
        // The text form also carries a line of break-evens, which is not a row. It is dropped
        // before splitting so that it neither becomes a row nor supplies the column names.
        if (!csv && line.rfind("break-evens", 0) == 0) continue;
        std::vector<std::string> cells;
        if (csv) {
            std::istringstream fields(line);
            std::string cell;
            while (std::getline(fields, cell, ',')) cells.push_back(cell);
        } else {
            std::istringstream fields(line);
            std::string cell;
            while (fields >> cell) cells.push_back(cell);
        }
        // The first line kept supplies the names, and those after it become rows.
        if (names.empty()) {
            names = cells;
            continue;
        }
        std::map<std::string, std::string> row;
        // Stops at the shorter of the two, so a line with fewer cells than names leaves the last
        // names out of the map and at() on them throws.
        for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// The option's results in the form of `style` (text "name value" lines or
// a CSV header and row), by name.
std::map<std::string, std::string> option_written(const std::string& s, const std::vector<std::string>& style)
{
    std::vector<std::string> args = with({"option"}, example);
    args[2 * 2] = s;
    const CalcRun run = calc(with(args, style));
    EXPECT_EQ(run.status, 0) << run.err;
    // CSV comes as a header and one row, so table_rows can read it. The text form has a name and a
    // value on each line and is read below as pairs of words, which works as long as neither
    // contains a blank.
    const bool csv = std::find(style.begin(), style.end(), "--csv") != style.end();
    if (csv) return table_rows(run.out, true).at(0);
    std::map<std::string, std::string> values;
    std::istringstream lines(run.out);
    std::string name, value;
    while (lines >> name >> value) values[name] = value;
    return values;
}

// Text and CSV numbers follow the same flags as the option command's:
// the screen field's decimals rounded, --screen-digits cut as the screen
// cuts, CSV in full precision, --decimals N.
TEST(ProfileCommand, NumbersAreWrittenAsTheOptionCommandWritesThem)
{
    // The empty style is the default text form. Where --csv is used it must come first, because
    // the loop looks only at style[0] to choose how to read the output.
    const std::vector<std::string> styles[] = {
        {},        {"--screen-digits"}, {"--decimals", "2"}, {"--csv"}, {"--csv", "--decimals", "3"},
        {"--csv", "--screen-digits"},
    };
    for (const auto& style : styles) {
        std::string trace;
        for (const std::string& word : style) trace += word + " ";
        SCOPED_TRACE(trace);
        const bool csv = !style.empty() && style[0] == "--csv";
        // Two points give just the two ends, 93 and 111.5, with no computed step between them.
        const CalcRun run = calc(with(with({"profile"}, example), with({"--from", "93", "--to", "111.5", "--points", "2"},
                                                                         style)));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = table_rows(run.out, csv);
        ASSERT_EQ(rows.size(), 2u) << run.out;
        for (const auto& row : rows) {
            // Reading the underlying and writing it again with six decimals gives the option
            // command the same plain form in every style. 93 and 111.5 both survive this exactly,
            // even from a text with few decimals.
            const auto alone = option_written(std::to_string(std::stod(row.at("underlying"))), style);
            EXPECT_EQ(row.at("value"), alone.at("call_premium")) << row.at("underlying");
            EXPECT_EQ(row.at("delta"), alone.at("call_delta"));
            EXPECT_EQ(row.at("gamma"), alone.at("gamma"));
            EXPECT_EQ(row.at("vega"), alone.at("vega"));
            EXPECT_EQ(row.at("theta_day"), alone.at("call_theta_day"));
        }
    }
    // The grid's matrix: the cells of the JSON's P&L, rounded to the
    // decimals asked, or cut with --screen-digits.
    const std::vector<std::string> grid = with(with({"grid"}, example), {"--spots", "93:111:2", "--vols", "17.5:22:2"});
    // Two underlyings by two volatilities give four JSON rows, with the volatility changing
    // fastest: 93 at 17.5, 93 at 22, 111 at 17.5, 111 at 22. The matrix below is read in that same
    // order.
    const auto json = json_lines(calc(with(grid, {"--json"})).out);
    ASSERT_EQ(json.size(), 4u);
    for (const auto& style : {std::vector<std::string>{"--decimals", "6"}, std::vector<std::string>{"--screen-digits"}}) {
        const CalcRun run = calc(with(grid, style));
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string corner, a, b;
        // The heading line is a corner word followed by the two volatilities.
        lines >> corner >> a >> b;
        EXPECT_EQ(a + " " + b, style[0] == "--screen-digits" ? "17.50 22.00" : "17.500000 22.000000");
        for (std::size_t k = 0; k < json.size(); ++k) {
            std::string cell;
            // An even k starts a new line of the matrix, whose first word is skipped before the
            // cell is read.
            if (k % 2 == 0) lines >> cell;  // the underlying
            lines >> cell;
            const double pnl = std::stod(json[k].at("pnl"));
            if (style[0] == "--decimals") {
                // Counts from the point to the end: the point itself and six decimals make 7.
                EXPECT_EQ(cell.size() - cell.find('.'), 7u) << cell;
                // Rounding to six decimals moves a number by at most half a unit of the sixth.
                EXPECT_NEAR(std::stod(cell), pnl, 0.5e-6) << cell;
            } else {
                // The point and four decimals make 5.
                EXPECT_EQ(cell.size() - cell.find('.'), 5u) << cell;
                // Cutting goes towards zero, so the size may only shrink, and by less than one
                // unit of the fourth decimal: -1.23456 becomes -1.2345, not -1.2346.
                EXPECT_LE(std::fabs(std::stod(cell)), std::fabs(pnl)) << cell;
                EXPECT_LT(std::fabs(pnl - std::stod(cell)), 1e-4) << cell;
            }
        }
    }
}

// A leg given by its premium takes the volatility the option command
// implies from it: every point is that option at that volatility.
TEST(ProfileCommand, ALegByItsPremiumTakesTheImpliedVolatility)
{
    struct Case {
        std::vector<std::string> side;
        const char* premium;
        const char* result;
    };
    const Case cases[] = {{{}, "5", "call_premium"}, {{"--put"}, "3.25", "put_premium"}};
    // The volatility has to go, because a premium given beside it is refused as a usage error.
    std::vector<std::string> no_vol = example;
    no_vol.erase(no_vol.begin() + 10, no_vol.begin() + 12);  // --vol 20
    for (const Case& c : cases) {
        SCOPED_TRACE(c.premium);
        const CalcRun implied = calc(with(with(with({"option"}, no_vol), c.side), {"--premium", c.premium, "--json"}));
        ASSERT_EQ(implied.status, 0) << implied.err;
        const auto found = json_fields(implied.out);
        const CalcRun run = calc(with(with(with({"profile"}, no_vol), c.side),
                                      {"--premium", c.premium, "--from", "90", "--to", "110", "--points", "3", "--json"}));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = json_lines(run.out);
        ASSERT_EQ(rows.size(), 3u);
        for (const auto& row : rows) {
            // The example's --vol 20 is still in front here, and the implied volatility added
            // after it takes its place. It is passed as the JSON wrote it, so no digit is lost on
            // the way.
            const auto alone = option_alone(row.at("underlying"), with(c.side, {"--vol", found.at("implied_vol")}));
            EXPECT_EQ(row.at("value"), alone.at(c.result)) << row.at("underlying");
        }
        // The points are 90, 100 and 110, so row 1 is the current underlying.
        EXPECT_EQ(rows[1].at("pnl"), "0");
        // At its own point, the premium the option command gives back (the
        // search stops within 0.00001 of volatility, so a little off the typed one).
        EXPECT_DOUBLE_EQ(std::stod(rows[1].at("value")), std::stod(found.at(c.result)));
        EXPECT_NEAR(std::stod(rows[1].at("value")), std::stod(c.premium), 1e-3);
    }
    // In a book, a premium column beside a vol column: each row takes one.
    std::vector<std::string> flags = with({"profile"}, no_vol);
    // An empty cell means not given: the first leg is a call by its premium of 5, the second a put
    // at volatility 20. Without --from and --to the command picks the range, so the expected
    // values use the underlying read from the row.
    const CalcRun book = calc(with(flags, {"--points", "2", "--json"}), "premium,vol,put\n5,,0\n,20,1\n");
    ASSERT_EQ(book.status, 0) << book.err;
    const auto rows = json_lines(book.out);
    const double call = std::stod(option_alone(rows[0].at("underlying"), {"--vol", json_fields(
        calc(with(with({"option"}, no_vol), {"--premium", "5", "--json"})).out).at("implied_vol")}).at("call_premium"));
    const double put = std::stod(option_alone(rows[0].at("underlying"), {"--put"}).at("put_premium"));
    EXPECT_EQ(std::stod(rows[0].at("value")), call + put);
}

// A calculation that fails says why, in the engine's words: on standard
// error, and in JSON as the row's "error".
TEST(ProfileCommand, FailuresSayWhy)
{
    std::vector<std::string> no_vol = example;
    no_vol.erase(no_vol.begin() + 10, no_vol.begin() + 12);  // --vol 20
    const std::vector<std::string> tiny = {"--days", "1", "--vol", "1", "--from", "90", "--to", "110", "--points", "3"};
    // Erasing from no_vol works with the example's index, since the pair already removed stood
    // after --days.
    std::vector<std::string> no_days = no_vol;
    no_days.erase(no_days.begin() + 8, no_days.begin() + 10);  // --days 90
    const std::string floor = failure_words(FailureReason::d_below_floor);
    struct Case {
        std::vector<std::string> args;
        std::string book;
        std::string said;         // on standard error
        std::size_t rows;         // JSON lines written
        std::size_t error_row;    // the row with the "error"
        std::string error;        // its words
    };
    const Case cases[] = {
        {with(with({"profile"}, no_vol), {"--premium", "0.5"}), "",
         std::string("profile: Could not calculate: ") + failure_words(FailureReason::premium_below_intrinsic), 1, 0,
         failure_words(FailureReason::premium_below_intrinsic)},
        {with(with({"grid"}, no_days), {"--days", "0", "--vol", "20", "--spots", "90:110:3", "--vols", "10:20:2"}), "",
         std::string("grid: Could not calculate: ") + failure_words(FailureReason::days_zero), 1, 0,
         failure_words(FailureReason::days_zero)},
        {with({"profile"}, no_vol), "strike,premium,put\n100,5,0\n95,200,1\n",
         std::string("profile: row 2 (line 3): Could not calculate: ") +
             failure_words(FailureReason::put_premium_at_bound),
         1, 0, failure_words(FailureReason::put_premium_at_bound)},
        {with(with({"profile"}, no_days), tiny), "", "profile: 1 point without a value: Could not calculate: " + floor,
         3, 0, floor},
        {with(with({"grid"}, no_days), {"--days", "1", "--vol", "1", "--spots", "90:110:3", "--vols", "1:2:2"}), "",
         "grid: 2 points without a value: Could not calculate: " + floor, 6, 1, floor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const CalcRun text = calc(c.args, c.book);
        // Status 1 means a calculation failed, even when other points have values; wrong usage
        // gives 2.
        EXPECT_EQ(text.status, 1);
        EXPECT_NE(text.err.find("vaskor-calc " + c.said + "\n"), std::string::npos) << text.err;
        const CalcRun run = calc(with(c.args, {"--json"}), c.book);
        EXPECT_EQ(run.status, 1);
        const auto rows = json_lines(run.out);
        ASSERT_EQ(rows.size(), c.rows) << run.out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Failing rows come first, so error_row is the last of them. In the final case both
            // volatilities at underlying 90 fail, which makes rows 0 and 1 of the six.
            EXPECT_EQ(rows[i].count("error"), i <= c.error_row ? 1u : 0u) << i;
        }
        // Searched for rather than compared, as json_fields leaves the quotes on.
        EXPECT_NE(rows[c.error_row].at("error").find(c.error), std::string::npos) << rows[c.error_row].at("error");
        EXPECT_EQ(rows[c.error_row].at("pnl"), "null");
    }
}

TEST(ProfileCommand, ABookOfACallSpreadGivesTheSumOfItsLegs)
{
    // One call bought at 100 and one sold at 110.
    const std::string book = "strike,quantity\n100,1\n110,-1\n";
    std::vector<std::string> flags = with({"profile"}, example);
    flags.erase(flags.begin() + 1, flags.begin() + 3);  // the strike comes from the book
    const CalcRun run = calc(with(flags, {"--from", "90", "--to", "120", "--points", "4", "--csv"}), book);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "underlying,value,pnl,delta,gamma,vega,theta_day,expiry_value,expiry_pnl");
    int count = 0;
    while (std::getline(lines, line)) {
        const std::string s = line.substr(0, line.find(','));
        std::vector<std::string> low_args = with({"option"}, example), high_args = low_args;
        const auto low = option_alone(s);
        const auto high = option_alone(s, {"--strike", "110"});
        // stod stops at the next comma, so reading from just after the first comma gives the value
        // column alone.
        const double value = std::stod(line.substr(line.find(',') + 1));
        EXPECT_EQ(value, std::stod(low.at("call_premium")) - std::stod(high.at("call_premium"))) << s;
        ++count;
    }
    // Guards against the loop passing because no rows were written.
    EXPECT_EQ(count, 4);
    // Break-evens in the text form: the lower strike plus the spread's cost.
    const CalcRun text = calc(with(flags, {"--from", "90", "--to", "120", "--points", "2"}), book);
    // At expiry the spread pays nothing below 100 and at most 10 from 110 up. With a cost between
    // those, the P&L crosses zero once, at 100 plus the cost.
    const double cost = std::stod(option_alone("100").at("call_premium")) - std::stod(option_alone("100", {"--strike", "110"}).at("call_premium"));
    char expected[64];
    // The line end right after the number also checks that no second break-even is listed.
    std::snprintf(expected, sizeof expected, "break-evens at expiry: %.4f\n", 100.0 + cost);
    EXPECT_NE(text.out.find(expected), std::string::npos) << text.out;
}

TEST(GridCommand, EachCellIsTheOptionAloneLessItsValueNow)
{
    const CalcRun run = calc(with(with({"grid"}, example), {"--spots", "90:110:3", "--vols", "10:30:3", "--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = json_lines(run.out);
    ASSERT_EQ(rows.size(), 9u);
    // The value at the example's own volatility of 20 and full term is the base for every cell,
    // whatever volatility or term the cell has.
    const double now = std::stod(option_alone("100").at("call_premium"));
    for (const auto& row : rows) {
        const auto alone = option_alone(row.at("underlying"), {"--vol", row.at("vol")});
        EXPECT_EQ(std::stod(row.at("pnl")), std::stod(alone.at("call_premium")) - now) << row.at("underlying") << " " << row.at("vol");
    }
    // Days to expiry: the term shortened, priced from the same start.
    const CalcRun days = calc(with(with({"grid"}, example), {"--spots", "100:100:1", "--days", "90:30:2", "--json"}));
    ASSERT_EQ(days.status, 0) << days.err;
    const auto day_rows = json_lines(days.out);
    ASSERT_EQ(day_rows.size(), 2u);
    EXPECT_EQ(day_rows[0].at("pnl"), "0");
    EXPECT_EQ(std::stod(day_rows[1].at("pnl")), std::stod(option_alone("100", {"--days", "30"}).at("call_premium")) - now);
}

TEST(ProfileCommand, UsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The example already has a plain --days 90, yet the third case still asks for a range: a
    // plain term does not serve as the grid's second axis. A range of days that reaches 0 is
    // refused here, as usage, before anything is priced.
    const Case cases[] = {
        {with({"grid"}, example), "missing --spots"},
        {with(with({"grid"}, example), {"--spots", "90:110"}), "--spots: not A:B:N"},
        {with(with({"grid"}, example), {"--spots", "90:110:3"}), "give --vols A:B:N or --days A:B:N"},
        {with(with({"grid"}, example), {"--spots", "90:110:3", "--days", "90:0:3"}), "--days: not A:B:N"},
        {with(with({"profile"}, example), {"--from", "120", "--to", "80"}), "--to: an underlying above --from"},
        {{"profile", "--strike", "100"}, "missing --underlying"},
        // Flags that would change nothing of a position's points.
        {with(with({"profile"}, example), {"--verbose"}), "unknown flag \"--verbose\""},
        {with(with({"grid"}, example), {"--act", "1", "--spots", "90:110:3", "--vols", "10:30:3"}),
         "unknown flag \"--act\""},
        {with(with({"profile"}, example), {"--premium", "4"}), "--premium: give vol or premium, not both"},
        {with(with({"profile"}, example), {"--json", "--decimals", "2"}), "--decimals is for text and CSV"},
    };
    for (const Case& c : cases) {
        const CalcRun run = calc(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const CalcRun book = calc({"profile", "--csv"}, "strike,colour\n100,red\n");
    EXPECT_EQ(book.status, 2);
    EXPECT_NE(book.err.find("unknown column \"colour\""), std::string::npos) << book.err;
    // A book's leg shorter than the days asked for.
    std::vector<std::string> flags = with({"grid"}, example);
    // The later pair is erased first, so the indices of the earlier one still hold. With the
    // command word in front, --days is at 9 and --strike at 1.
    flags.erase(flags.begin() + 9, flags.begin() + 11);  // --days 90 and --strike: the book gives them
    flags.erase(flags.begin() + 1, flags.begin() + 3);
    // The leg has 30 days left and the range starts at 60, which cannot be a shortened term of it.
    const CalcRun shorter = calc(with(flags, {"--spots", "90:110:3", "--days", "60:1:3"}), "strike,days\n100,30\n");
    EXPECT_EQ(shorter.status, 2);
    EXPECT_NE(shorter.err.find("more days than the nearer leg's term"), std::string::npos) << shorter.err;
}

bool have(const char* tool)
{
    // The shell's own lookup exits with 0 when it finds the tool. The name goes into the command
    // unquoted, so it must be a plain word.
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A binary PPM (P6, maxval 255) as rows of RGB bytes.
struct Picture {
    // Pixels run left to right, then top to bottom, three bytes each. at() does not check its
    // arguments, so x and y must lie inside the picture.
    int width = 0, height = 0;
    std::string rgb;
    unsigned at(int x, int y) const
    {
        // In a picture 900 wide, pixel (2, 1) starts at byte (1 * 900 + 2) * 3 = 2706.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        // Going through unsigned char matters where char is signed: a byte of 255 would otherwise
        // widen to all ones and spoil the other two colours.
        auto byte = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(rgb[k])); };
        return (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    }
};

bool read_ppm(const fs::path& path, Picture& p)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> p.width >> p.height >> maxval;
    // Takes the single blank that ends the header. Skipping all white space instead could swallow
    // pixel bytes that happen to look like it.
    in.get();
    // A header that could not be read also ends here, since magic or maxval then lacks the
    // expected value.
    if (magic != "P6" || maxval != 255) return false;
    p.rgb.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    in.read(p.rgb.data(), static_cast<std::streamsize>(p.rgb.size()));
    // Fewer bytes than the size promises set the stream's fail state, so a cut-off picture returns
    // false.
    return static_cast<bool>(in);
}

TEST(ProfileCommand, TheSvgParsesAndRendersWithBothCurvesInThePlot)
{
    for (const char* tool : {"xmllint", "rsvg-convert", "pngtopnm"}) {
        if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/ensure-tools.sh --tests)";
    }
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("vaskor_profile_svg_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The blank, ampersand and angle brackets in the name test that the command writes to such a
    // path. They are also why the path is put in single quotes for the shell below.
    const fs::path svg = folder / "chart & <legs>.svg";
    const CalcRun run = calc(with(with({"profile"}, example), {"--put", "--quantity", "-2", "--svg", svg.string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string quoted = "'" + svg.string() + "'";
    EXPECT_EQ(std::system(("xmllint --noout " + quoted).c_str()), 0);
    const fs::path png = folder / "chart.png", ppm = folder / "chart.ppm";
    ASSERT_EQ(std::system(("rsvg-convert " + quoted + " -o '" + png.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("pngtopnm '" + png.string() + "' > '" + ppm.string() + "'").c_str()), 0);
    Picture p;
    ASSERT_TRUE(read_ppm(ppm, p));
    EXPECT_EQ(p.width, 900);
    EXPECT_EQ(p.height, 560);
    // Pixels of each curve's colour inside the plot area (90..870, 70..480).
    int today = 0, expiry = 0;
    // Starting one pixel inside the left and top edges leaves those frame lines out of the count.
    for (int y = 71; y < 480; ++y) {
        for (int x = 91; x < 870; ++x) {
            // Only exact matches count, so pixels blended at a curve's edge are left out. The area
            // is 779 columns wide, so more than 500 matches call for a curve across much of it
            // rather than a few stray dots.
            today += p.at(x, y) == svg_today_colour ? 1 : 0;
            expiry += p.at(x, y) == svg_expiry_colour ? 1 : 0;
        }
    }
    EXPECT_GT(today, 500);
    EXPECT_GT(expiry, 500);
    // The legs as the title, escaped for XML.
    std::ifstream in(svg);
    // Stream buffer iterators keep white space as it is. The extra parentheses stop the line from
    // being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<title>-2 P 100.00 90d 20.00%</title>"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
