// The option engines beside QuantLib and beside each other, in one run,
// honestly: inputs spread over real cases, each engine's accuracy against a
// reference printed beside its time, rounds alternating between the sides so
// that all see the same machine, medians.
//   - the closed form (call and put premiums with their Greeks);
//   - implied volatilities of call premiums spread over moneyness, terms and
//     volatilities (none at the walk's starting 20 %): Let's Be Rational, the
//     screen's decimal walk (to 0.00001 of the premium) and QuantLib's
//     impliedVolatility (to 1e-12 of the volatility);
//   - American calls and puts over the exact engines' case table: the exact
//     engine, the CRR tree with the fewest steps that reach 1e-6 of the
//     strike (found by search, case by case) and the fastest of QuantLib's
//     trees at that tolerance (likewise), against the extrapolated long tree
//     of the tests' fixture;
//   - a book of a million European options through vaskor-calc option --csv
//     on one thread beside QuantLib pricing them in a C++ loop.
// With --books, only: a book of 10 million rows on one job and on eight,
// beside floors that read the same CSV and parse its numbers: one copies
// the program's output bytes, two write the same bytes from the results'
// doubles (by std::to_chars, and by vaskor-calc's own writer), so that the
// cost of the shortest text shows (run once by hand, not in CI; it needs about 5 GB of /tmp).
// Built only when QuantLib is found.
//
//     build/bench/vaskor_quantlib_compare [--books [rows]]
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

#include <ql/shared_ptr.hpp>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <string_view>

#include <ql/exercise.hpp>
#include <ql/instruments/vanillaoption.hpp>
#include <ql/methods/lattices/binomialtree.hpp>
#include <ql/pricingengines/vanilla/analyticeuropeanengine.hpp>
#include <ql/pricingengines/vanilla/binomialengine.hpp>
#include <ql/processes/blackscholesprocess.hpp>
#include <ql/quotes/simplequote.hpp>
#include <ql/settings.hpp>
#include <ql/termstructures/volatility/equityfx/blackconstantvol.hpp>
#include <ql/termstructures/yield/flatforward.hpp>
#include <ql/time/calendars/nullcalendar.hpp>
#include <ql/time/daycounters/actual360.hpp>
#include <ql/time/daycounters/actual365fixed.hpp>

#include "calc_command.h"
#include "compare_engine.h"
#include "number_text.h"
#include "reference/american_cases.h"

namespace ql = QuantLib;
using Clock = std::chrono::steady_clock;

namespace {

// The benchmark option: strike 100, rates 5 % and 2 %, 90 days on a
// 360-day year, volatility 20 %; the underlying runs over a small range so
// that no side can keep a cached result.
constexpr int input_count = 64;
double underlying_of(int i)
{
    return 95.0 + 10.0 * i / input_count;
}

// QuantLib's side: one process on quotes, a call and a put sharing it.
struct QuantLibSide {
    ql::Date today{7, ql::May, 1999};
    ql::ext::shared_ptr<ql::SimpleQuote> spot = ql::ext::make_shared<ql::SimpleQuote>(100.0);
    ql::ext::shared_ptr<ql::SimpleQuote> vol = ql::ext::make_shared<ql::SimpleQuote>(0.20);
    ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> process;
    std::unique_ptr<ql::VanillaOption> euro_call, euro_put;

    QuantLibSide()
    {
        ql::Settings::instance().evaluationDate() = today;
        ql::DayCounter dc = ql::Actual360();
        ql::Handle<ql::YieldTermStructure> r(ql::ext::make_shared<ql::FlatForward>(today, 0.05, dc));
        ql::Handle<ql::YieldTermStructure> q(ql::ext::make_shared<ql::FlatForward>(today, 0.02, dc));
        ql::Handle<ql::BlackVolTermStructure> v(ql::ext::make_shared<ql::BlackConstantVol>(
            today, ql::NullCalendar(), ql::Handle<ql::Quote>(vol), dc));
        process = ql::ext::make_shared<ql::BlackScholesMertonProcess>(ql::Handle<ql::Quote>(spot), q, r, v);
        ql::Date expiry = today + 90;
        auto euro = ql::ext::make_shared<ql::EuropeanExercise>(expiry);
        auto call = ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, 100.0);
        auto put = ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Put, 100.0);
        euro_call = std::make_unique<ql::VanillaOption>(call, euro);
        euro_put = std::make_unique<ql::VanillaOption>(put, euro);
        auto analytic = ql::ext::make_shared<ql::AnalyticEuropeanEngine>(process);
        euro_call->setPricingEngine(analytic);
        euro_put->setPricingEngine(analytic);
    }

    // Premiums and the same Greeks as the closed form of Vaskor.
    double closed_form(double s)
    {
        spot->setValue(s);
        double sum = 0.0;
        for (ql::VanillaOption* o : {euro_call.get(), euro_put.get()}) {
            sum += o->NPV() + o->delta() + o->gamma() + o->vega() + o->theta() + o->rho() +
                   o->dividendRho();
        }
        return sum;
    }

};

