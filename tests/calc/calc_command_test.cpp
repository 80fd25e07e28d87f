// vaskor-calc beside the screens: the same inputs typed into the option,
// bond and amount screens and given to the command show the same digits;
// the worked examples of the engines; books with good and bad rows; usage
// errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/panels/bond_panel.h"
#include "calc_command.h"
#include "calc_invocation.h"
#include "engine/dates/date_arith.h"
#include "engine/pricing/reference/american_cases.h"
#include "screen/texts.h"
#include "app/panels/amount_panel.h"
#include "state/calculation_state.h"
#include "state/side_file_tables.h"
#include "state/settings_file.h"
#include "engine/pricing/binomial.h"
#include "support/test_env.h"
#include "app/workbench/option_driver.h"
#include "app/workbench/option_pricing.h"
#include "engine/pricing/failure_reason.h"

namespace fs = std::filesystem;

namespace {

const std::string data_folder = std::string(VASKOR_SOURCE_DIR) + "/data";


// "name value" lines into a map.
std::map<std::string, std::string> lines_of(const std::string& out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    std::string name, value;
    while (lines >> name >> value) values[name] = value;
    return values;
}

// A screen field as the digits it shows: blanks and group separators out.
std::string digits_at(const ScreenModel& s, int column, int row, int width)
{
    std::string shown;
    for (char c : s.plain(column, row, width)) {
        if (c != ' ' && c != ',') shown.push_back(c);
    }
    return shown;
}

struct Place {
    const char* name;
    int column, row, width;
};

// Where the option screen shows each result (call column 19, put column
// 34; the analysis panel; the term panel's forward, spot and basis).
const Place option_places[] = {
    {"call_premium", 19, 11, 11},   {"put_premium", 34, 11, 11},
    {"call_delta", 19, 12, 11},     {"put_delta", 34, 12, 11},
    {"gamma", 19, 13, 11},          {"vega", 19, 16, 11},
    {"call_theta", 19, 17, 11},     {"put_theta", 34, 17, 11},
    {"call_theta_day", 19, 18, 11}, {"put_theta_day", 34, 18, 11},
    {"call_rho", 19, 19, 11},       {"put_rho", 34, 19, 11},
    {"call_rho_foreign", 19, 20, 11}, {"put_rho_foreign", 34, 20, 11},
    {"call_lambda", 19, 21, 11},    {"put_lambda", 34, 21, 11},
    {"call_omega", 19, 22, 11},     {"put_omega", 34, 22, 11},
    {"d1", 66, 18, 12},             {"d2", 66, 19, 12},
    {"basis", 67, 5, 11},
};

const std::vector<std::string> example_option = {"option",    "--strike",  "100", "--underlying", "100",
                                                 "--domestic", "5",        "--foreign", "2", "--days",
                                                 "90",         "--start",  "1999-05-11"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The --json numbers of a run, by name.
std::map<std::string, double> json_numbers(const std::string& out)
{
    std::map<std::string, double> values;
    std::size_t at = 0;
    while ((at = out.find('"', at)) != std::string::npos) {
        const std::size_t end = out.find('"', at + 1);
        const std::string name = out.substr(at + 1, end - at - 1);
        std::size_t value = out.find_first_not_of(": ", end + 1);
        if (out[value] == '"') {
            at = out.find('"', value + 1) + 1;
            continue;
        }
        values[name] = std::strtod(out.c_str() + value, nullptr);
        at = out.find_first_of(",}", value);
    }
    return values;
}

// The text of value with as many decimals as `screen` has, rounded by
// printf from the double; a text of zeros alone without a minus sign.
std::string rounded_like(double value, const std::string& screen)
{
    const std::size_t point = screen.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(screen.size() - point - 1);
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    if (out[0] == '-' && out.find_first_not_of("0.", 1) == std::string::npos) out.erase(0, 1);
    return out;
}

struct OptionCase {
    const char* what;
    double strike, underlying, domestic, foreign, days, vol, premium;
    bool put, forward;
    int year, act;
    bool american;
};

const OptionCase option_cases[] = {
    {"spot basis", 100, 100, 5, 2, 90, 20, 0, false, false, 360, 0, false},
    {"forward basis", 100, 100, 5, 2, 90, 20, 0, false, true, 360, 0, false},
    {"index, 365 days, simple carry", 21000, 20500, 0.5, 1.5, 120, 18.5, 0, false, false, 365, 1, false},
    {"call premium typed", 100, 100, 5, 2, 90, 0, 4.5, false, false, 360, 0, false},
    {"put premium typed", 100, 100, 5, 2, 90, 0, 4.5, true, false, 360, 0, false},
    {"put premium typed, forward basis", 100, 103, 1, 3, 200, 0, 6.25, true, true, 365, 0, false},
    {"across a year end", 140.5, 138.2, 0.1, 4.8, 400, 11, 0, false, false, 365, 2, false},
    {"American", 100, 100, 5, 2, 90, 20, 0, false, false, 360, 0, true},
    {"American from a typed put premium", 95, 100, 3, 0, 180, 0, 2.1, true, false, 360, 0, true},
};

std::string number(double x)
{
    std::ostringstream text;
    text.precision(17);
    text << x;
    return text.str();
}

TEST(CalcCommand, OptionDigitsAgreeWithTheOptionScreen)
{
    for (const OptionCase& c : option_cases) {
        SCOPED_TRACE(c.what);
        // The option screen: the column typed, then calculated as the
        // command loop does (the put premium is typed in the Sub column).
        TestEnv env;
        init_field_formats();
        build_labels(1);
        cs.value_year = 1999;
        cs.value_month = 5;
        cs.value_day = 11;
        cs.YRS = c.year;
        cs.ACT = c.act;
        cs.forward_basis = c.forward ? 1 : 0;
        cs.side_panel = side_panel_term;
        const int col = c.put ? 1 : 0;
        cs.calc_column = col;
        cs.put_selected = col;
        cs.field_column = col;
        cs.field_item = item_term;
        double* p = cs.option_param[col];
        p[item_strike] = c.strike;
        p[item_underlying] = c.underlying;
        p[item_rate_dom] = c.domestic;
        p[item_rate_for] = c.foreign;
        p[item_term] = c.days;
        p[item_vol] = c.vol;
        p[item_premium] = c.premium;
        calculate_option(col, col);
        if (c.american) price_binomial(50);
        const ScreenModel s = env.screen();
        ASSERT_FALSE(s.contains("Could not calculate"));

        std::vector<std::string> args = {"option", "--strike", number(c.strike), "--underlying",
                                         number(c.underlying), "--domestic", number(c.domestic),
                                         "--foreign", number(c.foreign), "--days", number(c.days),
                                         "--year", std::to_string(c.year), "--act", std::to_string(c.act),
                                         "--start", "1999-05-11"};
        if (c.vol != 0) {
            args.insert(args.end(), {"--vol", number(c.vol)});
        } else {
            args.insert(args.end(), {"--premium", number(c.premium)});
        }
        if (c.put) args.push_back("--put");
        if (c.forward) args.push_back("--forward");
        if (c.american) args.push_back("--american");
        const CalcRun run = calc(with(args, {"--screen-digits"}));
        ASSERT_EQ(run.status, 0) << run.err;
        std::map<std::string, std::string> shown = lines_of(run.out);
        // Without the flag: the same decimals, rounded from the full value.
        const std::map<std::string, std::string> rounded = lines_of(calc(args).out);
        const std::map<std::string, double> full = json_numbers(calc(with(args, {"--json"})).out);

        for (const Place& place : option_places) {
            const std::string screen = digits_at(s, place.column, place.row, place.width);
            EXPECT_EQ(shown[place.name], screen) << place.name;
            EXPECT_EQ(rounded.at(place.name), rounded_like(full.at(place.name), screen)) << place.name;
        }
        EXPECT_EQ(shown[c.forward ? "spot_price" : "forward_price"], digits_at(s, 67, 4, 11));
        EXPECT_EQ(shown["implied_vol"], digits_at(s, c.put ? 34 : 19, 8, 11));
        if (c.american) {
            EXPECT_EQ(shown["american_call"], digits_at(s, 65, 9, 6));
            EXPECT_EQ(shown["american_put"], digits_at(s, 72, 9, 6));
        }
    }
}

struct BondCase {
    const char* settle;
    const char* maturity;
    double coupon, price, yield, tax;
};

const BondCase bond_cases[] = {
    {"2000-04-15", "2005-03-20", 3, 100, 0, 0.2},
    {"2000-04-15", "2005-03-20", 3, 0, 2.5, 0.2},
    {"1999-06-20", "2009-06-20", 1.8, 99.5, 0, 0.2},
    {"2026-12-22", "2036-09-20", 1.4, 98.125, 0, 0.20315},
    {"2026-12-22", "2031-03-20", 0.6, 0, 1.125, 0.20315},
};

CivilDate civil(const char* iso)
{
    CivilDate d{};
    d.year = static_cast<int16_t>(std::stoi(std::string(iso, 4)));
    d.month = static_cast<int16_t>(std::stoi(std::string(iso + 5, 2)));
    d.day = static_cast<int16_t>(std::stoi(std::string(iso + 8, 2)));
    return d;
}

TEST(CalcCommand, BondDigitsAgreeWithTheBondScreen)
{
    for (const BondCase& c : bond_cases) {
        SCOPED_TRACE(std::string(c.settle) + " " + c.maturity);
        TestEnv env;
        init_field_formats();
        build_labels(1);
        const CivilDate a = civil(c.settle);
        const CivilDate b = civil(c.maturity);
        cs.bond_rows[0] = c.price;
        cs.bond_rows[1] = c.yield;
        cs.bond_rows[2] = c.coupon;
        cs.bond_rows[3] = date_to_serial(a.year, a.month, a.day);
        cs.bond_rows[4] = date_to_serial(b.year, b.month, b.day);
        cs.fees.ITX = c.tax;
        draw_bond_panel();
        bond_calculate(0, 2);
        const ScreenModel s = env.screen();

        std::vector<std::string> args = {"bond", "--settle", c.settle, "--maturity", c.maturity,
                                         "--coupon", number(c.coupon), "--tax", number(c.tax)};
        if (c.price != 0) {
            args.insert(args.end(), {"--price", number(c.price)});
        } else {
            args.insert(args.end(), {"--yield", number(c.yield)});
        }
        const CalcRun run = calc(with(args, {"--screen-digits"}));
        ASSERT_EQ(run.status, 0) << run.err;
        std::map<std::string, std::string> shown = lines_of(run.out);
        EXPECT_EQ(shown["bond_price"], digits_at(s, 67, 3, 11));
        EXPECT_EQ(shown["simple_yield"], digits_at(s, 67, 4, 11));
        EXPECT_EQ(shown["accrued_days"], digits_at(s, 60, 8, 3));
        EXPECT_EQ(shown["accrued_interest"], digits_at(s, 67, 9, 11));
        EXPECT_EQ(shown["irr"], digits_at(s, 67, 11, 11));
        EXPECT_EQ(shown["annual_yield"], digits_at(s, 67, 12, 11));
        EXPECT_EQ(shown["current_yield"], digits_at(s, 67, 13, 11));
    }
}

struct AmountCase {
    double price, contracts, unit;
};

const AmountCase amount_cases[] = {
    {15000, 10, 1000}, {21050.5, 3, 1000}, {99.5, 120, 0}, {0, 10, 1000}, {820, 1, 100000},
};

TEST(CalcCommand, AmountDigitsAgreeWithTheAmountScreen)
{
    const std::string fees = data_folder + "/VSMGN.TBL";
    for (const AmountCase& c : amount_cases) {
        SCOPED_TRACE(c.price);
        TestEnv env;
        init_field_formats();
        build_labels(1);
        load_fee_table(fees.c_str());
        cs.amount_values[0] = c.price;
        cs.amount_values[1] = c.contracts;
        cs.amount_values[2] = c.unit;
        compute_amounts();
        const ScreenModel s = env.screen();

        const CalcRun run = calc({"amount", "--price", number(c.price), "--contracts", number(c.contracts),
                                  "--unit", number(c.unit), "--fees", fees, "--screen-digits"});
        ASSERT_EQ(run.status, 0) << run.err;
        std::map<std::string, std::string> shown = lines_of(run.out);
        EXPECT_EQ(shown["amount"], digits_at(s, 65, 6, 15));
        EXPECT_EQ(shown["fee"], digits_at(s, 65, 7, 15));
        EXPECT_EQ(shown["consumption_tax"], digits_at(s, 65, 8, 15));
        EXPECT_EQ(shown["trading_tax"], digits_at(s, 65, 9, 15));
        EXPECT_EQ(shown["buy_total"], digits_at(s, 65, 11, 15));
        EXPECT_EQ(shown["sell_total"], digits_at(s, 65, 12, 15));
    }
}

// ------------------------------------------------------ worked examples

struct Expected {
    const char* name;
    double value, within;
};

void expect_json(const std::vector<std::string>& args, const std::vector<Expected>& expected)
{
    const CalcRun run = calc(with(args, {"--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, double> got = json_numbers(run.out);
    for (const Expected& e : expected) {
        ASSERT_TRUE(got.count(e.name)) << e.name << " in " << run.out;
        EXPECT_NEAR(got[e.name], e.value, e.within) << e.name;
    }
}

TEST(CalcCommand, ClosedFormExamples)
{
    expect_json(with(example_option, {"--vol", "20"}),
                {{"d1", 0.125, 1e-9},           {"d2", 0.025, 1e-9},          {"call_premium", 4.335886, 1e-6},
                 {"put_premium", 3.592418, 1e-6},        {"call_delta", 54.6996, 1e-4}, {"put_delta", -44.8016, 1e-4},
                 {"gamma", 0.039386, 1e-6},      {"vega", 19.6932, 1e-4},      {"call_theta", 9.3015, 1e-4},
                 {"put_theta", -6.3536, 1e-4},   {"call_theta_day", 0.025837, 1e-6},
                 {"put_theta_day", -0.017649, 1e-6}, {"call_rho", 12.5909, 1e-4}, {"put_rho", -12.0985, 1e-4},
                 {"call_rho_foreign", -13.6749, 1e-4}, {"put_rho_foreign", 11.2004, 1e-4}});
    expect_json(with(example_option, {"--vol", "20", "--forward"}),
                {{"d1", 0.05, 1e-9},            {"d2", -0.05, 1e-9},          {"call_premium", 3.938239, 1e-6},
                 {"put_premium", 3.938239, 1e-6},        {"call_delta", 51.3480, 1e-4}, {"put_delta", -47.4098, 1e-4},
                 {"call_theta", 7.6730, 1e-4},   {"put_theta", 7.6730, 1e-4},  {"call_rho", -0.989495, 1e-6},
                 {"put_rho", -0.989495, 1e-6},   {"call_rho_foreign", -0.989495, 1e-6},
                 {"put_rho_foreign", -0.989495, 1e-6}, {"call_lambda", -13.0383, 1e-4},
                 {"put_lambda", 12.0383, 1e-4}});
    // The screen's digits: six decimals round, the field's four are cut;
    // the text's own: the field's four decimals rounded from 4.335886.
    const CalcRun screen = calc(with(example_option, {"--vol", "20", "--screen-digits"}));
    EXPECT_EQ(screen.out.rfind("call_premium 4.3358\nput_premium 3.5924\n", 0), 0u) << screen.out;
    const CalcRun run = calc(with(example_option, {"--vol", "20"}));
    EXPECT_EQ(run.out.rfind("call_premium 4.3359\nput_premium 3.5924\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\nimplied_vol 20.00\nexpiry 1999-08-09\n"), std::string::npos) << run.out;
}

TEST(CalcCommand, ImpliedVolatilityExamples)
{
    expect_json(with(example_option, {"--premium", "4.5"}), {{"implied_vol", 20.83332, 1e-9}});
    expect_json(with(example_option, {"--premium", "4.5", "--put"}), {{"implied_vol", 24.60751, 1e-9}});
    // Below the premium at any volatility: the walk leaves the range.
    const CalcRun low = calc(with(example_option, {"--premium", "0.5"}));
    EXPECT_EQ(low.status, 1);
    EXPECT_EQ(low.out, "");
    EXPECT_EQ(low.err,
              "vaskor-calc option: Could not calculate: the premium is below the option's discounted intrinsic value\n");
}

TEST(CalcCommand, TreeExamples)
{
    expect_json(with(example_option, {"--vol", "20", "--american"}),
                {{"american_call", 4.34675, 1e-5}, {"american_put", 3.66611, 1e-5},
                 {"american_call_delta", 0.54699, 1e-5}, {"american_put_delta", -0.45890, 1e-5}});
    expect_json(with(example_option, {"--vol", "20", "--american", "--steps", "10"}),
                {{"american_call", 4.31871, 1e-5}, {"american_put", 3.63659, 1e-5}});
    expect_json(with(example_option, {"--vol", "20", "--american", "--steps", "1000"}),
                {{"american_call", 4.336089, 1e-6}, {"american_put", 3.655423, 1e-6}});
    std::vector<std::string> no_yield = example_option;
    no_yield[8] = "0";  // --foreign 0
    expect_json(with(no_yield, {"--vol", "20", "--american"}), {{"american_call", 4.63399, 1e-5}});
}

TEST(CalcCommand, BondExamples)
{
    const std::vector<std::string> bond = {"bond", "--settle", "2000-04-15", "--maturity", "2005-03-20",
                                           "--coupon", "3", "--tax", "0.2"};
    CalcRun run = calc(with(bond, {"--price", "100"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "simple_yield 3.00000\nbond_price 100.0000000\naccrued_days 26\naccrued_interest 0.1709589\n"
              "irr 3.03711\nannual_yield 3.06017\ncurrent_yield 3.00000\nlast_coupon 2000-03-20\n");
    run = calc(with(bond, {"--yield", "2.5"}));
    std::map<std::string, std::string> shown = lines_of(run.out);
    EXPECT_EQ(shown["bond_price"], "102.1940000");
    EXPECT_EQ(shown["irr"], "2.56629");
    EXPECT_EQ(shown["annual_yield"], "2.58276");
    EXPECT_EQ(shown["current_yield"], "2.93559");
    run = calc(with(bond, {"--yield", "0"}));
    shown = lines_of(run.out);
    EXPECT_EQ(shown["bond_price"], "114.7860000");
    EXPECT_EQ(shown["irr"], "0.07126");
    run = calc({"bond", "--settle", "1999-06-20", "--maturity", "2009-06-20", "--coupon", "1.8", "--price", "99.5",
                "--tax", "0.2"});
    shown = lines_of(run.out);
    EXPECT_EQ(shown["accrued_days"], "0");
    EXPECT_EQ(shown["accrued_interest"], "0.0000000");
    EXPECT_EQ(shown["simple_yield"], "1.85900");
    EXPECT_EQ(shown["irr"], "1.85501");
    EXPECT_EQ(shown["current_yield"], "1.80905");
}

TEST(CalcCommand, AmountExample)
{
    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_fees_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path table = folder / "VSMGN.TBL";
    std::ofstream(table) << "TBL 100000000, 0.001, 200000\nTBL 0, 0.002, 0\nCTX 0.05\nTTX 0.001\n";
    const CalcRun run =
        calc({"amount", "--price", "15000", "--contracts", "10", "--unit", "1000", "--fees", table.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "amount 150000000\nfee 350000\nconsumption_tax 17500\ntrading_tax 150000\n"
              "buy_total 150517500\nsell_total 149482500\n");
    fs::remove_all(folder);
}

TEST(CalcCommand, DateCommands)
{
    EXPECT_EQ(calc({"days", "1999-05-11", "1999-08-11"}).out, "from 1999-05-11\nto 1999-08-11\ndays 92\n");
    const std::string holidays = data_folder + "/VSHDY.LST";
    // Friday 7 May 1999 without holidays: Tuesday 11 May.
    const fs::path empty = fs::temp_directory_path() / ("vaskor_calc_empty_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    std::ofstream(empty / "VSHDY.LST") << "# no holidays\n";
    EXPECT_EQ(calc({"spot", "1999-05-07", "--holidays", (empty / "VSHDY.LST").string()}).out,
              "date 1999-05-07\nspot 1999-05-11\n");
    const CalcRun tenors = calc({"tenors", "1999-05-07", "--holidays", (empty / "VSHDY.LST").string()});
    std::map<std::string, std::string> shown = lines_of(tenors.out);
    EXPECT_EQ(shown["tenor_1m"], "1999-06-11");
    EXPECT_EQ(shown["days_1m"], "31");
    EXPECT_EQ(shown["tenor_3m"], "1999-08-11");
    EXPECT_EQ(shown["days_3m"], "92");
    EXPECT_EQ(shown["tenor_12m"], "2000-05-11");
    EXPECT_EQ(shown["days_12m"], "366");
    EXPECT_EQ(shown["tenor_2y"], "2001-05-11");
    EXPECT_EQ(shown["days_2y"], "731");
    // New Year's closures of the shipped list: 30 December 2026 is spot
    // on 5 January 2027.
    const CalcRun spot = calc({"spot", "2026-12-30", "--holidays", holidays, "--json"});
    EXPECT_EQ(spot.out, "{\"date\": \"2026-12-30\", \"spot\": \"2027-01-05\"}\n");
    EXPECT_EQ(spot.err, "");
    fs::remove_all(empty);
}

TEST(CalcCommand, SideFilesMissingOrPastTheirReachAreSaid)
{
    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_side_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string settings = (folder / "VASKR.DAT").string();
    std::ofstream(settings) << "YRS       365.00\nACT            0\n";
    // No holiday list beside the settings file (nor here): said, and the
    // weekends still count.
    CalcRun run = calc({"spot", "1999-05-07", "--settings", settings});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "date 1999-05-07\nspot 1999-05-11\n");
    EXPECT_NE(run.err.find("no holiday list VSHDY.LST beside the settings file or in the current folder"),
              std::string::npos)
        << run.err;
    // A list whose last dated line is in 2027 does not reach 2028.
    std::ofstream(folder / "VSHDY.LST") << "0101\n20270111 a dated line\n0505 an every-year line after it\n";
    run = calc({"spot", "2027-12-28", "--settings", settings});
    EXPECT_EQ(run.err, "");
    run = calc({"tenors", "2027-12-28", "--settings", settings});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("2028-01-31 is past the holiday list's reach (2027)"), std::string::npos) << run.err;
    // A list without dated lines claims no reach.
    std::ofstream(folder / "VSHDY.LST") << "0101\n0505\n";
    run = calc({"tenors", "2027-12-28", "--settings", settings});
    EXPECT_EQ(run.err, "");
    // The settings file's day count is the option's default.
    run = calc(with(example_option, {"--vol", "20", "--settings", settings, "--json"}));
    EXPECT_NEAR(json_numbers(run.out)["d1"], (0.02 + 0.03) * 90 / 365 / (0.2 * std::sqrt(90.0 / 365)), 1e-12);
    // An amount without a fee table: the amount, and why the rest is not.
    run = calc({"amount", "--price", "15000", "--contracts", "10", "--unit", "1000", "--settings", settings});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "amount 150000000\n");
    EXPECT_NE(run.err.find("no fee table VSMGN.TBL"), std::string::npos) << run.err;
    fs::remove_all(folder);
}

// ------------------------------------------------------------- books

TEST(CalcCommand, BookRowsGoodAndBad)
{
    const std::string book =
        "strike,underlying,domestic,foreign,days,vol,premium,put,start\r\n"
        "100,100,5,2,90,20,,,1999-05-11\r\n"
        "100,100,5,2,90,2O,,,1999-05-11\r\n"
        "100,100,5,2,-90,20,,,1999-05-11\r\n"
        "100,100,5,2,90,20,,,1999-02-30\r\n"
        ",100,5,2,90,20,,,1999-05-11\r\n"
        "\r\n"
        "100,100,5,2,90,,4.5,yes,1999-05-11\r\n"
        "100,100,5,2,90,,0.5,no,1999-05-11\r\n"
        "\"100\",100,5,2,90,20,,0,1999-05-11\r\n";
    const CalcRun run = calc({"option", "--csv", "--year", "360"}, book);
    EXPECT_EQ(run.status, 1);
    std::istringstream out(run.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 9u) << run.out;
    EXPECT_EQ(lines[0].rfind("strike,underlying,domestic,foreign,days,vol,premium,put,start,call_premium,"
                             "put_premium,call_delta,",
                             0),
              0u);
    // CSV numbers in full precision (the worked example's premiums).
    const std::string inputs = "100,100,5,2,90,20,,,1999-05-11,";
    ASSERT_EQ(lines[1].rfind(inputs, 0), 0u) << lines[1];
    std::vector<std::string> cells;
    std::istringstream cut(lines[1]);
    for (std::string cell; std::getline(cut, cell, ',');) cells.push_back(cell);
    EXPECT_NEAR(std::stod(cells[9]), 4.335886, 1e-6);
    EXPECT_NEAR(std::stod(cells[10]), 3.592418, 1e-6);
    EXPECT_GT(cells[9].size(), 12u) << cells[9];
    const std::string empty_results(25, ',');
    EXPECT_EQ(lines[2], "100,100,5,2,90,2O,,,1999-05-11" + empty_results);
    EXPECT_EQ(lines[3], "100,100,5,2,-90,20,,,1999-05-11" + empty_results);
    EXPECT_EQ(lines[4], "100,100,5,2,90,20,,,1999-02-30" + empty_results);
    EXPECT_EQ(lines[5], ",100,5,2,90,20,,,1999-05-11" + empty_results);
    EXPECT_NE(lines[6].find(",24.607510000000"), std::string::npos) << lines[6];  // the put's implied volatility
    EXPECT_EQ(lines[7], "100,100,5,2,90,,0.5,no,1999-05-11" + empty_results);
    // A quoted field is written back as it came.
    EXPECT_EQ(lines[8], "\"100\",100,5,2,90,20,,0,1999-05-11," + lines[1].substr(inputs.size())) << lines[8];

    EXPECT_NE(run.err.find("row 2 (line 3), field vol: not a number above 0: \"2O\"\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("row 3 (line 4), field days: not a whole number of days, 0 or more: \"-90\"\n"),
              std::string::npos);
    EXPECT_NE(run.err.find("row 4 (line 5), field start: not a calendar date YYYY-MM-DD, from 1980-01-01: "
                           "\"1999-02-30\"\n"),
              std::string::npos);
    EXPECT_NE(run.err.find("row 5 (line 6), field strike: missing\n"), std::string::npos);
    EXPECT_NE(run.err.find("row 7 (line 9): Could not calculate: the premium is below the option's discounted "
                           "intrinsic value\n"),
              std::string::npos);
}

TEST(CalcCommand, BookOfBondsTakesFlagsForMissingColumns)
{
    const CalcRun run = calc({"bond", "--csv", "--screen-digits", "--tax", "0.2", "--settle", "2000-04-15"},
                             "maturity,coupon,price,yield\n2005-03-20,3,100,\n2005-03-20,3,,2.5\n2000-03-20,3,100,\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "maturity,coupon,price,yield,simple_yield,bond_price,accrued_days,accrued_interest,irr,annual_yield,"
              "current_yield,last_coupon\n"
              "2005-03-20,3,100,,3.00000,100.0000000,26,0.1709589,3.03711,3.06017,3.00000,2000-03-20\n"
              "2005-03-20,3,,2.5,2.50000,102.1940000,26,0.1709589,2.56629,2.58276,2.93559,2000-03-20\n"
              "2000-03-20,3,100,,,,,,,,,\n");
    EXPECT_EQ(run.err, "vaskor-calc bond: row 3 (line 4), field maturity: a date after the settlement date\n");
}

// A line of more than 1 MiB is said as soon as that much is read, and the
// book ends there: an input that never ends a line ends the run.
TEST(CalcCommand, BookLineWithoutEndIsOneBadRow)
{
    const std::string book = "price,contracts,unit\n" + std::string(3u << 20, '7') + "\n15000,10,1000\n";
    const CalcRun run = calc({"amount", "--csv", "--fees", data_folder + "/VSMGN.TBL"}, book);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "price,contracts,unit,amount,fee,consumption_tax,trading_tax,buy_total,sell_total\n"
              ",,,,,,,,\n");
    EXPECT_EQ(run.err, "vaskor-calc amount: row 1 (line 2): a line longer than 1 MiB: the rest of the book is not read\n");
}

// ------------------------------------------------------ usage errors

struct UsageCase {
    std::vector<std::string> args;
    const char* input;
    const char* message;
};

TEST(CalcCommand, UsageErrorsStopWithStatusTwo)
{
    const std::vector<std::string> option = {"option", "--strike", "100", "--underlying", "100", "--domestic", "5",
                                             "--foreign", "2", "--days", "90"};
    const UsageCase cases[] = {
        {{}, "", "Usage: vaskor-calc COMMAND"},
        {{"price"}, "", "unknown command \"price\""},
        {with(option, {"--vol", "20", "--colour"}), "", "unknown flag \"--colour\""},
        {with(option, {"--vol"}), "", "--vol needs a value (V)"},
        {{"option", "--strike", "1OO"}, "", "--strike: not a number above 0: \"1OO\""},
        {{"option", "--days", "-5"}, "", "--days: not a whole number of days, 0 or more: \"-5\""},
        {{"option", "--days", "12.5"}, "", "--days: not a whole number of days"},
        {{"option", "--start", "2026-02-30"}, "", "--start: not a calendar date YYYY-MM-DD"},
        {{"option", "--year", "366"}, "", "--year: not 360 or 365"},
        {{"option", "--act", "3"}, "", "--act: not 0 (continuous)"},
        {{"option", "--steps", "1"}, "", "--steps: not a whole number from 2 to 10000"},
        {{"option", "--steps", "10001"}, "", "--steps: not a whole number from 2 to 10000"},
        {{"option", "--put=maybe"}, "", "--put: not 1, yes or true"},
        {{"option", "--strike", "100"}, "", "missing --underlying"},
        {option, "", "--vol: missing (give vol or premium)"},
        {with(option, {"--vol", "20", "--premium", "4"}), "", "--premium: give vol or premium, not both"},
        {with(option, {"--vol", "20", "--csv", "--json"}), "", "--csv and --json exclude each other"},
        {with(option, {"--vol", "20", "--holidays", "/nonexistent/VSHDY.LST"}), "",
         "cannot read the holiday list /nonexistent/VSHDY.LST"},
        {with(option, {"--vol", "20", "--settings", "/nonexistent/VASKR.DAT"}), "",
         "cannot read the settings file /nonexistent/VASKR.DAT"},
        {{"bond", "--settle", "2005-03-20", "--maturity", "2000-04-15", "--coupon", "3", "--price", "100"}, "",
         "--maturity: a date after the settlement date"},
        {{"bond", "--tax", "20"}, "", "--tax: not a fraction from 0 to below 1"},
        {{"amount", "--price", "-5"}, "", "--price: not a number, 0 or more"},
        {{"days", "1999-05-11"}, "", "give two dates, FROM and TO"},
        {{"days", "1999-05-11", "1999-13-01"}, "", "TO: a calendar date"},
        {{"spot", "1999-05-07", "1999-05-08"}, "", "unexpected argument \"1999-05-08\""},
        {{"option", "--csv"}, "strike,underlying,colour\n", "unknown column \"colour\""},
        {{"option", "--csv"}, "strike,strike\n", "names the column \"strike\" twice"},
        {{"option", "--csv"}, "strike,underlying,domestic,foreign,vol\n",
         "the book has no column \"days\" and --days is not given"},
        {{"option", "--csv"}, "", "has no header line"},
        // A book's bytes never reach the terminal as control codes.
        {{"option", "--csv"}, "strike,\x1b[2Jcolour\n", "unknown column \"\\x1B[2Jcolour\""},
    };
    for (const UsageCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const CalcRun run = calc(c.args, c.input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (!c.args.empty()) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;  // one line
        }
    }
}

TEST(CalcCommand, HelpOnEveryCommand)
{
    for (const char* command : {"option", "bond", "amount", "days", "spot", "tenors"}) {
        const CalcRun run = calc({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind(std::string("Usage: vaskor-calc ") + command, 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(calc({"--help"}).status, 0);
}

}  // namespace

#include "number_text.h"

namespace {

struct ShownCase {
    double value;
    ShownAs how;
    const char* text;
};

TEST(CalcNumberText, TheScreensDigitsWithoutSeparators)
{
    const ShownCase cases[] = {
        {4.3358859, {ShownAs::grouped, 4}, "4.3358"},      // six decimals round, the field's are cut
        {4.3358996, {ShownAs::grouped, 4}, "4.3359"},      // 4.335900 after the six-decimal rounding
        {-0.0000004, {ShownAs::grouped, 4}, "0.0000"},     // all zeros: no minus sign
        {-0.00004, {ShownAs::rounded, 4}, "0.0000"},
        {-12.5, {ShownAs::grouped, 0}, "-12"},
        {1234567.891, {ShownAs::grouped, 2}, "1234567.89"},
        {0.125, {ShownAs::rounded, 2}, "0.12"},            // a tie rounds as printf does
        {2.675, {ShownAs::rounded, 2}, "2.67"},            // the double is below 2.675
        {0.1709589, {ShownAs::rounded, 7}, "0.1709589"},
        {1234.5678, {ShownAs::general, 4}, "1234.56"},
        {123456.7, {ShownAs::general, 4}, "123456"},
        {999.99999, {ShownAs::general, 4}, "999.9999"},
        {1e20, {ShownAs::grouped, 4}, "100000000000000000000.0000"},
    };
    for (const ShownCase& c : cases) {
        std::string text;
        append_shown(text, c.value, c.how);
        EXPECT_EQ(text, c.text) << c.value;
    }
    std::string text;
    append_shortest(text, 0.1);
    text += " ";
    append_shortest(text, 1.0 / 3.0);
    text += " ";
    append_shortest(text, 100.0);
    EXPECT_EQ(text, "0.1 0.3333333333333333 100");
}

TEST(CalcNumberText, NumbersReadWholeOrNotAtAll)
{
    const std::pair<const char*, double> good[] = {
        {"100", 100}, {"-2.5", -2.5}, {"+5", 5}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000},
        {"0.1", 0.1}, {"20.833320000000008", 20.833320000000008}, {"12345678901234567890", 12345678901234567890.0},
    };
    for (const auto& [text, value] : good) {
        double x = 0;
        EXPECT_TRUE(read_number(text, x)) << text;
        EXPECT_EQ(x, value) << text;
    }
    for (const char* text : {"", "-", "+", "1,000", " 5", "5 ", "2O", "inf", "nan", "1e999", "0x10", "+-5", "--5"}) {
        double x = 0;
        EXPECT_FALSE(read_number(text, x)) << text;
    }
}

// ------------------------------------------------- numbers and names

// Splits CSV text into records (quoted fields with "" inside, no line
// ends in fields), for reading the output as a spreadsheet would.
std::vector<std::vector<std::string>> csv_records(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back().push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields.emplace_back();
            } else {
                fields.back().push_back(c);
            }
        }
        records.push_back(fields);
    }
    return records;
}

// The rows of a CSV output as mappings from the header's names, as a
// dictionary reader gives them; a name the header holds twice fails.
std::vector<std::map<std::string, std::string>> csv_mappings(const std::string& text)
{
    const std::vector<std::vector<std::string>> records = csv_records(text);
    std::vector<std::map<std::string, std::string>> rows;
    if (records.empty()) return rows;
    const std::vector<std::string>& header = records[0];
    std::map<std::string, int> seen;
    for (const std::string& name : header) EXPECT_EQ(++seen[name], 1) << "the header holds " << name << " twice";
    for (std::size_t r = 1; r < records.size(); ++r) {
        EXPECT_EQ(records[r].size(), header.size()) << "row " << r;
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < records[r].size(); ++i) row[header[i]] = records[r][i];
        rows.push_back(row);
    }
    return rows;
}

// One flat JSON object, read strictly: string names, values that are
// strings, numbers, true, false or null.  Each value's text as written,
// strings unescaped; false when the text is not such an object or holds a
// name twice.
bool json_object(const std::string& text, std::vector<std::pair<std::string, std::string>>& members)
{
    members.clear();
    std::size_t i = 0;
    auto blank = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
    };
    auto string = [&](std::string& out) {
        if (i >= text.size() || text[i] != '"') return false;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (static_cast<unsigned char>(text[i]) < 0x20) return false;
            if (text[i] != '\\') {
                out.push_back(text[i]);
                continue;
            }
            if (++i >= text.size()) return false;
            const char e = text[i];
            if (e == 'u') {
                if (i + 4 >= text.size()) return false;
                out += "\\u" + text.substr(i + 1, 4);
                i += 4;
            } else if (e == '"' || e == '\\' || e == '/') {
                out.push_back(e);
            } else {
                return false;
            }
        }
        if (i >= text.size()) return false;
        ++i;
        return true;
    };
    blank();
    if (i >= text.size() || text[i++] != '{') return false;
    std::set<std::string> names;
    for (;;) {
        blank();
        std::string name, value;
        if (!string(name) || !names.insert(name).second) return false;
        blank();
        if (i >= text.size() || text[i++] != ':') return false;
        blank();
        if (i < text.size() && text[i] == '"') {
            if (!string(value)) return false;
            value = "\"" + value + "\"";
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ' ') ++i;
            value = text.substr(start, i - start);
            if (value != "true" && value != "false" && value != "null") {
                // A JSON number: -?digits[.digits][e[+-]digits], read whole.
                char* end = nullptr;
                std::strtod(value.c_str(), &end);
                if (value.empty() || *end != '\0' || value[0] == '+' || value[0] == '.' ||
                    value.find_first_of("xXnN") != std::string::npos) {
                    return false;
                }
            }
        }
        members.emplace_back(name, value);
        blank();
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        if (i < text.size() && text[i] == '}') {
            ++i;
            break;
        }
        return false;
    }
    blank();
    return i == text.size();
}

// Whether a number's text is the shortest that reads back to its double:
// one significant digit fewer does not.
bool shortest(const std::string& text)
{
    const double x = std::strtod(text.c_str(), nullptr);
    // The significant digits: from the first that is not 0.
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return x == 0.0;
    int digits = 0;
    for (std::size_t k = first; k < mantissa.size(); ++k) digits += std::isdigit(static_cast<unsigned char>(mantissa[k])) ? 1 : 0;
    // Trailing zeros of a whole number are not significant either.
    if (mantissa.find('.') == std::string::npos) {
        for (std::size_t k = mantissa.size(); k > first + 1 && mantissa[k - 1] == '0'; --k) --digits;
    }
    if (digits <= 1) return true;
    char fewer[64];
    std::snprintf(fewer, sizeof fewer, "%.*e", digits - 2, x);
    return std::strtod(fewer, nullptr) != x;
}

struct TextCase {
    std::vector<std::string> args;
    const char* name;
    const char* text;
};

TEST(CalcCommand, NumbersRoundedCutOrInFull)
{
    const std::vector<std::string> call = with(example_option, {"--vol", "20"});  // call 4.335886
    const std::vector<std::string> put = with(example_option, {"--premium", "4", "--put"});
    const std::vector<std::string> bond = {"bond", "--settle", "2000-04-15", "--maturity", "2005-03-20",
                                           "--coupon", "3", "--tax", "0.2", "--yield", "2.5"};
    const TextCase cases[] = {
        {call, "call_premium", "4.3359"},                                 // the field's 4 decimals, rounded
        {with(call, {"--screen-digits"}), "call_premium", "4.3358"},      // cut as the screen cuts
        {with(call, {"--decimals", "2"}), "call_premium", "4.34"},
        {with(call, {"--decimals=0"}), "call_premium", "4"},
        {with(call, {"--decimals", "9"}), "d1", "0.125000000"},
        {call, "implied_vol", "20.00"},
        {put, "put_premium", "4.0000"},                                   // the typed premium again
        {with(put, {"--screen-digits"}), "put_premium", "3.9999"},        // found within 0.00001 below it
        {bond, "bond_price", "102.1940000"},
        {with(bond, {"--decimals", "1"}), "bond_price", "102.2"},
    };
    for (const TextCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const CalcRun run = calc(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines_of(run.out)[c.name], c.text);
    }

    // CSV and JSON: every number the shortest text of its double, plain
    // where that is short (205000000, not 2.05e+08).
    const CalcRun csv = calc(with(call, {"--csv"}));
    const auto rows = csv_mappings(csv.out);
    ASSERT_EQ(rows.size(), 1u) << csv.out;
    for (const auto& [name, text] : rows[0]) {
        if (name == "expiry") continue;
        EXPECT_TRUE(shortest(text)) << name << " " << text;
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << name << " " << text;
    }
    EXPECT_NEAR(std::stod(rows[0].at("call_premium")), 4.335886, 1e-6);
    EXPECT_EQ(calc(with(call, {"--csv", "--decimals", "3"})).out.find("\n4.336,3.592,54.700,"),
              csv.out.find('\n'));
    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_plain_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "VSMGN.TBL") << "TBL 0, 0.001, 0\nCTX 0.1\n";
    const CalcRun amount = calc({"amount", "--price", "20500", "--contracts", "10", "--unit", "1000", "--fees",
                                 (folder / "VSMGN.TBL").string(), "--json"});
    EXPECT_EQ(amount.out, "{\"amount\": 205000000, \"fee\": 205000, \"consumption_tax\": 20500, \"trading_tax\": 0, "
                          "\"buy_total\": 205225500, \"sell_total\": 204774500}\n");
    fs::remove_all(folder);

