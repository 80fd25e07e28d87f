// The option engines beside QuantLib, in one run: the closed form (call and
// put premiums with their Greeks), the implied volatility and the American
// tree at 50 and 1000 levels, each timed in rounds that alternate between
// the two so that both see the same machine; the figure is the median of
// the rounds.  Then a book of a million European options: vaskor-calc
// option --csv from the book's CSV text to the results' CSV text on one
// core, beside QuantLib pricing the same options (call and put with their
// Greeks) in a C++ loop, again in alternating rounds.  Built only when
// QuantLib is found.
//
//     build/bench/vaskor_quantlib_compare
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include <ql/shared_ptr.hpp>
#include <string>
#include <vector>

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

#include "calc_command.h"
#include "compare_engine.h"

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
    std::unique_ptr<ql::VanillaOption> euro_call, euro_put, amer_call, amer_put;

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
        auto amer = ql::ext::make_shared<ql::AmericanExercise>(today, expiry);
        auto call = ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Call, 100.0);
        auto put = ql::ext::make_shared<ql::PlainVanillaPayoff>(ql::Option::Put, 100.0);
        euro_call = std::make_unique<ql::VanillaOption>(call, euro);
        euro_put = std::make_unique<ql::VanillaOption>(put, euro);
        amer_call = std::make_unique<ql::VanillaOption>(call, amer);
        amer_put = std::make_unique<ql::VanillaOption>(put, amer);
        auto analytic = ql::ext::make_shared<ql::AnalyticEuropeanEngine>(process);
        euro_call->setPricingEngine(analytic);
        euro_put->setPricingEngine(analytic);
    }

    void set_steps(int steps)
    {
        auto tree = ql::ext::make_shared<ql::BinomialVanillaEngine<ql::CoxRossRubinstein>>(process, steps);
        amer_call->setPricingEngine(tree);
        amer_put->setPricingEngine(tree);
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

    double implied_vol(double s, double premium)
    {
        spot->setValue(s);
        return euro_call->impliedVolatility(premium, process, 1.0e-5, 100, 1.0e-4, 4.9999);
    }

    double tree(double s)
    {
        spot->setValue(s);
        return amer_call->NPV() + amer_put->NPV();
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

// Seconds for vaskor-calc option --csv to turn the book's text into the
// results' text (written to /dev/null), in this process.
double time_calc_book(const std::string& text)
{
    std::FILE* in = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    char arg0[] = "vaskor-calc", arg1[] = "option", arg2[] = "--csv";
    char* argv[] = {arg0, arg1, arg2, nullptr};
    const auto start = Clock::now();
    const int status = run_calc_command(3, argv, in, out, stderr);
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

}  // namespace

int main()
{
    QuantLibSide ql_side;
    compare_engine_setup();

    // The premium each input's call is worth at 20 %, the target of both
    // volatility searches.
    std::vector<double> premiums(input_count);
    for (int i = 0; i < input_count; ++i) premiums[static_cast<std::size_t>(i)] = ours_call_premium(underlying_of(i));

    std::printf("%-34s %15s %15s %9s\n", "per option (call and put)", "Vaskor", "QuantLib", "lead");
    compare(
        "closed form, premiums + Greeks", [](int i) { return ours_closed_form(underlying_of(i)); },
        [&](int i) { return ql_side.closed_form(underlying_of(i)); }, 400, 40);
    compare(
        "implied volatility (call)",
        [&](int i) { return ours_implied_vol(underlying_of(i), premiums[static_cast<std::size_t>(i)]); },
        [&](int i) { return ql_side.implied_vol(underlying_of(i), premiums[static_cast<std::size_t>(i)]); }, 40, 4);
    for (int steps : {50, 1000}) {
        ql_side.set_steps(steps);
        std::string name = "American tree, " + std::to_string(steps) + " steps";
        if (!ours_tree_supports(steps)) {
            double sink = 0.0;
            std::vector<double> b;
            for (int k = 0; k < 15; ++k) {
                b.push_back(time_per_call([&](int i) { return ql_side.tree(underlying_of(i)); },
                                          steps > 100 ? 1 : 4, sink));
            }
            std::printf("%-34s %15s %12.1f ns %9s\n", name.c_str(), "(not offered)", median(b), "-");
            continue;
        }
        compare(
            name.c_str(), [steps](int i) { return ours_tree(underlying_of(i), steps); },
            [&](int i) { return ql_side.tree(underlying_of(i)); }, steps > 100 ? 4 : 40,
            steps > 100 ? 1 : 4);
    }
    compare_book();
    return 0;
}