// Nanoseconds per call of fn over the inputs, `repeat` passes.
double time_per_call(const std::function<double(int)>& fn, int repeat, double& sink)
{
    auto start = Clock::now();
    for (int r = 0; r < repeat; ++r) {
        for (int i = 0; i < input_count; ++i) sink += fn(i);
    }
    std::chrono::duration<double, std::nano> took = Clock::now() - start;
    return took.count() / (repeat * input_count);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Alternating rounds of both sides; prints both medians and the ratio.
void compare(const char* what, const std::function<double(int)>& ours,
             const std::function<double(int)>& theirs, int repeat_ours, int repeat_theirs)
{
    constexpr int rounds = 15;
    double sink = 0.0;
    std::vector<double> a, b;
    time_per_call(ours, 1, sink);  // warm both up
    time_per_call(theirs, 1, sink);
    for (int k = 0; k < rounds; ++k) {
        a.push_back(time_per_call(ours, repeat_ours, sink));
        b.push_back(time_per_call(theirs, repeat_theirs, sink));
    }
    double ma = median(a);
    double mb = median(b);
    std::printf("%-34s %12.1f ns %12.1f ns %8.2fx%s\n", what, ma, mb, mb / ma,
                sink == 12345.678 ? " " : "");
}

// A book of European options: strikes, underlyings, rates, terms and
// volatilities spread as a dealer's book is, all from one value date.
struct BookRow {
    double strike, underlying, domestic, foreign;
    int days;
    double vol;
};

std::vector<BookRow> make_book(int rows)
{
    std::vector<BookRow> book;
    book.reserve(static_cast<std::size_t>(rows));
    unsigned long long state = 88172645463325252ull;
    auto uniform = [&state](double low, double high) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return low + (high - low) * static_cast<double>(state % 1000000) / 1000000.0;
    };
    for (int i = 0; i < rows; ++i) {
        BookRow r;
        r.strike = std::round(uniform(80.0, 120.0) * 100.0) / 100.0;
        r.underlying = std::round(uniform(95.0, 105.0) * 100.0) / 100.0;
        r.domestic = std::round(uniform(0.0, 5.0) * 1000.0) / 1000.0;
        r.foreign = std::round(uniform(0.0, 3.0) * 1000.0) / 1000.0;
        r.days = 7 + static_cast<int>(uniform(0.0, 713.0));
        r.vol = std::round(uniform(10.0, 40.0) * 100.0) / 100.0;
        book.push_back(r);
    }
    return book;
}

std::string book_text(const std::vector<BookRow>& book)
{
    std::string text = "strike,underlying,domestic,foreign,days,vol,start\n";
    char line[160];
    for (const BookRow& r : book) {
        const int n = std::snprintf(line, sizeof line, "%.2f,%.2f,%.3f,%.3f,%d,%.2f,2026-12-22\n", r.strike,
                                    r.underlying, r.domestic, r.foreign, r.days, r.vol);
        text.append(line, static_cast<std::size_t>(n));
    }
    return text;
}

// Seconds for vaskor-calc option --csv --jobs 1 to turn the book's text into
// the results' text (written to /dev/null), in this process, on one thread.
double time_calc_book(const std::string& text)
{
    std::FILE* in = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    char arg0[] = "vaskor-calc", arg1[] = "option", arg2[] = "--csv", arg3[] = "--jobs", arg4[] = "1";
    char* argv[] = {arg0, arg1, arg2, arg3, arg4, nullptr};
    const auto start = Clock::now();
    const int status = run_calc_command(5, argv, in, out, stderr);
    const std::chrono::duration<double> took = Clock::now() - start;
    std::fclose(in);
    std::fclose(out);
    if (status != 0) std::fprintf(stderr, "vaskor-calc failed on the book (status %d)\n", status);
    return took.count();
}

