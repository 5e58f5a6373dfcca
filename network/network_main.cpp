#include "network/network_main.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "network/network_messages.h"
#include "plot/svg_plot.h"
#include "tarvel/network/condition_lines.h"
#include "tarvel/network/messages.h"
#include "tarvel/map/scene_map.h"
#include "tarvel/network/network_files.h"
#include "tarvel/tracks/messages.h"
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

}  // namespace

void run(const network_options& opt, message_sink& out) {
    const tarvel::tracks::table_index index = tarvel::tracks::index_table(opt.result_path, opt.detail_path);
    const std::vector<std::string> legend = tarvel::network::condition_lines(opt.cond, opt.model);
    tarvel::network::network_request request{opt.cond, opt.model, {}, opt.lists};
    if (!request.lists.lists.empty()) request.lists.provenance = tarvel::network::list_provenance(legend);
    tarvel::network::check_request(index, request);
    tarvel::tracks::say_table_read(index, out);
    const std::filesystem::path dir = tarvel::tracks::make_output_dir(opt.out_dir);
    // Every file of the run appears together, never over the tables read.
    std::vector<std::string> inputs = {opt.result_path};
    if (opt.detail_path) inputs.push_back(*opt.detail_path);
    if (opt.footprints_path) inputs.push_back(*opt.footprints_path);
    tarvel::output_set outputs(std::move(inputs));
    // The map of the network's scenes, track by track, written as the tracks are chosen.
    tarvel::map::footprint_source footprints;
    if (opt.footprints_path) footprints = tarvel::map::footprint_source::read(*opt.footprints_path);
    const std::string map_path = (dir / k_map_name).string();
    tarvel::atomic_file* map_file = nullptr;
    tarvel::map::geojson_writer map_writer;
    if (opt.map) {
        tarvel::tracks::check_output(outputs, map_path);
        map_file = outputs.open(map_path);
        if (map_file == nullptr) fail_run(tarvel::tracks::msg::cannot_write, map_path.c_str());
        map_file->write(map_writer.begin());
    }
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
        if (map_file != nullptr) map_file->write(map_writer.track(tarvel::map::track_map(t, footprints, out, &net)));
    };
    const auto finish_map = [&] {
        if (map_file != nullptr) map_file->write(map_writer.finish());
    };
    tarvel::network::write_network(index, request, dir, out, draw, outputs, finish_map);
    if (map_file != nullptr) say(out, tarvel::network::msg::wrote_network, map_path.c_str());
}

}  // namespace network

int network_main(int argc, char** argv) {
    using namespace tarvel::network;
    tarvel::file_sink out(stdout);
    network_options opt;
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const options_reading reading = read_network_options(args, opt);
    switch (reading.status) {
        case options_status::help: out.write(netmsg::usage); return 0;
        case options_status::version: tarvel::say(out, netmsg::version, TARVEL_VERSION); return 0;
        case options_status::error: out.write(reading.problem); return 1;
        case options_status::run: break;
    }
    return tarvel::run_reporting_faults(out, [&] { ::network::run(opt, out); });
}
