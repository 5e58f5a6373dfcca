/*
 * Turns one track, with either limits or a network over it, into a single SVG string. render_svg
 * measures the extent of the placed scenes, widens it into two axis ranges, and maps everything it
 * draws through those ranges; the tick makers read the same ranges, so ticks, lines and circles
 * agree. Elements are appended back to front, because SVG paints in document order. Without a
 * network the limits decide which pairs appear; with one, its vectors decide, indexed like
 * track.pairs and track.scenes. Scene ids, hover texts and further legend lines go through
 * xml_escape before they enter the markup.
 */
#include "plot/svg_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "plot/messages.h"
#include "tarvel/text/format.h"

namespace plot {

using tarvel::format_text;

namespace {

// Canvas and plot area (SVG user units = pixels).
constexpr double k_width = 1040, k_height = 540;
// The plot area is 610 by 410 units; the strip to the right of k_right holds the legend, and the
// left and bottom margins hold tick labels and axis titles.
constexpr double k_left = 90, k_right = 700, k_top = 50, k_bottom = 460;
constexpr double k_legend_x = 725, k_legend_y = 70, k_legend_step = 22;
constexpr std::size_t k_max_ticks = 8;
constexpr double k_scene_r = 4.5, k_reference_r = 6.5;
constexpr char k_scene_colour[] = "#222222";
constexpr char k_reference_colour[] = "#cc3311";
constexpr char k_pair_colour[] = "#4477aa";
constexpr char k_unselected_colour[] = "#aaaaaa";
constexpr char k_no_component_colour[] = "#bbbbbb";
// Colours of network components, in turn.
constexpr const char* k_component_colours[] = {"#4477aa", "#228833", "#ccbb44", "#66ccee",
                                               "#aa3377", "#332288", "#999933", "#882255"};

// Colours repeat after eight components, so component 8 looks like component 0. k_no_component has
// to be tested first: as the largest std::size_t it would otherwise pass through the remainder and
// pick the last real colour.
const char* component_colour(std::size_t c) {
    return c == k_no_component ? k_no_component_colour : k_component_colours[c % std::size(k_component_colours)];
}

// The pair's hover text: dates, baselines, rows, and the figures when they were read.
std::string pair_hover(const track_pair& p) {
    // A pair may stand on several rows of the table: all their numbers are listed, but the
    // baselines and figures come from the first row, so p.rows must not be empty.
    std::string numbers;
    for (const pair_row* r : p.rows) numbers += (numbers.empty() ? "" : ", ") + std::to_string(r->no);
    const pair_row& r = *p.rows.front();
    std::string title = format_text(msg::pair_title, r.master.id.c_str(), r.slave.id.c_str(), temporal_baseline_days(r),
                               r.bperp_m, numbers.c_str());
    // The figures need both a detail row and its sensor figures; the height of ambiguity may still
    // be absent on its own and then reads "none".
    if (r.detail && r.detail->sensor_figures) {
        const auto& d = *r.detail;
        const std::string ha = d.height_of_ambiguity_m ? format_text("%.1f m", *d.height_of_ambiguity_m) : "none";
        title += format_text(msg::pair_figures, ha.c_str(), d.bperp_critical_ratio, d.coherence);
    }
    return title;
}

// The value is in axis units, days or metres; render_svg turns it into pixels when it draws.
struct tick { double value; std::string label; };

// Differences of values are taken in halves: half of any two finite values' difference
// is finite, so baselines near the largest double never give an infinite span (and a
// "nan" coordinate). Halving is exact, so every ordinary value maps as before.
double half_span(double lo, double hi) { return hi / 2 - lo / 2; }

struct axis_range {
    double lo, hi;
    // Linear map that sends lo to px_lo and hi to px_hi. px_lo may be the larger one, which flips
    // the axis. hi must lie above lo, or the division is by zero.
    double to_px(double v, double px_lo, double px_hi) const {
        return px_lo + half_span(lo, v) / half_span(lo, hi) * (px_hi - px_lo);
    }
};

// A range around [lo, hi], widened by a margin, never narrower than 2 * min_pad, and
// never beyond the finite doubles.
axis_range padded(double lo, double hi, double fraction, double min_pad) {
    // Worked in halves and doubled at the end. For 0 to 400 m with fraction 0.08 and min_pad 10,
    // the larger of 16 and 5 is 16, so the pad is 32 and the range -32 to 432. When lo equals hi
    // the pad is min_pad, which still gives the axis a width.
    const double pad = 2 * std::max(half_span(lo, hi) * fraction, min_pad / 2);  // may be infinite
    // An infinite pad would make the ends infinite and the pixel map useless, so both ends stop at
    // the largest double.
    const double limit = std::numeric_limits<double>::max();
    return {std::max(lo - pad, -limit), std::min(hi + pad, limit)};
}

// Metre ticks at 1, 2 or 5 times a power of ten.
std::vector<tick> metre_ticks(const axis_range& r) {
    // Half the range over 3 is the whole range over 6, and the step is never smaller than that, so
    // at most seven ticks fit. For -32 to 432 raw is about 77.3 and mag is 10; 10, 20 and 50 are
    // too small, so the step stays at 100 and the ticks are 0, 100, 200, 300 and 400.
    const double raw = half_span(r.lo, r.hi) / static_cast<double>((k_max_ticks - 2) / 2);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * mag;
    for (const double f : {1.0, 2.0, 5.0})
        if (f * mag >= raw) {
            step = f * mag;
            break;
        }
    // Just enough decimals to show the step: 0.5 gives one, 0.02 gives two.
    const int decimals = step >= 1 ? 0 : static_cast<int>(-std::floor(std::log10(step)));
    std::vector<tick> ticks;
    // k counts multiples of the step, so ticks fall on round values, and multiplying rather than
    // adding up keeps rounding errors from growing along the axis.
    for (double k = std::ceil(r.lo / step); k * step <= r.hi; k += 1) {
        const double v = k * step + 0.0;  // no "-0"
        ticks.push_back({v, format_text("%.*f", decimals, v == 0 ? 0.0 : v)});
    }
    return ticks;
}

// Date ticks: every few days, months or years, whichever gives at most k_max_ticks.
std::vector<tick> date_ticks(const axis_range& r) {
    // Rounded inwards, so a tick never falls on a day outside the range.
    const long first_day = static_cast<long>(std::ceil(r.lo));
    const long last_day = static_cast<long>(std::floor(r.hi));
    const double span = r.hi - r.lo;

    // Day steps count from the first whole day in the range, not from a calendar boundary. A range
    // of 60 days is too long for steps of 7 (about 8.6 of them), so it gets a tick every 14 days.
    // Ranges over 112 days go on to months.
    for (const long step : {1L, 2L, 5L, 7L, 14L}) {
        if (span / static_cast<double>(step) > static_cast<double>(k_max_ticks)) continue;
        std::vector<tick> ticks;
        for (long d = first_day; d <= last_day; d += step) {
            int y = 0, m = 0, day = 0;
            tarvel::civil_from_days(d, y, m, day);
            ticks.push_back({static_cast<double>(d), format_text("%04d-%02d-%02d", y, m, day)});
        }
        return ticks;
    }
    int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
    tarvel::civil_from_days(first_day, y0, m0, d0);
    tarvel::civil_from_days(last_day, y1, m1, d1);
    // 30.4 is the mean length of a month in days, enough to choose a step: 200 days is about 6.6
    // months, so every month gets a tick.
    for (const int months : {1, 2, 3, 6}) {
        if (span / (30.4 * months) > static_cast<double>(k_max_ticks)) continue;
        std::vector<tick> ticks;
        // Walks each calendar month from that of the first day to that of the last, going from
        // December to January of the next year.
        for (int y = y0, m = m0; y < y1 || (y == y1 && m <= m1); m == 12 ? (m = 1, ++y) : ++m) {
            const long d = tarvel::days_from_civil(y, m, 1);
            // Counting from January keeps ticks on the same months every year: a step of 3 gives
            // January, April, July and October. The first month may begin before the range, hence
            // the test against first_day; the last month's first day cannot lie after last_day.
            if ((m - 1) % months == 0 && d >= first_day)
                ticks.push_back({static_cast<double>(d), format_text("%04d-%02d", y, m)});
        }
        return ticks;
    }
    for (const int years : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}) {
        if (span / (365.25 * years) > static_cast<double>(k_max_ticks)) continue;
        std::vector<tick> ticks;
        // Years are kept when divisible by the step, so a step of 5 gives 2015 and 2020 wherever
        // the range begins.
        for (int y = y0; y <= y1; ++y) {
            const long d = tarvel::days_from_civil(y, 1, 1);
            if (y % years == 0 && d >= first_day) ticks.push_back({static_cast<double>(d), format_text("%04d", y)});
        }
        return ticks;
    }
    // A range of more than about 40000 years gets no date ticks, and the plot is then drawn
    // without vertical grid lines.
    return {};
}

// The limit as a number text ("%g"), for the legend formats that show it.
std::string limit_number(double limit) { return format_text("%g", limit); }

}  // namespace