// QuantLib pricing rows [first, first + count) of the book in a loop: a call
// and a put per row with the Greeks vaskor-calc gives.
double time_quantlib_book(const std::vector<BookRow>& book, std::size_t first, std::size_t count, double& sink)
{
    const ql::Date today(22, ql::December, 2026);
    ql::Settings::instance().evaluationDate() = today;
    ql::DayCounter dc = ql::Actual360();
    auto spot = ql::ext::make_shared<ql::SimpleQuote>(100.0);
    auto vol = ql::ext::make_shared<ql::SimpleQuote>(0.2);
    auto r = ql::ext::make_shared<ql::SimpleQuote>(0.05);
    auto q = ql::ext::make_shared<ql::SimpleQuote>(0.02);
    ql::Handle<ql::YieldTermStructure> r_curve(
        ql::ext::make_shared<ql::FlatForward>(today, ql::Handle<ql::Quote>(r), dc));
    ql::Handle<ql::YieldTermStructure> q_curve(
        ql::ext::make_shared<ql::FlatForward>(today, ql::Handle<ql::Quote>(q), dc));
    ql::Handle<ql::BlackVolTermStructure> v_surface(ql::ext::make_shared<ql::BlackConstantVol>(
        today, ql::NullCalendar(), ql::Handle<ql::Quote>(vol), dc));
    auto process = ql::ext::make_shared<ql::BlackScholesMertonProcess>(ql::Handle<ql::Quote>(spot), q_curve,
                                                                        r_curve, v_surface);
    auto engine = ql::ext::make_shared<ql::AnalyticEuropeanEngine>(process);

    const auto start = Clock::now();
    for (std::size_t i = first; i < first + count; ++i) {
        const BookRow& row = book[i];
        spot->setValue(row.underlying);
        vol->setValue(row.vol / 100.0);
        r->setValue(row.domestic / 100.0);
        q->setValue(row.foreign / 100.0);
        auto exercise = ql::ext::make_shared<ql::EuropeanExercise>(today + row.days);
        for (ql::Option::Type type : {ql::Option::Call, ql::Option::Put}) {
            ql::VanillaOption option(ql::ext::make_shared<ql::PlainVanillaPayoff>(type, row.strike), exercise);
            option.setPricingEngine(engine);
            sink += option.NPV() + option.delta() + option.gamma() + option.vega() + option.theta() +
                    option.rho() + option.dividendRho();
        }
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    return took.count();
}

void compare_book()
{
    constexpr int rows = 1000000;
    constexpr std::size_t quantlib_rows = 50000;
    const std::vector<BookRow> book = make_book(rows);
    const std::string text = book_text(book);
    double sink = 0.0;
    std::vector<double> ours, theirs;
    for (int round = 0; round < 5; ++round) {
        ours.push_back(time_calc_book(text) / rows);
        const std::size_t first = (static_cast<std::size_t>(round) * quantlib_rows) % (static_cast<std::size_t>(rows) - quantlib_rows);
        theirs.push_back(time_quantlib_book(book, first, quantlib_rows, sink) / quantlib_rows);
    }
    const double a = median(ours);
    const double b = median(theirs);
    std::printf("\nbook of %d European options, call and put with Greeks, one core\n", rows);
    std::printf("  vaskor-calc option --csv, CSV in to CSV out: %8.0f ns a row, %10.0f rows/s\n", a * 1e9, 1.0 / a);
    std::printf("  QuantLib, pricing in a C++ loop:             %8.0f ns a row, %10.0f rows/s\n", b * 1e9, 1.0 / b);
    std::printf("  lead of vaskor-calc: %.2fx%s\n", b / a, sink == 12345.678 ? " " : "");
}

// ---------------------------------------------------------------- machine

void print_machine()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model = "unknown";
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::ifstream loadavg("/proc/loadavg");
    std::string load;
    std::getline(loadavg, load);
    std::printf("machine: %s, %ld processors online; load average %s\n", model.c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), load.c_str());
}

// Nanoseconds a call of fn over `count` inputs, `repeat` passes.
double time_each(const std::function<double(std::size_t)>& fn, std::size_t count, int repeat, double& sink)
{
    const auto start = Clock::now();
    for (int r = 0; r < repeat; ++r) {
        for (std::size_t i = 0; i < count; ++i) sink += fn(i);
    }
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    return took.count() / (static_cast<double>(repeat) * static_cast<double>(count));
}

// ------------------------------------------------- implied volatility

// Call premiums at volatilities of 8 % to 60 % (never the walk's 20 %),
// strikes 70 to 130 on an underlying of 100, 2 weeks to 2 years, r 1 %,
// q 2 %; premiums below 0.0001 or with less time value than that are left
// out (the walk's tolerance would be most of them).
std::vector<CompareOption> implied_vol_targets(std::vector<double>& premiums)
{
    std::vector<CompareOption> targets;
    for (double strike : {70.0, 85.0, 95.0, 100.0, 105.0, 115.0, 130.0})
        for (double vol : {0.08, 0.12, 0.16, 0.25, 0.32, 0.45, 0.60})
            for (int days : {14, 45, 91, 182, 365, 730}) {
                const CompareOption o{strike, 100.0, 0.01, 0.02, days / 365.0, vol, 0};
                const double premium = ours_exact_premium(o, false);
                const double intrinsic =
                    std::fmax(100.0 * std::exp(-0.02 * o.years) - strike * std::exp(-0.01 * o.years), 0.0);
                if (premium < 1e-4 || premium - intrinsic < 1e-4) continue;
                targets.push_back(o);
                premiums.push_back(premium);
            }
    return targets;
}