    // The number flags: where they apply and how they combine.
    const UsageCase refused[] = {
        {with(call, {"--decimals", "10"}), "", "--decimals: not a whole number from 0 to 9: \"10\""},
        {with(call, {"--decimals", "1.5"}), "", "--decimals: not a whole number from 0 to 9"},
        {with(call, {"--decimals"}), "", "--decimals needs a value (N)"},
        {with(call, {"--decimals", "2", "--screen-digits"}), "", "--decimals and --screen-digits exclude each other"},
        {with(call, {"--json", "--decimals", "2"}), "", "--decimals is for text and CSV"},
        {with(call, {"--json", "--screen-digits"}), "", "--screen-digits is for text and CSV"},
        {with(call, {"--screen-digits=1"}), "", "--screen-digits takes no value"},
    };
    for (const UsageCase& c : refused) {
        const CalcRun run = calc(c.args, c.input);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Books of every kind read back through a dictionary reader: no name
// twice in the header, each input and result column found in each row.
TEST(CalcCommand, BookColumnsReadBackByName)
{
    const struct Case {
        std::vector<std::string> args;
        std::string book;
        std::vector<std::string> results;
    } cases[] = {
        {{"option", "--csv", "--start", "1999-05-11"},
         "strike,underlying,domestic,foreign,days,vol,premium,put,forward,year,act,american,steps\n"
         "100,100,5,2,90,20,,0,0,360,0,1,50\n"
         "100,100,5,2,90,,4.5,1,1,365,1,0,10\n",
         {"call_premium", "put_premium", "call_delta", "put_delta", "gamma", "vega", "call_theta", "put_theta",
          "call_theta_day", "put_theta_day", "call_rho", "put_rho", "call_rho_foreign", "put_rho_foreign",
          "call_lambda", "put_lambda", "call_omega", "put_omega", "forward_price", "spot_price", "basis", "d1", "d2",
          "implied_vol", "expiry", "american_call", "american_put", "american_call_delta", "american_put_delta"}},
        {{"bond", "--csv", "--tax", "0.2"},
         "settle,maturity,coupon,price,yield\n2000-04-15,2005-03-20,3,100,\n2000-04-15,2005-03-20,3,,2.5\n",
         {"simple_yield", "bond_price", "accrued_days", "accrued_interest", "irr", "annual_yield", "current_yield",
          "last_coupon"}},
        {{"amount", "--csv", "--fees", data_folder + "/VSMGN.TBL"},
         "price,contracts,unit\n15000,10,1000\n99.5,120,0\n",
         {"amount", "fee", "consumption_tax", "trading_tax", "buy_total", "sell_total"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CalcRun run = calc(c.args, c.book);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = csv_mappings(run.out);
        const auto input = csv_mappings(c.book);
        ASSERT_EQ(rows.size(), input.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const auto& [name, value] : input[r]) EXPECT_EQ(rows[r].at(name), value) << name;
            for (const std::string& name : c.results) {
                ASSERT_TRUE(rows[r].count(name)) << name;
                // Everything is found but the tree's values on a row without it.
                if (name.rfind("american", 0) != 0 || r == 0) {
                    EXPECT_NE(rows[r].at(name), "") << name;
                }
            }
            EXPECT_EQ(rows[r].size(), input[r].size() + c.results.size());
        }
    }
}

// A book as JSON Lines: one object a row, in input order, with the row's
// inputs and its results or its error.
TEST(CalcCommand, BookAsJsonLines)
{
    const std::string book =
        "strike,underlying,domestic,foreign,days,vol,premium,put,start\n"
        "100,100,5,2,90,20,,,1999-05-11\n"
        "100,100,5,2,90,2O,,,1999-05-11\n"
        "\n"
        "100,100,5,2,90,,0.5,no,1999-05-11\n"
        "100,100,5,2,90,,4.5,yes,1999-05-11\n"
        "100,\"1\x1b\xff\",5,2,90,20,,,1999-05-11\n";
    const CalcRun run = calc({"option", "--json", "--no-settings"}, book);
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::vector<std::map<std::string, std::string>> objects;
    std::vector<std::vector<std::string>> orders;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::pair<std::string, std::string>> members;
        ASSERT_TRUE(json_object(line, members)) << line;
        std::map<std::string, std::string> object(members.begin(), members.end());
        std::vector<std::string> order;
        for (const auto& m : members) order.push_back(m.first);
        objects.push_back(object);
        orders.push_back(order);
    }
    ASSERT_EQ(objects.size(), 5u) << run.out;
    // Inputs first, in the header's order, then the results.
    EXPECT_EQ(std::vector<std::string>(orders[0].begin(), orders[0].begin() + 10),
              (std::vector<std::string>{"strike", "underlying", "domestic", "foreign", "days", "vol", "premium", "put",
                                        "start", "call_premium"}));
    EXPECT_EQ(objects[0]["vol"], "20");
    EXPECT_EQ(objects[0]["premium"], "null");
    EXPECT_EQ(objects[0]["start"], "\"1999-05-11\"");
    EXPECT_NEAR(std::stod(objects[0]["call_premium"]), 4.335886, 1e-6);
    EXPECT_EQ(objects[0].count("error"), 0u);
    EXPECT_EQ(objects[0]["year_days"], "360");  // the settings used, as in every JSON object
    EXPECT_EQ(objects[0]["year_days_from"], "\"default\"");
    // A bad row: the text as it came, no results, the reason.
    EXPECT_EQ(objects[1]["vol"], "\"2O\"");
    EXPECT_EQ(objects[1]["call_premium"], "null");
    EXPECT_EQ(objects[1]["error"], "\"field vol: not a number above 0: \"2O\"\"");  // unescaped
    // A row that cannot be calculated says why.
    EXPECT_EQ(objects[2]["put"], "false");
    EXPECT_EQ(objects[2]["error"],
              std::string("\"Could not calculate: ") + failure_words(FailureReason::premium_below_intrinsic) + "\"");
    EXPECT_EQ(objects[3]["put"], "true");
    EXPECT_NEAR(std::stod(objects[3]["implied_vol"]), 24.60751, 1e-9);
    // Control bytes and bytes that are not UTF-8 stay inside the string.
    EXPECT_EQ(objects[4]["underlying"], "\"1\\u001b\\ufffd\"");
    EXPECT_EQ(run.err.find("row 2 (line 3), field vol"), 0u + std::string("vaskor-calc option: ").size()) << run.err;

    // A line too long for a row: an object of its error alone, and the end.
    const CalcRun long_line = calc({"amount", "--json", "--fees", data_folder + "/VSMGN.TBL"},
                                   "price,contracts,unit\n15000,10,1000\n" + std::string(2u << 20, '7'));
    EXPECT_EQ(long_line.status, 1);
    std::istringstream long_lines(long_line.out);
    std::vector<std::string> texts;
    for (std::string line; std::getline(long_lines, line);) texts.push_back(line);
    ASSERT_EQ(texts.size(), 2u) << long_line.out;
    std::vector<std::pair<std::string, std::string>> members;
    ASSERT_TRUE(json_object(texts[0], members)) << texts[0];
    ASSERT_TRUE(json_object(texts[1], members)) << texts[1];
    EXPECT_EQ(members.front(), std::make_pair(std::string("amount"), std::string("null")));
    EXPECT_EQ(members.back().first, "error");
}

struct FailureCase {
    std::vector<std::string> args;
    FailureReason reason;
    const char* prefix;  // before the reason's words on standard error
    bool prints_nothing;
};

// Every failure says why, in the engine's words, on standard error and in
// JSON, with status 1.
TEST(CalcCommand, EveryFailureSaysWhy)
{
    const std::vector<std::string> bond = {"bond", "--settle", "2026-12-22", "--maturity", "2036-09-20",
                                           "--coupon", "1.4", "--tax", "0.20315"};
    const FailureCase cases[] = {
        // Intrinsic 0.7435, bounds 99.5012 (call) and 98.7578 (put).
        {with(example_option, {"--premium", "0.5"}), FailureReason::premium_below_intrinsic, "Could not calculate: ", true},
        {with(example_option, {"--premium", "99.6"}), FailureReason::call_premium_at_bound, "Could not calculate: ", true},
        {with(example_option, {"--premium", "98.8", "--put"}), FailureReason::put_premium_at_bound,
         "Could not calculate: ", true},
        {with(example_option, {"--premium", "99.45"}), FailureReason::no_vol_in_bounds, "Could not calculate: ", true},
        {{"option", "--strike", "100", "--underlying", "100", "--domestic", "5", "--foreign", "2", "--days", "0",
          "--vol", "20", "--start", "1999-05-11"},
         FailureReason::days_zero, "Could not calculate: ", true},
        {with(example_option, {"--vol", "1e160"}), FailureReason::not_finite, "Could not calculate: ", true},
        {with(example_option, {"--vol", "1e200"}), FailureReason::not_finite, "Could not calculate: ", true},
        {with(example_option, {"--vol", "1e6"}), FailureReason::d_below_floor, "Could not calculate: ", true},
        {with(bond, {"--yield", "-20.3"}), FailureReason::no_positive_price, "Could not calculate: ", true},
        {{"bond", "--settle", "2036-08-01", "--maturity", "2036-09-20", "--coupon", "1.4", "--price", "99.9", "--tax",
          "0.2"},
         FailureReason::no_coupon_period, "no yield to maturity: ", false},
        {with(bond, {"--price", "0.01"}), FailureReason::yield_not_settled, "no yield to maturity: ", false},
        {{"amount", "--price", "1e9", "--contracts", "1000", "--unit", "1000", "--fees", data_folder + "/VSMGN.TBL"},
         FailureReason::amount_too_large, "Could not calculate: ", true},
    };
    for (const FailureCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const std::string words = failure_words(c.reason);
        const CalcRun text = calc(c.args);
        EXPECT_EQ(text.status, 1);
        EXPECT_EQ(text.err, "vaskor-calc " + c.args[0] + ": " + c.prefix + words + "\n");
        if (c.prints_nothing) {
            EXPECT_EQ(text.out, "");
        }

        const CalcRun json = calc(with(c.args, {"--json"}));
        EXPECT_EQ(json.status, 1);
        std::vector<std::pair<std::string, std::string>> members;
        ASSERT_TRUE(json_object(json.out, members)) << json.out;
        EXPECT_EQ(members.back(), std::make_pair(std::string("error"), "\"" + std::string(c.prefix) + words + "\""));
    }
}

TEST(CalcCommand, AWarningIsSaidOnce)
{
    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_once_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string settings = (folder / "VASKR.DAT").string();
    std::ofstream(settings) << "YRS       360.00\n";
    // Today's spot date for every row of a book, and the tree: one list
    // missing, said once.
    const CalcRun run = calc({"option", "--csv", "--settings", settings, "--american"},
                             "strike,underlying,domestic,foreign,days,vol\n100,100,5,2,90,20\n100,100,5,2,30,25\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::size_t count = 0;
    for (std::size_t at = 0; (at = run.err.find("no holiday list", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 1u) << run.err;
    fs::remove_all(folder);
}

// The edges of the input and output streams: a header too long, a folder
// as standard input, a help or version that cannot be written.
TEST(CalcCommand, StreamEdges)
{
    const CalcRun header = calc({"option", "--csv"}, "strike," + std::string((1u << 20) + 10, 'x') + "\n1\n");
    EXPECT_EQ(header.status, 2);
    EXPECT_NE(header.err.find("the header line is longer than 1 MiB"), std::string::npos) << header.err;

    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_edges_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::FILE* as_folder = std::fopen(folder.c_str(), "r");
    ASSERT_NE(as_folder, nullptr);
    const CalcRun from_folder = calc_on({"option", "--csv"}, "", as_folder, nullptr);
    std::fclose(as_folder);
    EXPECT_EQ(from_folder.status, 2);
    EXPECT_EQ(from_folder.out, "");
    EXPECT_NE(from_folder.err.find("standard input is a folder, not a book of CSV rows"), std::string::npos)
        << from_folder.err;

    // An output that refuses every write (a file open for reading only).
    std::ofstream(folder / "out") << "";
    const struct {
        std::vector<std::string> args;
        const char* message;
    } writes[] = {
        {{"--help"}, "vaskor-calc: cannot write the help to standard output: "},
        {{"option", "--help"}, "vaskor-calc: cannot write the help to standard output: "},
        {{"help", "bond"}, "vaskor-calc: cannot write the help to standard output: "},
        {{"--version"}, "vaskor-calc: cannot write the version to standard output: "},
        {with(example_option, {"--vol", "20"}), "vaskor-calc: cannot write the results"},
    };
    for (const auto& w : writes) {
        std::FILE* refusing = std::fopen((folder / "out").c_str(), "r");
        ASSERT_NE(refusing, nullptr);
        const CalcRun run = calc_on(w.args, "", nullptr, refusing);
        std::fclose(refusing);
        EXPECT_EQ(run.status, 1) << w.args[0];
        EXPECT_EQ(run.err.rfind(w.message, 0), 0u) << run.err;
    }
    fs::remove_all(folder);
}

// ------------------------------------------------------------- settings

// The program and vaskor-calc read one settings file alike: the day count,
// the forward derivation and the tree's steps the option screen takes from
// it are those the command prices with.
TEST(CalcCommand, ProgramAndCommandReadTheSettingsFileAlike)
{
    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_agree_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "VASKR.DAT").string();
    struct Case {
        const char* what;
        std::string text;
        double year_days;
        int act, steps;
    } cases[] = {
        {"a count past 16 bits keeps its low bits", "ITR 65538\r\n", 360, 0, 2},
        {"a hexadecimal number", "ACT 0x1\r\n", 360, 1, 50},
        {"an integer setting truncated", "DSP 2.9\r\nACT 2.9\r\nITR 20.7\r\n", 360, 2, 20},
        {"lower-case keys match nothing", "DSP 1\r\nyrs 365\r\nact 1\r\nitr 10\r\n", 360, 0, 50},
        {"a comment's continuation is a line", "#" + std::string(78, '-') + "YRS 365\r\n", 365, 0, 50},
        {"a value line cut at 79 characters", "YRS" + std::string(74, ' ') + "365\r\nACT 1\r\n", 36, 1, 50},
        {"more steps than the screen's tree", "ITR 100\r\nYRS 365.00\r\n", 365, 0, 50},
        {"too few steps", "ITR 1\r\n", 360, 0, 50},
        {"a day count past its line", "YRS 1e80\r\n", 360, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        reset_state();
        ASSERT_EQ(read_settings(file), 1);
        EXPECT_EQ(cs.YRS, c.year_days);
        EXPECT_EQ(cs.ACT, c.act);
        EXPECT_EQ(binomial_tree(OptionInputs{100, 100, 0.05, 0.02, 0.03, 0.25, 0.2, 0, cs.YRS}, cs.ITR).levels,
                  c.steps);

        const CalcRun run = calc(with(example_option, {"--vol", "20", "--american", "--json", "--settings", file}));
        ASSERT_EQ(run.status, 0) << run.err;
        std::map<std::string, double> got = json_numbers(run.out);
        EXPECT_EQ(got["year_days"], c.year_days);
        EXPECT_EQ(got["act"], c.act);
        EXPECT_EQ(got["steps"], c.steps);
    }
    fs::remove_all(folder);
}

// Where the command's settings came from, and the files it refuses as the
// program refuses them.
TEST(CalcCommand, SettingsAreNamedWithTheirSourceAndRefusedFilesStopTheRun)
{
    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_source_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string file = (folder / "VASKR.DAT").string();
    std::ofstream(file, std::ios::binary) << "YRS 365\r\nITR 30\r\n";
    CalcRun run = calc(with(example_option, {"--vol", "20", "--json", "--settings", file, "--act", "2"}));
    EXPECT_NE(run.out.find("\"settings_file\": \"" + file + "\", \"year_days\": 365, \"year_days_from\": \"YRS\", "
                           "\"act\": 2, \"act_from\": \"--act\", \"steps\": 30, \"steps_from\": \"ITR\"}"),
              std::string::npos)
        << run.out;
    run = calc(with(example_option, {"--vol", "20", "--verbose", "--settings", file}));
    EXPECT_NE(run.out.find("\nyear_days 365 (YRS of " + file + ")\nact 0 (default)\nsteps 30 (ITR of " + file +
                           ")\n"),
              std::string::npos)
        << run.out;
    run = calc(with(example_option, {"--vol", "20", "--json", "--no-settings"}));
    EXPECT_NE(run.out.find("\"settings_file\": null, \"year_days\": 360, \"year_days_from\": \"default\""),
              std::string::npos)
        << run.out;
    run = calc(with(example_option, {"--vol", "20", "--no-settings", "--settings", file}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--settings and --no-settings exclude each other"), std::string::npos) << run.err;

    const struct {
        std::string text;
        const char* message;
    } refused[] = {
        {"Dear colleague,\nthe figures are attached.\n", " ] is not a Vaskor data file\n"},
        {"DSP 1\n" + std::string(1u << 20, '#'), " ] is too large\n"},
    };
    for (const auto& r : refused) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << r.text;
        run = calc(with(example_option, {"--vol", "20", "--settings", file}));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vaskor-calc: Data File [ " + file + r.message);
    }
    fs::remove_all(folder);
}

}  // namespace

// ------------------------------------------------------------ exact mode

namespace {

const double american_reference[][2] = {
#include "engine/pricing/reference/american_reference.inc"
};

// A case of the engines' table as flags, from 2001-01-01 on 365 days a year:
// whole years end on 1 January, whole days within the year.
std::vector<std::string> case_flags(const AmericanCase& c)
{
    const double start = date_to_serial(2001, 1, 1);
    const double whole_years = std::floor(c.years + 1e-9);
    const double days = whole_years >= 1 ? date_to_serial(2001 + static_cast<int>(whole_years), 1, 1) - start
                                         : std::round(c.years * 365);
    std::vector<std::string> flags = {"option", "--strike", number(c.strike), "--underlying", number(c.underlying),
                                      "--domestic", number(c.rate_dom * 100), "--foreign", number(c.rate_for * 100),
                                      "--days", number(days), "--year", "365", "--start", "2001-01-01", "--exact"};
    if (c.forward_basis != 0) flags.push_back("--forward");
    return flags;
}

}  // namespace

TEST(CalcCommand, ExactAmericanValuesAndImpliedVolatilitiesOverTheCaseTable)
{
    int i = 0;
    for (const AmericanCase& c : american_cases) {
        const std::vector<std::string> flags = case_flags(c);
        const CalcRun run = calc(with(flags, {"--vol", number(c.vol * 100), "--american", "--json"}));
        ASSERT_EQ(run.status, 0) << i << run.err;
        std::map<std::string, double> got = json_numbers(run.out);
        const double tolerance = (american_case_reached(i) ? 1e-6 : 1e-5) * c.strike;
        EXPECT_NEAR(got["american_call"], american_reference[i][0], tolerance) << "case " << i;
        EXPECT_NEAR(got["american_put"], american_reference[i][1], tolerance) << "case " << i;
        EXPECT_NE(run.out.find("\"method\": \"exact: closed form from erfc; American by boundary collocation"),
                  std::string::npos);
        // The premiums back from their volatilities, where there is time value.
        for (const std::string side : {"call", "put"}) {
            const double premium = got[side + "_premium"];
            std::vector<std::string> args = with(flags, {"--premium", number(premium), "--json"});
            if (side == "put") args.push_back("--put");
            const CalcRun back = calc(args);
            if (back.status != 0) {
                // Only where the time value is lost in the premium's digits.
                EXPECT_NE(back.err.find("the premium is below the option's discounted intrinsic value"),
                          std::string::npos)
                    << i << side << back.err;
                continue;
            }
            const double repriced = json_numbers(back.out)[side + "_premium"];
            EXPECT_NEAR(repriced, premium, std::fmax(1e-12 * premium, 1e-15 * (c.strike + c.underlying)))
                << "case " << i << " " << side;
        }
        ++i;
    }
}

TEST(CalcCommand, ExactModeSaysWhyThereIsNoVolatility)
{
    const struct {
        std::vector<std::string> more;
        const char* message;
    } cases[] = {
        {{"--premium", "0.5", "--underlying", "120"}, "the premium is below the option's discounted intrinsic value"},
        {{"--premium", "100"}, "the call premium is at or above the discounted underlying"},
        {{"--premium", "100", "--put"}, "the put premium is at or above the discounted strike"},
        {{"--premium", "4", "--days", "0"}, "the term is 0 days"},
    };
    for (const auto& c : cases) {
        const CalcRun run = calc(with(with(example_option, {"--exact"}), c.more));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("vaskor-calc option: Could not calculate: ") + c.message + "\n");
    }
    // Without --exact the screen's numbers (its approximation and its
    // +0.000001), as before, and no method named; with it the closed form's.
    const CalcRun screen = calc(with(example_option, {"--vol", "20", "--json"}));
    EXPECT_EQ(screen.out.find("method"), std::string::npos);
    EXPECT_NE(screen.out.find("\"call_premium\": 4.335885966"), std::string::npos) << screen.out;
    const CalcRun exact = calc(with(example_option, {"--vol", "20", "--json", "--exact"}));
    EXPECT_NE(exact.out.find("\"call_premium\": 4.3358856163"), std::string::npos) << exact.out;
    EXPECT_NE(exact.out.find("\"method\": \"exact: closed form from erfc\","), std::string::npos) << exact.out;
}

// ------------------------------------------------------------ books on threads

// A book over several slices of rows on threads writes what one job writes,
// byte for byte: rows, the rows' messages in input order, and each message
// said once a run (the missing holiday list, the list's reach) once, where
// its first row needs it.
TEST(CalcCommand, BookOnSeveralJobsWritesWhatOneJobWrites)
{
    const fs::path folder = fs::temp_directory_path() / ("vaskor_calc_jobs_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string settings = (folder / "VASKR.DAT").string();
    std::ofstream(settings) << "YRS       365.00\n";
    std::string book = "strike,underlying,domestic,foreign,days,vol,premium,put,start,american\n";
    for (int i = 0; i < 10000; ++i) {
        const std::string start = i % 2999 == 2998 ? "" : "2001-01-01";  // today's spot now and then
        if (i % 997 == 5) {
            book += "100,x,1,1,30,20,,,2001-01-01,\n";
        } else if (i % 2 == 0) {
            book += std::to_string(80 + i % 41) + ",100,-0.5,4," + std::to_string(i % 400) + "," +
                    std::to_string(5 + i % 60) + ",,," + start + "," + (i % 991 == 0 ? "1" : "") + "\n";
        } else {
            book += "100," + std::to_string(60 + i % 80) + ",0,4,90,," + std::to_string(0.05 * (i % 500)) +
                    "," + (i % 3 == 0 ? "yes" : "") + "," + start + ",\n";
        }
        if (i % 3001 == 0) book += "\n";
    }
    for (const bool listed : {false, true}) {
        // Without a holiday list, then with one that reaches only 2020.
        if (listed) std::ofstream(folder / "VSHDY.LST") << "0101\n20200113 a dated line\n";
        for (const bool exact : {false, true}) {
            std::vector<std::string> args = {"option", "--csv", "--settings", settings};
            if (exact) args.push_back("--exact");
            const CalcRun one = calc(with(args, {"--jobs", "1"}), book);
            EXPECT_EQ(one.status, 1);
            EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 10001);
            const char* once = listed ? "is past the holiday list's reach (2020)" : "no holiday list VSHDY.LST";
            const std::size_t at = one.err.find(once);
            EXPECT_NE(at, std::string::npos) << one.err.substr(0, 300);
            EXPECT_EQ(one.err.find(once, at + 1), std::string::npos);
            for (const char* jobs : {"2", "8"}) {
                const CalcRun many = calc(with(args, {"--jobs", jobs}), book);
                EXPECT_EQ(many.status, one.status);
                EXPECT_TRUE(many.out == one.out) << jobs;
                EXPECT_EQ(many.err, one.err) << jobs;
            }
            // JSON Lines the same.
            args[1] = "--json";
            const CalcRun one_json = calc(with(args, {"--jobs", "1"}), book);
            const CalcRun many_json = calc(with(args, {"--jobs", "5"}), book);
            EXPECT_EQ(std::count(one_json.out.begin(), one_json.out.end(), '\n'), 10000);
            EXPECT_TRUE(many_json.out == one_json.out);
            EXPECT_EQ(many_json.err, one_json.err);
        }
    }
    // A side file named by a flag that cannot be read stops both at the
    // same row.
    std::string stopping = "strike,underlying,domestic,foreign,days,vol,start\n";
    for (int i = 0; i < 9000; ++i) stopping += "100,100,1,1,30,20,2001-01-01\n";
    stopping += "100,100,1,1,30,20,\n100,100,1,1,30,20,2001-01-01\n";
    const std::vector<std::string> args = {"option", "--csv", "--holidays", (folder / "none").string()};
    const CalcRun one = calc(with(args, {"--jobs", "1"}), stopping);
    const CalcRun many = calc(with(args, {"--jobs", "4"}), stopping);
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(many.status, 2);
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 9001);
    EXPECT_TRUE(many.out == one.out);
    EXPECT_EQ(many.err, one.err);
    EXPECT_EQ(calc({"option", "--csv", "--jobs", "0"}, stopping).status, 2);
    fs::remove_all(folder);
}

// profile and grid with --exact value each leg by the exact closed form.
TEST(CalcCommand, ProfileAndGridTakeExact)
{
    const std::vector<std::string> leg = {"--strike", "100", "--underlying", "100", "--domestic", "1", "--foreign", "0",
                                          "--days", "90", "--vol", "20", "--start", "2026-01-05", "--year", "360"};
    std::vector<std::string> option = {"option"};
    option.insert(option.end(), leg.begin(), leg.end());
    const double exact_call = json_numbers(calc(with(option, {"--exact", "--json"})).out)["call_premium"];
    const double screen_call = json_numbers(calc(with(option, {"--json"})).out)["call_premium"];
    std::vector<std::string> profile = {"profile", "--points", "3", "--json"};
    profile.insert(profile.end(), leg.begin(), leg.end());
    const CalcRun exact = calc(with(profile, {"--exact"}));
    ASSERT_EQ(exact.status, 0) << exact.err;
    // The middle point (the second line) is the current underlying.
    const auto middle = [](const std::string& out) {
        const std::size_t from = out.find('\n') + 1;
        return json_numbers(out.substr(from, out.find('\n', from) - from))["value"];
    };
    EXPECT_NEAR(middle(exact.out), exact_call, 1e-12);
    EXPECT_NEAR(middle(calc(profile).out), screen_call, 1e-12);
    EXPECT_GT(std::fabs(exact_call - screen_call), 1e-7);
    std::vector<std::string> grid = {"grid", "--spots", "90:110:3", "--vols", "10:30:3", "--csv"};
    grid.insert(grid.end(), leg.begin(), leg.end());
    const CalcRun grid_exact = calc(with(grid, {"--exact"}));
    EXPECT_EQ(grid_exact.status, 0) << grid_exact.err;
    EXPECT_NE(grid_exact.out, calc(grid).out);
}
