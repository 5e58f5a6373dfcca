#include "network/network_main.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "network/network_messages.h"
#include "plot/svg_plot.h"
#include "tarvel/network/network_files.h"
#include "tarvel/tracks/pair_export.h"
#include "tarvel/tracks/table_index.h"

// The project's version, set by the build for every program.
#ifndef TARVEL_VERSION
#define TARVEL_VERSION "unknown"
#endif

namespace network {

namespace {

using tarvel::format_text;
using tarvel::network::conditions;
using tarvel::network::network_options;
using tarvel::season_window;

std::string shown(double v) { return format_text("%g", v); }

// The legend lines that state the conditions.
std::vector<std::string> legend_of(const conditions& c, const std::optional<tarvel::coherence_model>& model) {
    std::vector<std::string> lines;
    if (c.max_days) lines.push_back(format_text(netmsg::legend_max_days, shown(*c.max_days).c_str()));
    if (c.max_bperp_m) lines.push_back(format_text(netmsg::legend_max_bperp, shown(*c.max_bperp_m).c_str()));
    if (c.max_ratio) lines.push_back(format_text(netmsg::legend_max_ratio, shown(*c.max_ratio).c_str()));
    if (c.min_coherence) lines.push_back(format_text(netmsg::legend_min_coherence, shown(*c.min_coherence).c_str()));
    for (const season_window& w : c.seasons) lines.push_back(format_text(netmsg::legend_season, w.start, w.end));
    if (c.nearest) lines.push_back(format_text(netmsg::legend_nearest, *c.nearest));
    if (c.bridge_tolerance) lines.push_back(format_text(netmsg::legend_bridges, shown(*c.bridge_tolerance).c_str()));
    const tarvel::network::network_design& d = c.design;
    if (d.sequential) lines.push_back(format_text(netmsg::legend_sequential, *d.sequential));
    if (d.star) lines.push_back(format_text(netmsg::legend_star, d.star->c_str()));
    if (d.delaunay) lines.push_back(netmsg::legend_delaunay);
    if (d.spanning_tree) lines.push_back(netmsg::legend_tree);
    if (!d.hierarchy.empty()) {
        std::string steps;
        for (const auto& step : d.hierarchy)
            steps += (steps.empty() ? "" : ", ") + shown(step.days) + " d/" + shown(step.metres) + " m";
        lines.push_back(format_text(netmsg::legend_hierarchy, steps.c_str()));
    }
    const tarvel::network::pair_choices& ch = c.choices;
    if (!ch.empty())
        lines.push_back(format_text(netmsg::legend_choices, ch.left_out_scenes.size(), ch.left_out_pairs.size(),
                                    ch.taken_pairs.size()));
    if (model)
        lines.push_back(format_text(netmsg::legend_model, shown(model->gamma0).c_str(), shown(model->gamma_inf).c_str(),
                               shown(model->tau_days).c_str()));
    return lines;
}

}  // namespace

void run(const network_options& opt, message_sink& out) {
    const tarvel::tracks::table_index index = tarvel::tracks::index_table(opt.result_path, opt.detail_path);
    const std::vector<std::string> legend = legend_of(opt.cond, opt.model);
    tarvel::network::network_request request{opt.cond, opt.model, {}, opt.lists};
    if (!request.lists.lists.empty()) {
        request.lists.provenance = format_text(netmsg::version, TARVEL_VERSION);
        request.lists.provenance.pop_back();  // the line end
        for (const std::string& line : legend) request.lists.provenance += "; " + line;
        if (legend.empty()) request.lists.provenance += netmsg::no_conditions;  // "; no conditions"
    }
    tarvel::network::check_request(index, request);
    tarvel::tracks::say_table_read(index, out);
    const std::filesystem::path dir = tarvel::tracks::make_output_dir(opt.out_dir);
    // Every file of the run appears together, never over the tables read.
    std::vector<std::string> inputs = {opt.result_path};
    if (opt.detail_path) inputs.push_back(*opt.detail_path);
    tarvel::output_set outputs(std::move(inputs));
    // Each track's plot, drawn after its files are written.
    const auto draw = [&](const tarvel::tracks::track_model& t, const tarvel::network::track_network& net) {
        plot::network_view view;
        view.selected.resize(t.pairs.size());
        view.joining.resize(t.pairs.size());
        view.bridge.resize(t.pairs.size());
        for (std::size_t k = 0; k < t.pairs.size(); ++k) {
            view.selected[k] = net.reasons[k] != 0;
            view.joining[k] = (net.reasons[k] & tarvel::network::joining) != 0;
            view.bridge[k] = (net.reasons[k] & tarvel::network::yearly_bridge) != 0;
        }
        // Scenes in no chosen pair are drawn without a component colour.
        std::vector<bool> in_pair(t.scenes.size());
        for (std::size_t k = 0; k < t.pairs.size(); ++k)
            if (view.selected[k]) in_pair[t.pairs[k].master] = in_pair[t.pairs[k].slave] = true;
        view.component = net.component;
        for (std::size_t s = 0; s < t.scenes.size(); ++s)
            if (!in_pair[s]) view.component[s] = plot::k_no_component;
        view.components = net.components;
        view.hide_unselected = opt.hide_unselected;
        view.legend = legend;
        const std::string svg_path = (dir / (t.name + "_network.svg")).string();
        tarvel::tracks::write_output(outputs, svg_path, plot::render_svg(t, {}, &view));
    };
    tarvel::network::write_network(index, request, dir, out, draw, outputs);
}

}  // namespace network

int network_main(int argc, char** argv) {
    using namespace tarvel::network;
    file_sink out(stdout);
    network_options opt;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const options_reading reading = read_network_options(args, opt);
    switch (reading.status) {
        case options_status::help: out.write(netmsg::usage); return 0;
        case options_status::version: say(out, netmsg::version, TARVEL_VERSION); return 0;
        case options_status::error: out.write(reading.problem); return 1;
        case options_status::run: break;
    }
    return run_reporting_faults(out, [&] { network::run(opt, out); });
}