struct QuantLibVolSide {
    ql::Date today{7, ql::May, 2026};
    ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> process;
    std::vector<std::unique_ptr<ql::VanillaOption>> calls;

    explicit QuantLibVolSide(const std::vector<CompareOption>& targets)
    {
        ql::Settings::instance().evaluationDate() = today;
        ql::DayCounter dc = ql::Actual365Fixed();
        ql::Handle<ql::YieldTermStructure> r(ql::ext::make_shared<ql::FlatForward>(today, 0.01, dc));
        ql::Handle<ql::YieldTermStructure> q(ql::ext::make_shared<ql::FlatForward>(today, 0.02, dc));
        ql::Handle<ql::BlackVolTermStructure> v(
            ql::ext::make_shared<ql::BlackConstantVol>(today, ql::NullCalendar(), 0.2, dc));
        process = ql::ext::make_shared<ql::BlackScholesMertonProcess>(
            ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(100.0)), q, r, v);
        for (const CompareOption& o : targets) {
            const auto days = static_cast<int>(std::lround(o.years * 365.0));
            calls.push_back(std::make_unique<ql::VanillaOption>(
                ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, o.strike),
                ql::ext::make_shared<ql::EuropeanExercise>(today + days)));
        }
    }

    double implied_vol(std::size_t i, double premium)
    {
        return calls[i]->impliedVolatility(premium, process, 1.0e-12, 200, 1.0e-4, 4.0);
    }
};

// The worst relative error of the volatilities found and of the premiums
// they price back to (by the exact closed form).
void accuracy_of(const std::vector<CompareOption>& targets, const std::vector<double>& premiums,
                 const std::function<double(std::size_t)>& vol_of, double& vol_error, double& premium_error,
                 int& none)
{
    vol_error = premium_error = 0.0;
    none = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const double vol = vol_of(i);
        if (!(vol > 0.0)) {
            ++none;
            continue;
        }
        CompareOption at = targets[i];
        at.vol = vol;
        vol_error = std::fmax(vol_error, std::fabs(vol - targets[i].vol) / targets[i].vol);
        premium_error =
            std::fmax(premium_error, std::fabs(ours_exact_premium(at, false) - premiums[i]) / premiums[i]);
    }
}

void compare_implied_vols()
{
    std::vector<double> premiums;
    const std::vector<CompareOption> targets = implied_vol_targets(premiums);
    QuantLibVolSide quantlib(targets);
    struct Side {
        const char* name;
        std::function<double(std::size_t)> vol_of;
        int repeat;
        std::vector<double> times;
    };
    std::vector<Side> sides = {
        {"Let's Be Rational (exact)", [&](std::size_t i) { return ours_exact_implied_vol(targets[i], premiums[i]); },
         100, {}},
        {"screen's decimal walk", [&](std::size_t i) { return ours_walk_implied_vol(targets[i], premiums[i]); }, 10,
         {}},
        {"QuantLib impliedVolatility", [&](std::size_t i) { return quantlib.implied_vol(i, premiums[i]); }, 2, {}},
    };
    double sink = 0.0;
    for (Side& side : sides) time_each(side.vol_of, targets.size(), 1, sink);
    for (int round = 0; round < 15; ++round) {
        for (Side& side : sides) side.times.push_back(time_each(side.vol_of, targets.size(), side.repeat, sink));
    }
    std::printf("\nimplied volatility of %zu call premiums: strikes 70-130 on 100, 8-60 %% (not 20 %%), "
                "2 weeks to 2 years\n",
                targets.size());
    std::printf("  %-28s %10s %8s %14s %16s %6s\n", "engine", "ns a vol", "x exact", "worst vol err",
                "worst premium err", "none");
    const double exact = median(sides[0].times);
    for (Side& side : sides) {
        double vol_error = 0.0, premium_error = 0.0;
        int none = 0;
        accuracy_of(targets, premiums, side.vol_of, vol_error, premium_error, none);
        const double ns = median(side.times);
        std::printf("  %-28s %10.1f %8.1f %14.2e %16.2e %6d%s\n", side.name, ns, ns / exact, vol_error,
                    premium_error, none, sink == 12345.678 ? " " : "");
    }
}

// ------------------------------------------------------------ American

const double american_reference[][2] = {
#include "reference/american_reference.inc"
};

// QuantLib's trees tried for the fastest at the tolerance.
const char* const quantlib_tree_names[] = {"CRR", "Leisen-Reimer", "Joshi4", "Tian"};

struct QuantLibAmerican {
    ql::Date today{7, ql::May, 2026};
    ql::ext::shared_ptr<ql::GeneralizedBlackScholesProcess> process;
    std::unique_ptr<ql::VanillaOption> call, put;

