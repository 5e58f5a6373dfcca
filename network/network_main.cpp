#include "network/network_main.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "network/network_messages.h"
#include "plot/svg_plot.h"
#include "tarvel/network/condition_lines.h"
#include "tarvel/network/messages.h"
#include "tarvel/map/scene_map.h"
#include "tarvel/network/network_files.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/input_file.h"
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
using tarvel::network::condition;
using tarvel::network::condition_problem;

}  // namespace

void run(const options& opt, message_sink& out) {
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

namespace {

bool read_number(const std::string& text, double& v) { return tarvel::read_option_number(tarvel::trim(text), v); }

// "G0,GINF,TAU" as a usable model; empty on success, otherwise what is wrong.
std::string parse_model(const std::string& text, tarvel::coherence_model& m) {
    const std::vector<std::string_view> parts = tarvel::split_trimmed(text);
    if (parts.size() != 3 || !read_number(std::string(parts[0]), m.gamma0) ||
        !read_number(std::string(parts[1]), m.gamma_inf) || !read_number(std::string(parts[2]), m.tau_days))
        return netmsg::expect_model;
    return tarvel::check_coherence_model(m);
}

// The most bytes of a list file given as @FILE.
constexpr std::size_t k_list_file_max = 16u << 20;

// A list option's value: the text itself (entries separated by commas), or with '@' the
// text of that file (one entry a line), and how it is split. Empty on success,
// otherwise what is wrong.
std::string list_text(const std::string& value, std::string& text, tarvel::network::list_form& form) {
    if (value.empty() || value.front() != '@') {
        text = value;
        form = tarvel::network::list_form::option;
        return {};
    }
    form = tarvel::network::list_form::file;
    const std::string path = value.substr(1);
    const tarvel::input_status st = tarvel::read_input_file(path, k_list_file_max, text);
    if (st != tarvel::input_status::ok)
        return format_text(netmsg::cannot_read_list, path.c_str(), tarvel::input_status_text(st));
    return {};
}

}  // namespace

args_status parse_args(const std::vector<std::string>& args, options& opt, std::string& problem) {
    bool have_file = false;
    const char* figure_option = nullptr;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") return args_status::help;
        if (a == "--version") return args_status::version;
        if (a == "--connect") {
            opt.cond.connect = true;
            continue;
        }
        if (a == "--hide-unselected") {
            opt.hide_unselected = true;
            continue;
        }
        if (a == "--delaunay") {
            opt.cond.design.delaunay = true;
            continue;
        }
        if (a == "--spanning-tree") {
            opt.cond.design.spanning_tree = true;
            continue;
        }
        if (a == "--geojson") {
            opt.map = true;
            continue;
        }
        static const char* const k_valued[] = {"--max-days", "--max-bperp", "--max-ratio", "--min-coherence",
                                               "--season",   "--nearest",   "--bridges",   "--detail",
                                               "--out",      "--coherence-model", "--sequential", "--star",
                                               "--hierarchy", "--exclude-scenes", "--exclude-pairs", "--include-pairs",
                                               "--lists", "--stem", "--footprints"};
        if (std::find_if(std::begin(k_valued), std::end(k_valued), [&a](const char* o) { return a == o; }) !=
            std::end(k_valued)) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = format_text(netmsg::missing_value, a.c_str());
                return args_status::error;
            }
            const std::string& v = args[++i];
            const auto bad = [&](const char* expected) {
                problem = format_text(netmsg::bad_value, v.c_str(), a.c_str(), expected);
                return args_status::error;
            };
            double x = 0;
            if (a == "--out") {
                opt.out_dir = v;
            } else if (a == "--detail") {
                opt.detail_path = v;
            } else if (a == "--footprints") {
                opt.footprints_path = v;
            } else if (a == "--coherence-model") {
                tarvel::coherence_model m;
                const std::string why = parse_model(v, m);
                if (!why.empty()) return bad(why.c_str());
                opt.model = m;
                figure_option = figure_option != nullptr ? figure_option : "--coherence-model";
            } else if (a == "--season") {
                season_window w;
                const std::string why = tarvel::network::parse_season(v, w);
                if (!why.empty()) return bad(why.c_str());
                opt.cond.seasons.push_back(w);
            } else if (a == "--lists") {
                const std::string why = tarvel::network::parse_pair_lists(v, opt.lists.lists);
                if (!why.empty()) return bad(why.c_str());
            } else if (a == "--stem") {
                const std::string why = tarvel::network::parse_stem_pattern(v);
                if (!why.empty()) return bad(why.c_str());
                opt.lists.stem_pattern = v;
            } else if (a == "--star") {
                opt.cond.design.star = std::string(tarvel::trim(v));
            } else if (a == "--hierarchy") {
                const std::string why = tarvel::network::parse_limit_steps(v, opt.cond.design.hierarchy);
                if (!why.empty()) return bad(why.c_str());
            } else if (a == "--exclude-scenes" || a == "--exclude-pairs" || a == "--include-pairs") {
                using tarvel::network::choice_list;
                std::string text;
                tarvel::network::list_form form = tarvel::network::list_form::option;
                std::string why = list_text(v, text, form);
                if (why.empty())
                    why = tarvel::network::parse_choice_list(text, form,
                                                             a == "--exclude-scenes"  ? choice_list::left_out_scenes
                                                             : a == "--exclude-pairs" ? choice_list::left_out_pairs
                                                                                      : choice_list::taken_pairs,
                                                             opt.cond.choices);
                if (!why.empty()) return bad(why.c_str());
            } else if (a == "--nearest" || a == "--sequential") {
                std::size_t n = 0;
                const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || p != v.data() + v.size()) return bad(tarvel::network::msg::expect_count);
                if (const char* why = condition_problem(condition::nearest, static_cast<double>(n))) return bad(why);
                (a == "--nearest" ? opt.cond.nearest : opt.cond.design.sequential) = n;
            } else if (a == "--min-coherence") {
                if (!read_number(v, x)) return bad(tarvel::network::msg::expect_coherence);
                if (const char* why = condition_problem(condition::min_coherence, x)) return bad(why);
                opt.cond.min_coherence = x;
                figure_option = "--min-coherence";
            } else if (a == "--bridges") {
                if (!read_number(v, x)) return bad(tarvel::network::msg::expect_tolerance);
                if (const char* why = condition_problem(condition::bridges, x)) return bad(why);
                opt.cond.bridge_tolerance = x;
            } else {
                if (!read_number(v, x)) return bad(tarvel::network::msg::expect_non_negative);
                const condition which = a == "--max-days"    ? condition::max_days
                                        : a == "--max-bperp" ? condition::max_bperp
                                                             : condition::max_ratio;
                if (const char* why = condition_problem(which, x)) return bad(why);
                if (a == "--max-days") opt.cond.max_days = x;
                if (a == "--max-bperp") opt.cond.max_bperp_m = x;
                if (a == "--max-ratio") {
                    opt.cond.max_ratio = x;
                    figure_option = "--max-ratio";
                }
            }
        } else if (a.size() > 1 && a[0] == '-') {
            problem = format_text(netmsg::unknown_option, a.c_str());
            return args_status::error;
        } else if (have_file) {
            problem = format_text(netmsg::extra_argument, a.c_str());
            return args_status::error;
        } else {
            opt.result_path = a;
            have_file = true;
        }
    }
    if (figure_option != nullptr && !opt.detail_path) {
        problem = format_text(netmsg::needs_detail, figure_option);
        return args_status::error;
    }
    if (opt.footprints_path && !opt.map) {
        problem = format_text(netmsg::needs_geojson, "--footprints");
        return args_status::error;
    }
    return args_status::run;
}

}  // namespace network

int network_main(int argc, char** argv) {
    using namespace network;
    file_sink out(stdout);
    options opt;
    std::string problem;
    switch (parse_args(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), opt, problem)) {
        case args_status::help: out.write(netmsg::usage); return 0;
        case args_status::version: say(out, netmsg::version, TARVEL_VERSION); return 0;
        case args_status::error: out.write(problem); return 1;
        case args_status::run: break;
    }
    return run_reporting_faults(out, [&] { run(opt, out); });
}
