/*
 * Turns an SvgProfile into the text of one SVG picture, built up in a single string. The data
 * first fixes a Scale, which maps underlying and P&L to picture units; it must be final before
 * anything is placed, because the grid, the markers and the curves all go through it. SVG paints
 * in document order, so the background and grid are written first and the curves after the
 * markers. Points without a finite value leave a gap in their curve and do not affect the scale.
 */
#include "profile_svg.h"

#include <cmath>
#include <cstdio>

#include "calc_position.h"

namespace {

// The picture and its plot area, in SVG user units.
constexpr double width = 900.0, height = 560.0;
// SVG's y grows downwards, so top is the smaller number. The plot is 780 by 410 units, and the
// margins hold the tick numbers, axis titles, marker labels and legend.
constexpr double left = 90.0, right = 870.0, top = 70.0, bottom = 480.0;

// A value within 1e-12 of zero is printed as plain zero, so a tick that rounding leaves at -1e-17
// does not read "-0".
std::string number(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(v) < 1e-12 ? 0.0 : v);
    return text;
}

// Decimals that show every tick of step exactly (at most 6).
int step_decimals(double step)
{
    // Tries 0 to 5 decimals until the scaled step is whole: 0.25 gives 0.25, 2.5, then 25, so 2.
    // The tolerance is relative because the multiplication may miss the whole number slightly. A
    // step of 0 never passes the strict comparison and gives 6.
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) return d;
    }
    return 6;
}

// Text for an SVG text node or attribute: the five XML specials escaped,
// control bytes left out.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Bytes from 0x7f up are dropped as well, so only printable ASCII reaches the picture.
            // The cast keeps the comparison the same whether char is signed or not.
            if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) out.push_back(c);
        }
    }
    return out;
}

// Padded to six digits, as the #rrggbb form needs: 0x0000ff becomes #0000ff.
std::string colour(unsigned rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

// Linear maps into the plot area: with lo 100 and hi 200, an s of 150 lands at 90 + 0.5 * 780 =
// 480. y subtracts from bottom so that larger values sit higher. Both ranges must be wider than
// zero, or the divisions fail; profile_svg sees to that before the first use.
struct Scale {
    double lo, hi, y_lo, y_hi;
    double x(double s) const { return left + (s - lo) / (hi - lo) * (right - left); }
    double y(double v) const { return bottom - (v - y_lo) / (y_hi - y_lo) * (bottom - top); }
};

// xs and ys are paired by index, and the surplus of the longer one is ignored. dash is attribute
// text placed straight after another attribute, so when not empty it must begin with a space.
void polyline(std::string& out, const Scale& sc, const std::vector<double>& xs, const std::vector<double>& ys,
              unsigned rgb, const char* dash)
{
    // A break where a point is missing starts a new line.
    std::string points;
    auto flush = [&] {
        if (!points.empty()) {
            out += "<polyline fill=\"none\" stroke=\"" + colour(rgb) + "\" stroke-width=\"3\"" +
                   std::string(dash) + " points=\"" + points + "\"/>\n";
        }
        points.clear();
    };
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        if (!std::isfinite(ys[i])) {
            flush();
            continue;
        }
        points += number(sc.x(xs[i]), 2) + "," + number(sc.y(ys[i]), 2) + " ";
    }
    // Writes the last run; a curve with no gaps is written only here.
    flush();
}

void vertical(std::string& out, const Scale& sc, double s, const char* stroke, const char* dash, const std::string& label,
              double label_y)
{
    // Nothing clips the drawing, so a marker off the scale is left out. The negated test also
    // turns away NaN.
    if (!(s >= sc.lo && s <= sc.hi)) return;
    const std::string x = number(sc.x(s), 2);
    out += "<line x1=\"" + x + "\" y1=\"" + number(top, 0) + "\" x2=\"" + x + "\" y2=\"" + number(bottom, 0) +
           "\" stroke=\"" + stroke + "\" stroke-width=\"1.5\"" + dash + "/>\n";
    out += "<text x=\"" + x + "\" y=\"" + number(label_y, 0) + "\" font-size=\"13\" text-anchor=\"middle\" fill=\"" +
           stroke + "\">" + escaped(label) + "</text>\n";
}

}  // namespace