    explicit QuantLibAmerican(const AmericanCase& c)
    {
        ql::Settings::instance().evaluationDate() = today;
        ql::DayCounter dc = ql::Actual365Fixed();
        // On the forward basis the underlying does not drift: q = r.
        const double q_rate = c.forward_basis != 0 ? c.rate_dom : c.rate_for;
        ql::Handle<ql::YieldTermStructure> r(ql::ext::make_shared<ql::FlatForward>(today, c.rate_dom, dc));
        ql::Handle<ql::YieldTermStructure> q(ql::ext::make_shared<ql::FlatForward>(today, q_rate, dc));
        ql::Handle<ql::BlackVolTermStructure> v(
            ql::ext::make_shared<ql::BlackConstantVol>(today, ql::NullCalendar(), c.vol, dc));
        process = ql::ext::make_shared<ql::BlackScholesMertonProcess>(
            ql::Handle<ql::Quote>(ql::ext::make_shared<ql::SimpleQuote>(c.underlying)), q, r, v);
        const auto days = static_cast<int>(std::lround(c.years * 365.0));
        auto exercise = ql::ext::make_shared<ql::AmericanExercise>(today, today + days);
        call = std::make_unique<ql::VanillaOption>(
            ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, c.strike), exercise);
        put = std::make_unique<ql::VanillaOption>(
            ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Put, c.strike), exercise);
    }

    // Call and put on tree `type` of `steps`.
    void value(int type, int steps, double& c, double& p)
    {
        ql::ext::shared_ptr<ql::PricingEngine> engine;
        const auto n = static_cast<ql::Size>(steps);
        switch (type) {
        case 0: engine = ql::ext::make_shared<ql::BinomialVanillaEngine<ql::CoxRossRubinstein>>(process, n); break;
        case 1: engine = ql::ext::make_shared<ql::BinomialVanillaEngine<ql::LeisenReimer>>(process, n); break;
        case 2: engine = ql::ext::make_shared<ql::BinomialVanillaEngine<ql::Joshi4>>(process, n); break;
        default: engine = ql::ext::make_shared<ql::BinomialVanillaEngine<ql::Tian>>(process, n); break;
        }
        call->setPricingEngine(engine);
        put->setPricingEngine(engine);
        c = call->NPV();
        p = put->NPV();
    }
};

// The fewest steps from `first` (growing by 3 % a try, up to `most`) at
// which `error` and the error one step on (`next` steps on) are both within
// the tolerance; 0 when none is.
int fewest_steps(const std::function<double(int)>& error, double tolerance, int first, int most, int next)
{
    for (int n = first; n <= most; n = std::max(n + next, static_cast<int>(n * 1.03))) {
        if (error(n) <= tolerance && error(n + next) <= tolerance) return n;
    }
    return 0;
}

// Microseconds a call of fn, median of interleaved rounds is taken outside.
double time_once(const std::function<void()>& fn, int repeat)
{
    const auto start = Clock::now();
    for (int r = 0; r < repeat; ++r) fn();
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    return took.count() / repeat;
}

