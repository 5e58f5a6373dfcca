#include "network/network_main.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "network/network_messages.h"
#include "plot/svg_plot.h"
#include "tarvel/network/messages.h"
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

void run(const options& opt, message_sink& out) {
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
        static const char* const k_valued[] = {"--max-days", "--max-bperp", "--max-ratio", "--min-coherence",
                                               "--season",   "--nearest",   "--bridges",   "--detail",
                                               "--out",      "--coherence-model", "--sequential", "--star",
                                               "--hierarchy", "--exclude-scenes", "--exclude-pairs", "--include-pairs",
                                               "--lists", "--stem"};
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