std::string profile_svg(const SvgProfile& c)
{
    Scale sc{0, 1, 0, 1};
    sc.lo = c.underlying.empty() ? 0.0 : c.underlying.front();
    sc.hi = c.underlying.empty() ? 1.0 : c.underlying.back();
    // A single point, or none with any width, is widened by one so that Scale::x does not divide
    // by zero.
    if (!(sc.hi > sc.lo)) sc.hi = sc.lo + 1.0;
    bool any = false;
    for (const std::vector<double>* curve : {&c.today, &c.expiry}) {
        for (double v : *curve) {
            if (!std::isfinite(v)) continue;
            // The first finite value replaces both starting bounds. Otherwise a curve between 0
            // and 0.5 would keep the initial upper bound of 1 and fill only half the height.
            if (!any) sc.y_lo = sc.y_hi = v;
            any = true;
            sc.y_lo = std::fmin(sc.y_lo, v);
            sc.y_hi = std::fmax(sc.y_hi, v);
        }
    }
    // Zero is always brought into the range, so the zero line and the break-even marks on it have
    // a place in the plot.
    sc.y_lo = std::fmin(sc.y_lo, 0.0);
    sc.y_hi = std::fmax(sc.y_hi, 0.0);
    // Reached when every finite value is zero; the range becomes -1 to 1, with the line in the
    // middle.
    if (!(sc.y_hi > sc.y_lo)) {
        sc.y_lo -= 1.0;
        sc.y_hi += 1.0;
    }
    // Five percent of room at each end keeps the curves off the frame: -100 to 300 gives a pad of
    // 20 and a range of -120 to 320.
    const double pad = (sc.y_hi - sc.y_lo) * 0.05;
    sc.y_lo -= pad;
    sc.y_hi += pad;

    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width, 0) + "\" height=\"" +
           number(height, 0) + "\" viewBox=\"0 0 " + number(width, 0) + " " + number(height, 0) +
           "\" font-family=\"sans-serif\">\n";
    out += "<title>" + escaped(c.title) + "</title>\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + number(width, 0) + "\" height=\"" + number(height, 0) +
           "\" fill=\"#ffffff\"/>\n";
    out += "<text x=\"" + number(width / 2, 0) + "\" y=\"30\" font-size=\"18\" text-anchor=\"middle\">" +
           escaped(c.title) + "</text>\n";

    // Axes, grid lines and their numbers.
    const CalcTicks xt = calc_axis_ticks(sc.lo, sc.hi, 10);
    const CalcTicks yt = calc_axis_ticks(sc.y_lo, sc.y_hi, 8);
    const int xd = step_decimals(xt.step), yd = step_decimals(yt.step);
    for (int i = 0; i < xt.count; ++i) {
        // Each tick is computed from the first rather than by repeated adding, so rounding errors
        // do not build up along the axis.
        const double v = xt.first + i * xt.step;
        const std::string x = number(sc.x(v), 2);
        out += "<line x1=\"" + x + "\" y1=\"" + number(top, 0) + "\" x2=\"" + x + "\" y2=\"" + number(bottom, 0) +
               "\" stroke=\"#e4e4e4\"/>\n";
        out += "<text x=\"" + x + "\" y=\"" + number(bottom + 20, 0) +
               "\" font-size=\"13\" text-anchor=\"middle\">" + number(v, xd) + "</text>\n";
    }
    for (int i = 0; i < yt.count; ++i) {
        const double v = yt.first + i * yt.step;
        const std::string y = number(sc.y(v), 2);
        out += "<line x1=\"" + number(left, 0) + "\" y1=\"" + y + "\" x2=\"" + number(right, 0) + "\" y2=\"" + y +
               "\" stroke=\"#e4e4e4\"/>\n";
        out += "<text x=\"" + number(left - 8, 0) + "\" y=\"" + y +
               "\" font-size=\"13\" text-anchor=\"end\" dominant-baseline=\"middle\">" + number(v, yd) + "</text>\n";
    }
    out += "<rect x=\"" + number(left, 0) + "\" y=\"" + number(top, 0) + "\" width=\"" + number(right - left, 0) +
           "\" height=\"" + number(bottom - top, 0) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
    out += "<text x=\"" + number((left + right) / 2, 0) + "\" y=\"" + number(bottom + 45, 0) +
           "\" font-size=\"14\" text-anchor=\"middle\">Underlying</text>\n";
    // The text turns about its own anchor point, so it stays centred on the plot's height. Literal
    // labels skip escaped() and therefore carry &amp; themselves.
    out += "<text x=\"20\" y=\"" + number((top + bottom) / 2, 0) + "\" font-size=\"14\" text-anchor=\"middle\" "
           "transform=\"rotate(-90 20 " + number((top + bottom) / 2, 0) + ")\">P&amp;L</text>\n";
    // The zero line, the strikes, the current underlying, the break-evens.
    const std::string zero = number(sc.y(0.0), 2);
    out += "<line x1=\"" + number(left, 0) + "\" y1=\"" + zero + "\" x2=\"" + number(right, 0) + "\" y2=\"" + zero +
           "\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n";
    // Strike labels sit at y 62 and the current underlying's at 46, so the two stay readable when
    // the underlying is at a strike.
    for (double k : c.strikes) vertical(out, sc, k, "#7f7f7f", " stroke-dasharray=\"6 4\"", "K " + number(k, 2), top - 8);
    vertical(out, sc, c.current, "#2ca02c", "", "S " + number(c.current, 2), top - 24);
    for (double b : c.break_evens) {
        // Break-evens are marked on the zero line, where the P&L at expiry crosses; those off the
        // scale are skipped as in vertical().
        if (!(b >= sc.lo && b <= sc.hi)) continue;
        const std::string x = number(sc.x(b), 2);
        out += "<circle cx=\"" + x + "\" cy=\"" + zero + "\" r=\"5\" fill=\"#9467bd\"/>\n";
        out += "<text x=\"" + number(sc.x(b) + 8, 2) + "\" y=\"" + number(sc.y(0.0) - 8, 0) +
               "\" font-size=\"13\" fill=\"#9467bd\">BE " + number(b, 2) + "</text>\n";
    }
    // The curves.
    polyline(out, sc, c.underlying, c.expiry, svg_expiry_colour, "");
    // Written second, so today's curve lies on top where the two meet.
    polyline(out, sc, c.underlying, c.today, svg_today_colour, "");
    // The legend.
    const double ly = height - 22;
    // The legend row is at y 538, below the axis title at 525. Its samples use the same colour
    // constants as the curves, so the two cannot drift apart.
    out += "<line x1=\"" + number(left, 0) + "\" y1=\"" + number(ly, 0) + "\" x2=\"" + number(left + 30, 0) +
           "\" y2=\"" + number(ly, 0) + "\" stroke=\"" + colour(svg_today_colour) + "\" stroke-width=\"3\"/>\n";
    out += "<text x=\"" + number(left + 38, 0) + "\" y=\"" + number(ly + 5, 0) +
           "\" font-size=\"13\">P&amp;L today</text>\n";
    out += "<line x1=\"" + number(left + 150, 0) + "\" y1=\"" + number(ly, 0) + "\" x2=\"" + number(left + 180, 0) +
           "\" y2=\"" + number(ly, 0) + "\" stroke=\"" + colour(svg_expiry_colour) + "\" stroke-width=\"3\"/>\n";
    out += "<text x=\"" + number(left + 188, 0) + "\" y=\"" + number(ly + 5, 0) +
           "\" font-size=\"13\">P&amp;L at expiry</text>\n";
    out += "<text x=\"" + number(left + 320, 0) + "\" y=\"" + number(ly + 5, 0) +
           "\" font-size=\"13\">K strike (dashed)   S current underlying (green)   BE break-even at expiry</text>\n";
    out += "</svg>\n";
    return out;
}