void compare_american()
{
    std::printf("\nAmerican call and put over the exact engines' %zu cases, tolerance 1e-6 of the strike\n"
                "against the tests' fixture (Leisen-Reimer trees of 40,001 and 80,001 steps extrapolated);\n"
                "times in us (medians of 5 interleaved rounds); CRR and QuantLib at the fewest steps\n"
                "reaching the tolerance\n",
                sizeof american_cases / sizeof american_cases[0]);
    std::printf("  %4s %10s %9s %9s %6s %10s %8s %-14s %6s %10s %8s\n", "case", "error/tol", "exact us", "CRR n",
                "", "CRR us", "x exact", "QuantLib tree", "n", "QL us", "x exact");
    std::vector<double> crr_leads, quantlib_leads;
    int within = 0, cases = 0;
    for (std::size_t i = 0; i < sizeof american_cases / sizeof american_cases[0]; ++i) {
        const AmericanCase& c = american_cases[i];
        const CompareOption o{c.strike, c.underlying, c.rate_dom, c.rate_for, c.years, c.vol, c.forward_basis};
        const double tolerance = 1e-6 * c.strike;
        const double ref_call = american_reference[i][0];
        const double ref_put = american_reference[i][1];
        const auto error_of = [&](double call, double put) {
            return std::fmax(std::fabs(call - ref_call), std::fabs(put - ref_put));
        };
        double call = 0.0, put = 0.0;
        ours_exact_american(o, call, put);
        const double ours_error = error_of(call, put);
        ++cases;
        if (ours_error <= tolerance) ++within;

        const int crr_steps = fewest_steps(
            [&](int n) {
                double a = 0.0, b = 0.0;
                ours_crr_american(o, n, a, b);
                return error_of(a, b);
            },
            tolerance, 10, ours_crr_most_steps - 1, 1);
        QuantLibAmerican quantlib(c);
        int best_type = -1, best_steps = 0;
        double best_time = 0.0;
        for (int type = 0; type < 4; ++type) {
            const int steps = fewest_steps(
                [&](int n) {
                    double a = 0.0, b = 0.0;
                    try {
                        quantlib.value(type, n, a, b);
                    } catch (const std::exception&) {
                        return 1e300;  // a tree QuantLib refuses here (a negative probability)
                    }
                    return error_of(a, b);
                },
                tolerance, 11, 4001, 2);
            if (steps == 0) continue;
            const double t = time_once([&] {
                double a = 0.0, b = 0.0;
                quantlib.value(type, steps, a, b);
            }, 1);
            if (best_type < 0 || t < best_time) {
                best_type = type;
                best_steps = steps;
                best_time = t;
            }
        }
        // Interleaved rounds of the three at their step counts.
        std::vector<double> ours_times, crr_times, quantlib_times;
        double sink = 0.0;
        for (int round = 0; round < 5; ++round) {
            ours_times.push_back(time_once([&] {
                double a = 0.0, b = 0.0;
                ours_exact_american(o, a, b);
                sink += a + b;
            }, 20));
            if (crr_steps > 0) {
                crr_times.push_back(time_once([&] {
                    double a = 0.0, b = 0.0;
                    ours_crr_american(o, crr_steps, a, b);
                    sink += a + b;
                }, 1));
            }
            if (best_type >= 0) {
                quantlib_times.push_back(time_once([&] {
                    double a = 0.0, b = 0.0;
                    quantlib.value(best_type, best_steps, a, b);
                    sink += a + b;
                }, 1));
            }
        }
        const double ours_us = median(ours_times);
        std::printf("  %4zu %10.3f %9.1f ", i, ours_error / tolerance, ours_us);
        if (crr_steps > 0) {
            const double t = median(crr_times);
            std::printf("%9d %6s %10.1f %8.1f ", crr_steps, "", t, t / ours_us);
            if (ours_error <= tolerance) crr_leads.push_back(t / ours_us);
        } else {
            std::printf("%9s %6s %10s %8s ", ">10000", "", "-", "-");
        }
        if (best_type >= 0) {
            const double t = median(quantlib_times);
            std::printf("%-14s %6d %10.1f %8.1f", quantlib_tree_names[best_type], best_steps, t, t / ours_us);
            if (ours_error <= tolerance) quantlib_leads.push_back(t / ours_us);
        } else {
            std::printf("%-14s %6s %10s %8s", "none <= 4001", "", "-", "-");
        }
        std::printf("%s\n", sink == 12345.678 ? " " : "");
    }
    std::printf("  the exact engine within the tolerance on %d of %d cases\n", within, cases);
    if (!crr_leads.empty()) {
        std::printf("  median lead over the CRR tree at its fewest steps (%zu cases the exact engine and CRR reach): "
                    "%.1fx\n",
                    crr_leads.size(), median(crr_leads));
    }
    if (!quantlib_leads.empty()) {
        std::printf("  median lead over QuantLib's fastest tree at its fewest steps (%zu cases): %.1fx\n",
                    quantlib_leads.size(), median(quantlib_leads));
    }
}

// ------------------------------------------------------ books on threads

std::string option_book_text(int rows)
{
    return book_text(make_book(rows));
}

// Seconds for vaskor-calc option --csv --jobs N over the text, in this
// process, the results to `out_path`.
double time_calc_jobs(const std::string& text, int jobs, const char* out_path)
{
    std::FILE* in = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::FILE* out = std::fopen(out_path, "w");
    std::string jobs_text = std::to_string(jobs);
    char arg0[] = "vaskor-calc", arg1[] = "option", arg2[] = "--csv", arg3[] = "--jobs";
    char* argv[] = {arg0, arg1, arg2, arg3, jobs_text.data(), nullptr};
    const auto start = Clock::now();
    const int status = run_calc_command(5, argv, in, out, stderr);
    std::fclose(out);
    const std::chrono::duration<double> took = Clock::now() - start;
    std::fclose(in);
    if (status != 0) std::fprintf(stderr, "vaskor-calc failed on the book (status %d)\n", status);
    return took.count();
}

// Reads the CSV's numbers of one input line (six decimals and a date as
// three whole numbers) into the sink, as every floor does; returns the
// line's end.
const char* parse_book_line(const char* at, const char* end, double& sink)
{
    const char* line_end = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (line_end == nullptr) line_end = end;
    const char* field = at;
    for (int i = 0; i < 6; ++i) {
        double x = 0.0;
        const auto r = std::from_chars(field, line_end, x);
        sink += x;
        field = r.ptr + 1;
    }
    int y = 0, m = 0, d = 0;
    auto r = std::from_chars(field, line_end, y);
    r = std::from_chars(r.ptr + 1, line_end, m);
    std::from_chars(r.ptr + 1, line_end, d);
    sink += y + m + d;
    return line_end;
}

