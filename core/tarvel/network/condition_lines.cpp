/*
 * Turns the conditions set for a network into lines of text, and joins such lines behind the
 * program's version into one string. condition_lines tests each optional field and pushes a line
 * only when it is set, with the wording taken from the msg formats. list_provenance takes the
 * resulting vector, so a legend and a provenance built from it carry the same text in the same
 * order.
 */
#include "tarvel/network/condition_lines.h"

#include "tarvel/network/messages.h"
#include "tarvel/text/format.h"

// The project's version, set by the build.
#ifndef TARVEL_VERSION
#define TARVEL_VERSION "unknown"
#endif

namespace tarvel::network {

namespace {
// %g keeps six significant digits and drops trailing zeros: 92.0 becomes 92, and 1234567 becomes
// 1.23457e+06.
std::string shown(double v) { return format_text("%g", v); }
}  // namespace

std::vector<std::string> condition_lines(const conditions& c, const std::optional<coherence_model>& model) {
    std::vector<std::string> lines;
    if (c.max_days) lines.push_back(format_text(msg::legend_max_days, shown(*c.max_days).c_str()));
    if (c.max_bperp_m) lines.push_back(format_text(msg::legend_max_bperp, shown(*c.max_bperp_m).c_str()));
    if (c.max_ratio) lines.push_back(format_text(msg::legend_max_ratio, shown(*c.max_ratio).c_str()));
    if (c.min_coherence) lines.push_back(format_text(msg::legend_min_coherence, shown(*c.min_coherence).c_str()));
    for (const season_window& w : c.seasons) lines.push_back(format_text(msg::legend_season, w.start, w.end));
    if (c.nearest) lines.push_back(format_text(msg::legend_nearest, *c.nearest));
    if (c.bridge_tolerance) lines.push_back(format_text(msg::legend_bridges, shown(*c.bridge_tolerance).c_str()));
    const network_design& d = c.design;
    if (d.sequential) lines.push_back(format_text(msg::legend_sequential, *d.sequential));
    if (d.star) lines.push_back(format_text(msg::legend_star, d.star->c_str()));
    if (d.delaunay) lines.push_back(msg::legend_delaunay);
    if (d.spanning_tree) lines.push_back(msg::legend_tree);
    if (!d.hierarchy.empty()) {
        // Steps of 12 and 150, then 24 and 100, give "12 d/150 m, 24 d/100 m"; no separator is put
        // while the string is still empty.
        std::string steps;
        for (const auto& step : d.hierarchy)
            steps += (steps.empty() ? "" : ", ") + shown(step.days) + " d/" + shown(step.metres) + " m";
        lines.push_back(format_text(msg::legend_hierarchy, steps.c_str()));
    }
    const pair_choices& ch = c.choices;
    // The counts are sizes of sets, so an entry given twice counts once.
    if (!ch.empty())
        lines.push_back(format_text(msg::legend_choices, ch.left_out_scenes.size(), ch.left_out_pairs.size(),
                                    ch.taken_pairs.size()));
    if (model)
        lines.push_back(format_text(msg::legend_model, shown(model->gamma0).c_str(), shown(model->gamma_inf).c_str(),
                                    shown(model->tau_days).c_str()));
    return lines;
}

std::string list_provenance(const std::vector<std::string>& lines) {
    std::string text = format_text(msg::provenance, TARVEL_VERSION);
    for (const std::string& line : lines) text += "; " + line;
    // No separator is added here, so msg::no_conditions has to bring its own.
    if (lines.empty()) text += msg::no_conditions;
    return text;
}

}  // namespace tarvel::network