// Works byte by byte; UTF-8 sequences pass unchanged, since none of their bytes equals one of
// these five ASCII characters. Escape a text only once, as a second pass would escape the
// ampersands of the first.
std::string xml_escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// Uses the same two tests as the drawing loop of render_svg without a network, so the legend's
// count matches the lines; change both together. Looking at the master alone relies on the two
// scenes of a pair being placed or unplaced together.
std::size_t shown_pair_count(const track_model& track, const plot_limits& limits) {
    return static_cast<std::size_t>(std::count_if(track.pairs.begin(), track.pairs.end(), [&](const track_pair& p) {
        return track.scenes[p.master].placed && pair_shown(p, limits);
    }));
}

// track.reference must be a valid index, so the track needs at least one scene. With a network,
// selected and joining need an entry per pair and component one per scene, while bridge may be
// empty; the limits are then not used at all.
std::string render_svg(const track_model& track, const plot_limits& limits, const network_view* net) {
    // Extent of the placed scenes.
    double t_lo = 0, t_hi = 0, b_lo = 0, b_hi = 0;
    // The first placed scene sets all four bounds. Starting from the zeros instead would stretch
    // the date axis back to the epoch. If no scene is placed the zeros stand, and the axes show
    // only the margins around them.
    bool first = true;
    for (const scene_node& s : track.scenes) {
        if (!s.placed) continue;
        const double t = days_since_epoch(s.time);
        t_lo = first ? t : std::min(t_lo, t);
        t_hi = first ? t : std::max(t_hi, t);
        b_lo = first ? s.bperp_m : std::min(b_lo, s.bperp_m);
        b_hi = first ? s.bperp_m : std::max(b_hi, s.bperp_m);
        first = false;
    }
    const axis_range xr = padded(t_lo, t_hi, 0.05, 5.0);     // at least 5 days each side
    const axis_range yr = padded(b_lo, b_hi, 0.08, 10.0);    // at least 10 m each side
    const auto px = [&](double days) { return xr.to_px(days, k_left, k_right); };
    // SVG's y grows downwards, so the bottom edge goes with the low end and larger baselines are
    // drawn higher.
    const auto py = [&](double m) { return yr.to_px(m, k_bottom, k_top); };
    // These two give a meaningful position for placed scenes only, so each loop below tests placed
    // before it calls them.
    const auto scene_x = [&](std::size_t i) { return px(days_since_epoch(track.scenes[i].time)); };
    const auto scene_y = [&](std::size_t i) { return py(track.scenes[i].bperp_m); };
    const std::string& ref_id = track.scenes[track.reference].id;

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += format_text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
                  k_width, k_height, k_width, k_height);
    svg += format_text("<title>%s</title>\n",
                  xml_escape(format_text(msg::plot_title, track.key.rsp, track.key.direction.c_str(), track.key.frame)).c_str());
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += format_text("<text x=\"%.1f\" y=\"30\" font-size=\"16\" text-anchor=\"middle\">%s</text>\n",
                  (k_left + k_right) / 2,
                  xml_escape(format_text(msg::plot_title, track.key.rsp, track.key.direction.c_str(), track.key.frame)).c_str());

    // Grid, tick labels and axes.
    svg += "<g class=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">\n";
    const std::vector<tick> xt = date_ticks(xr), yt = metre_ticks(yr);
    for (const tick& t : xt)
        svg += format_text("<line x1=\"%.2f\" y1=\"%.0f\" x2=\"%.2f\" y2=\"%.0f\"/>\n", px(t.value), k_top, px(t.value), k_bottom);
    for (const tick& t : yt)
        svg += format_text("<line x1=\"%.0f\" y1=\"%.2f\" x2=\"%.0f\" y2=\"%.2f\"/>\n", k_left, py(t.value), k_right, py(t.value));
    svg += "</g>\n<g class=\"ticks\">\n";
    for (const tick& t : xt)
        svg += format_text("<text x=\"%.2f\" y=\"%.0f\" text-anchor=\"middle\">%s</text>\n", px(t.value), k_bottom + 18,
                      t.label.c_str());
    // Shifted down by 4 because y is the text's baseline; this roughly centres the 12 unit digits
    // on their grid line.
    for (const tick& t : yt)
        svg += format_text("<text x=\"%.0f\" y=\"%.2f\" text-anchor=\"end\">%s</text>\n", k_left - 8, py(t.value) + 4,
                      t.label.c_str());
    svg += "</g>\n";
    svg += format_text("<rect class=\"frame\" x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" "
                  "stroke=\"#000000\"/>\n",
                  k_left, k_top, k_right - k_left, k_bottom - k_top);
    svg += format_text("<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\">%s</text>\n", (k_left + k_right) / 2,
                  k_bottom + 45, msg::x_axis_title);
    // The rotation is about the text's own anchor, (25, 255); without that centre it would swing
    // about the corner of the canvas.
    svg += format_text("<text x=\"25\" y=\"%.1f\" text-anchor=\"middle\" transform=\"rotate(-90 25 %.1f)\">%s</text>\n",
                  (k_top + k_bottom) / 2, (k_top + k_bottom) / 2,
                  xml_escape(format_text(msg::y_axis_title, ref_id.c_str())).c_str());

    // Pairs, then scenes on top of them.
    svg += format_text("<g class=\"pairs\" stroke=\"%s\" stroke-width=\"1.2\" stroke-opacity=\"0.75\">\n", k_pair_colour);
    if (net != nullptr && !net->hide_unselected) {
        // Unselected pairs first, faint, under the network.
        for (std::size_t k = 0; k < track.pairs.size(); ++k) {
            const track_pair& p = track.pairs[k];
            if (!track.scenes[p.master].placed || net->selected[k]) continue;
            svg += format_text("<line class=\"pair unselected\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                          "stroke=\"%s\" stroke-opacity=\"0.25\" stroke-width=\"0.8\"><title>%s</title></line>\n",
                          scene_x(p.master), scene_y(p.master), scene_x(p.slave), scene_y(p.slave),
                          k_unselected_colour, xml_escape(pair_hover(p)).c_str());
        }
    }
    for (std::size_t k = 0; k < track.pairs.size(); ++k) {
        const track_pair& p = track.pairs[k];
        if (!track.scenes[p.master].placed) continue;
        if (net == nullptr) {
            // Limits filter pairs only here; a network's choice is drawn whatever the limits say.
            if (!pair_shown(p, limits)) continue;
            svg += format_text("<line class=\"pair\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"><title>%s</title></line>\n",
                          scene_x(p.master), scene_y(p.master), scene_x(p.slave), scene_y(p.slave),
                          xml_escape(pair_hover(p)).c_str());
            continue;
        }
        if (!net->selected[k]) continue;
        // Joining pairs dashed; yearly bridges (not joining) dotted, with round ends.
        const bool joining = net->joining[k];
        // The emptiness test must come before the index, as an empty vector means no bridges. A
        // pair marked as both joining and bridge counts as joining.
        const bool bridge = !joining && !net->bridge.empty() && net->bridge[k];
        // The master's component gives the colour, since a selected pair has both its scenes in
        // one component. The bridge's dashes of 0.1 are nearly points, and the round ends turn
        // them into dots as wide as the stroke.
        svg += format_text("<line class=\"pair selected%s\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" "
                      "stroke=\"%s\" stroke-opacity=\"0.9\"%s><title>%s</title></line>\n",
                      joining ? " joining" : bridge ? " bridge" : "", scene_x(p.master), scene_y(p.master),
                      scene_x(p.slave), scene_y(p.slave), component_colour(net->component[p.master]),
                      joining  ? " stroke-dasharray=\"6 3\" stroke-width=\"2\""
                      : bridge ? " stroke-dasharray=\"0.1 4\" stroke-linecap=\"round\" stroke-width=\"2.5\""
                               : "",
                      xml_escape(pair_hover(p) + (joining ? msg::pair_joining : bridge ? msg::pair_bridge : "")).c_str());
    }
    svg += "</g>\n<g class=\"scenes\">\n";
    for (std::size_t i = 0; i < track.scenes.size(); ++i) {
        const scene_node& s = track.scenes[i];
        if (!s.placed) continue;
        const bool ref = i == track.reference;
        const std::string title = ref ? format_text(msg::reference_title, s.id.c_str(), iso_8601(s.time).c_str())
                                      : format_text(msg::scene_title, s.id.c_str(), iso_8601(s.time).c_str(), s.bperp_m);
        // The reference keeps its own colour even in a network, so its component shows only in its
        // lines. Scenes in no selected pair turn grey through k_no_component.
        const char* fill = ref ? k_reference_colour : net ? component_colour(net->component[i]) : k_scene_colour;
        svg += format_text("<circle class=\"%s\" cx=\"%.2f\" cy=\"%.2f\" r=\"%.1f\" fill=\"%s\"><title>%s</title></circle>\n",
                      ref ? "scene reference" : "scene", scene_x(i), scene_y(i), ref ? k_reference_r : k_scene_r,
                      fill, xml_escape(title).c_str());
    }
    svg += "</g>\n";

    // Legend.
    double y = k_legend_y;
    svg += "<g class=\"legend\">\n";
    svg += format_text("<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.1f\" fill=\"%s\"/>\n", k_legend_x + 8, y - 4, k_reference_r,
                  k_reference_colour);
    svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x + 22, y,
                  xml_escape(format_text(msg::legend_reference, ref_id.c_str())).c_str());
    // y is the text baseline of the current legend line. Each further line adds the step just
    // before it is drawn, so optional lines that are left out leave no gap; symbols sit at y - 4
    // to line up with the middle of the text.
    y += k_legend_step;
    // Relies on track.unplaced being the exact number of scenes not placed.
    const std::size_t placed = track.scenes.size() - track.unplaced;
    svg += format_text("<circle cx=\"%.0f\" cy=\"%.0f\" r=\"%.1f\" fill=\"%s\"/>\n", k_legend_x + 8, y - 4, k_scene_r,
                  k_scene_colour);
    svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x + 22, y,
                  format_text(msg::legend_scenes, placed).c_str());
    y += k_legend_step;
    svg += format_text("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"%s\" stroke-width=\"1.5\"/>\n",
                  k_legend_x, y - 4, k_legend_x + 16, y - 4, k_pair_colour);
    if (net == nullptr) {
        svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x + 22, y,
                      format_text(msg::legend_pairs, shown_pair_count(track, limits), track.pairs.size()).c_str());
    } else {
        // Joining goes before bridge here as in the drawing, so no pair is counted under both.
        // Pairs without a place on the plot are counted too; the lines at the end of the legend
        // tell how many of the selected ones are not drawn.
        std::size_t selected = 0, joining = 0, bridges = 0;
        for (std::size_t k = 0; k < track.pairs.size(); ++k) {
            if (net->selected[k]) ++selected;
            if (net->joining[k]) ++joining;
            else if (net->selected[k] && !net->bridge.empty() && net->bridge[k]) ++bridges;
        }
        svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x + 22, y,
                      format_text(msg::legend_network, selected, track.pairs.size()).c_str());
        y += k_legend_step;
        svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x, y,
                      format_text(msg::legend_components, net->components).c_str());
        if (joining > 0) {
            y += k_legend_step;
            svg += format_text("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"%s\" stroke-width=\"2\" "
                          "stroke-dasharray=\"6 3\"/>\n",
                          k_legend_x, y - 4, k_legend_x + 16, y - 4, k_pair_colour);
            svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x + 22, y,
                          format_text(msg::legend_joining, joining).c_str());
        }
        if (bridges > 0) {
            y += k_legend_step;
            svg += format_text("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"%s\" stroke-width=\"2.5\" "
                          "stroke-dasharray=\"0.1 4\" stroke-linecap=\"round\"/>\n",
                          k_legend_x, y - 4, k_legend_x + 16, y - 4, k_pair_colour);
            svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x + 22, y,
                          format_text(msg::legend_bridge, bridges).c_str());
        }
        for (const std::string& line : net->legend) {
            y += k_legend_step;
            svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x, y, xml_escape(line).c_str());
        }
    }
    // The limits are listed only without a network, since they have no effect on one. An unset
    // limit still gets its line, saying that there is none.
    if (net == nullptr) {
        y += k_legend_step;
        svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x, y,
                      (limits.max_days ? format_text(msg::legend_max_days, limit_number(*limits.max_days).c_str())
                                       : std::string(msg::legend_no_max_days)).c_str());
        y += k_legend_step;
        svg += format_text("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", k_legend_x, y,
                      (limits.max_bperp_m ? format_text(msg::legend_max_bperp, limit_number(*limits.max_bperp_m).c_str())
                                          : std::string(msg::legend_no_max_bperp)).c_str());
    }
    if (net != nullptr) {
        // Chosen pairs between scenes that no pair of the table joins to the reference
        // have no place on the baseline axis: the legend counts them and says why.
        std::size_t not_drawn = 0;
        for (std::size_t k = 0; k < track.pairs.size(); ++k)
            if (net->selected[k] && !track.scenes[track.pairs[k].master].placed) ++not_drawn;
        if (not_drawn > 0) {
            y += k_legend_step;
            svg += format_text("<text class=\"not-drawn\" x=\"%.0f\" y=\"%.0f\" fill=\"%s\">%s</text>\n", k_legend_x, y,
                               k_reference_colour, format_text(msg::legend_not_drawn, not_drawn).c_str());
            y += k_legend_step;
            svg += format_text("<text class=\"not-drawn\" x=\"%.0f\" y=\"%.0f\" fill=\"%s\">%s</text>\n", k_legend_x, y,
                               k_reference_colour, msg::legend_not_drawn_why);
        }
    }
    // Counts scenes, not pairs, and appears with or without a network.
    if (track.unplaced > 0) {
        y += k_legend_step;
        svg += format_text("<text x=\"%.0f\" y=\"%.0f\" fill=\"%s\">%s</text>\n", k_legend_x, y, k_reference_colour,
                      format_text(msg::legend_left_out, track.unplaced).c_str());
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace plot