// The floor that formats nothing: the same CSV read line by line, every
// number of it parsed, and the same bytes vaskor-calc wrote (mapped from its
// output file) copied out in pieces as the lines go by.
double time_copy_floor(const std::string& text, const char* results, std::size_t results_size, double& sink)
{
    std::FILE* out = std::fopen("/dev/null", "w");
    const auto start = Clock::now();
    const char* at = text.data();
    const char* const end = at + text.size();
    const char* written = results;
    const char* const results_end = results + results_size;
    at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))) + 1;
    long lines = 0;
    const char* piece = written;
    while (at < end) {
        at = parse_book_line(at, end, sink) + 1;
        if (++lines % 4096 == 0) {
            // The results of these lines, header first.
            long n = lines == 4096 ? 4097 : 4096;
            while (n-- > 0 && piece < results_end) {
                piece = static_cast<const char*>(std::memchr(piece, '\n', static_cast<std::size_t>(results_end - piece))) + 1;
            }
            std::fwrite(written, 1, static_cast<std::size_t>(piece - written), out);
            written = piece;
        }
    }
    std::fwrite(written, 1, static_cast<std::size_t>(results_end - written), out);
    std::fclose(out);
    const std::chrono::duration<double> took = Clock::now() - start;
    return took.count();
}

// One result row of the book, read back from vaskor-calc's output (outside
// the time): its numbers (NaN where a field is not one the floor writes by
// itself: out of plain notation's range or empty) with the text of each
// field, and the expiry date.
struct ResultNumbers {
    std::vector<double> value;
    std::vector<std::string_view> text;
    int year = 0, month = 0, day = 0;
};

// The results of an output line after the input's columns (7 of them).
void read_result_line(std::string_view line, ResultNumbers& row)
{
    row.value.clear();
    row.text.clear();
    std::size_t at = 0;
    for (int skip = 0; skip < 7; ++skip) at = line.find(',', at) + 1;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        const std::string_view field = line.substr(at, comma == std::string_view::npos ? line.size() - at : comma - at);
        if (comma == std::string_view::npos) {
            // The expiry, yyyy-mm-dd.
            auto r = std::from_chars(field.data(), field.data() + field.size(), row.year);
            r = std::from_chars(r.ptr + 1, field.data() + field.size(), row.month);
            std::from_chars(r.ptr + 1, field.data() + field.size(), row.day);
            return;
        }
        double x = std::nan("");
        std::from_chars(field.data(), field.data() + field.size(), x);
        const double magnitude = std::fabs(x);
        if (!(x == 0.0 || (magnitude >= 1e-6 && magnitude < 1e15))) x = std::nan("");
        row.value.push_back(x);
        row.text.push_back(field);
        at = comma + 1;
    }
}

char* put_two_digits(char* p, int n)
{
    *p++ = static_cast<char>('0' + n / 10);
    *p++ = static_cast<char>('0' + n % 10);
    return p;
}

// The standard library's shortest round-trip text in plain notation.
char* put_by_to_chars(char* p, double value)
{
    return std::to_chars(p, p + 64, value, std::chars_format::fixed).ptr;
}

// The floors that format as the program must: the same CSV read line by
// line and its numbers parsed, the line copied out followed by its results,
// each number written as the shortest round-trip text from the double (by
// `put`: std::to_chars, or vaskor-calc's own writer), the expiry from its
// three whole numbers, in pieces of 4,096 lines through stdio.  The doubles
// come from vaskor-calc's own output, read back outside the time (no
// pricing).  Counts the pieces whose bytes differ from vaskor-calc's.
double time_format_floor(const std::string& text, const char* results, std::size_t results_size,
                         char* (*put)(char*, double), double& sink, long& differing)
{
    std::FILE* out = std::fopen("/dev/null", "w");
    std::chrono::duration<double> took{0};
    const char* at = text.data();
    const char* const end = at + text.size();
    const char* piece = results;
    const char* const results_end = results + results_size;
    // The header, as vaskor-calc wrote it.
    const char* header_end = static_cast<const char*>(std::memchr(piece, '\n', results_size)) + 1;
    std::fwrite(piece, 1, static_cast<std::size_t>(header_end - piece), out);
    piece = header_end;
    at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))) + 1;
    constexpr std::size_t lines_a_piece = 4096;
    std::vector<ResultNumbers> rows(lines_a_piece);
    std::vector<char> buffer;
    differing = 0;
    while (at < end) {
        // Outside the time: the doubles of the next piece's results.
        const char* piece_start = piece;
        std::size_t count = 0;
        while (count < lines_a_piece && piece < results_end) {
            const char* line_end =
                static_cast<const char*>(std::memchr(piece, '\n', static_cast<std::size_t>(results_end - piece)));
            read_result_line(std::string_view(piece, static_cast<std::size_t>(line_end - piece)), rows[count++]);
            piece = line_end + 1;
        }
        const auto start = Clock::now();
        buffer.resize(static_cast<std::size_t>(piece - piece_start) + shown_text_limit);
        char* p = buffer.data();
        for (std::size_t i = 0; i < count && at < end; ++i) {
            const char* line_end = parse_book_line(at, end, sink);
            const auto n = static_cast<std::size_t>(line_end - at);
            std::memcpy(p, at, n);
            p += n;
            at = line_end + 1;
            const ResultNumbers& row = rows[i];
            for (std::size_t k = 0; k < row.value.size(); ++k) {
                *p++ = ',';
                if (row.value[k] == row.value[k]) {
                    p = put(p, row.value[k]);
                } else {
                    std::memcpy(p, row.text[k].data(), row.text[k].size());
                    p += row.text[k].size();
                }
            }
            *p++ = ',';
            p = std::to_chars(p, p + 8, row.year).ptr;
            *p++ = '-';
            p = put_two_digits(p, row.month);
            *p++ = '-';
            p = put_two_digits(p, row.day);
            *p++ = '\n';
        }
        const auto n = static_cast<std::size_t>(p - buffer.data());
        std::fwrite(buffer.data(), 1, n, out);
        took += Clock::now() - start;
        if (n != static_cast<std::size_t>(piece - piece_start) || std::memcmp(buffer.data(), piece_start, n) != 0) {
            ++differing;
        }
    }
    std::fclose(out);
    return took.count();
}

void compare_books_on_threads(int rows)
{
    const std::string text = option_book_text(rows);
    const std::string results_path = "/tmp/vaskor_book_results_" + std::to_string(::getpid()) + ".csv";
    time_calc_jobs(text, 1, results_path.c_str());
    const int fd = ::open(results_path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<std::size_t>(st.st_size);
    const char* results = static_cast<const char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
    double sink = 0.0;
    long differing = 0, most_differing = 0;
    std::vector<double> copy_floor, format_floor, own_floor, one, eight;
    for (int round = 0; round < 3; ++round) {
        copy_floor.push_back(time_copy_floor(text, results, size, sink));
        format_floor.push_back(time_format_floor(text, results, size, put_by_to_chars, sink, differing));
        most_differing = std::max(most_differing, differing);
        own_floor.push_back(time_format_floor(text, results, size, put_full, sink, differing));
        most_differing = std::max(most_differing, differing);
        one.push_back(time_calc_jobs(text, 1, "/dev/null"));
        eight.push_back(time_calc_jobs(text, 8, "/dev/null"));
    }
    ::munmap(const_cast<char*>(results), size);
    ::close(fd);
    ::unlink(results_path.c_str());
    const double c = median(copy_floor), f = median(format_floor), o = median(own_floor);
    const double a = median(one), b = median(eight);
    std::printf("\nbook of %d European options (%.0f MB in, %.0f MB out), vaskor-calc option --csv, medians of "
                "3 interleaved rounds\n",
                rows, static_cast<double>(text.size()) / 1e6, static_cast<double>(size) / 1e6);
    const char* const line = "  %-54s %6.2f s %12.0f rows/s";
    std::printf(line, "floor, copying (read, parse, copy the output's bytes):", c, rows / c);
    std::printf("\n");
    std::printf(line, "floor, formatting by std::to_chars:", f, rows / f);
    std::printf("\n");
    std::printf(line, "floor, formatting by vaskor-calc's writer (put_full):", o, rows / o);
    std::printf("   pieces differing from vaskor-calc's bytes: %ld\n", most_differing);
    std::printf(line, "one job:", a, rows / a);
    std::printf("   %.2fx the to_chars floor, %.2fx the writer's, %.2fx the copying floor\n", a / f, a / o, a / c);
    std::printf(line, "eight jobs:", b, rows / b);
    std::printf("   %.2fx one job's rows a second%s\n", a / b, sink == 12345.678 ? " " : "");
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    print_machine();
    if (argc > 1 && std::string(argv[1]) == "--books") {
        compare_books_on_threads(argc > 2 ? std::atoi(argv[2]) : 10000000);
        print_machine();
        return 0;
    }
    QuantLibSide ql_side;
    compare_engine_setup();
    std::printf("%-34s %15s %15s %9s\n", "per option (call and put)", "Vaskor", "QuantLib", "lead");
    compare(
        "closed form, premiums + Greeks", [](int i) { return ours_closed_form(underlying_of(i)); },
        [&](int i) { return ql_side.closed_form(underlying_of(i)); }, 400, 40);
    compare_implied_vols();
    compare_american();
    compare_book();
    print_machine();
    return 0;
}
