#include "plot/plot_main.h"

#include <cstdio>
#include <filesystem>

#include "explorer/messages.h"
#include "explorer/page_writer.h"
#include "tarvel/run/report.h"
#include "plot/messages.h"
#include "tarvel/map/scene_map.h"
#include "plot/svg_plot.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/tracks/messages.h"
#include "tarvel/tracks/pair_export.h"
#include "tarvel/tracks/table_index.h"

namespace plot {

using tarvel::format_text;

namespace {

bool parse_limit(const std::string& text, double& value) {
    return tarvel::read_option_number(tarvel::trim(text), value) && value >= 0;
}

// The plots, one per track, each read and drawn on its own.
void write_plots(const tarvel::tracks::table_index& index, const std::filesystem::path& out, const plot_limits& limits,
                 message_sink& messages, tarvel::output_set& outputs) {
    for (const tarvel::tracks::track_entry& entry : index.tracks) {
        const std::vector<pair_row> rows = tarvel::tracks::load_track(index, entry);
        const track_model t = tarvel::tracks::model_of(index, entry, rows);
        if (t.unplaced > 0) say(messages, msg::left_out, t.name.c_str(), t.unplaced, t.scenes[t.reference].id.c_str());
        const std::string path = (out / (t.name + ".svg")).string();
        tarvel::tracks::write_output(outputs, path, render_svg(t, limits));
        say(messages, msg::wrote_plot, path.c_str(), t.scenes.size() - t.unplaced, shown_pair_count(t, limits),
            t.pairs.size());
    }
}

}  // namespace

void run(const options& opt, message_sink& out) {
    // A build without the page says so before a table is read.
    if (opt.html_path && !explorer::k_page_built) fail_run(explorer::msg::not_built);
    const tarvel::tracks::table_index index = tarvel::tracks::open_table(opt.result_path, opt.detail_path, out);
    std::vector<std::string> inputs = {opt.result_path};
    if (opt.detail_path) inputs.push_back(*opt.detail_path);
    if (opt.footprints_path) inputs.push_back(*opt.footprints_path);
    if (opt.html_path || opt.geojson_path) {
        // The page and the map, each alone or both together.
        tarvel::output_set outputs(std::move(inputs));
        std::optional<tarvel::map::map_counts> map;
        if (opt.geojson_path) {
            tarvel::map::footprint_source footprints;
            if (opt.footprints_path) footprints = tarvel::map::footprint_source::read(*opt.footprints_path);
            map = tarvel::map::write_scene_map(index, footprints, *opt.geojson_path, out, outputs);
        }
        if (opt.html_path) explorer::write_page(index, *opt.html_path, out, outputs);
        else tarvel::tracks::commit_outputs(outputs);
        if (map) say(out, msg::wrote_map, opt.geojson_path->c_str(), map->tracks, map->scenes, map->footprints);
        return;
    }
    const std::filesystem::path dir = tarvel::tracks::make_output_dir(opt.out_dir);
    // The plots and the exports appear together, never over the tables read.
    tarvel::output_set outputs(std::move(inputs));
    write_plots(index, dir, opt.limits, out, outputs);
    tarvel::tracks::write_pair_exports(index, dir, out, outputs);
}

args_status parse_args(const std::vector<std::string>& args, options& opt, std::string& problem) {
    bool have_file = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") return args_status::help;
        if (a == "--version") return args_status::version;
        const bool takes_value = a == "--max-days" || a == "--max-bperp" || a == "--out" || a == "--detail" ||
                                 a == "--html" || a == "--geojson" || a == "--footprints";
        if (takes_value) {
            if (i + 1 >= args.size()) {
                problem = format_text(msg::missing_value, a.c_str());
                return args_status::error;
            }
            const std::string& v = args[++i];
            double limit = 0;
            if (a == "--out") {
                opt.out_dir = v;
            } else if (a == "--detail" || a == "--html" || a == "--geojson" || a == "--footprints") {
                if (v.empty()) {
                    problem = format_text(msg::missing_value, a.c_str());
                    return args_status::error;
                }
                (a == "--detail" ? opt.detail_path : a == "--html" ? opt.html_path
                                                 : a == "--geojson" ? opt.geojson_path : opt.footprints_path) = v;
            } else if (!parse_limit(v, limit)) {
                problem = format_text(msg::bad_limit, v.c_str(), a.c_str());
                return args_status::error;
            } else if (a == "--max-days") {
                opt.limits.max_days = limit;
            } else {
                opt.limits.max_bperp_m = limit;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            problem = format_text(msg::unknown_option, a.c_str());
            return args_status::error;
        } else if (have_file) {
            problem = format_text(msg::extra_argument, a.c_str());
            return args_status::error;
        } else {
            opt.result_path = a;
            have_file = true;
        }
    }
    if (opt.out_dir.empty()) {
        problem = format_text(msg::missing_value, "--out");
        return args_status::error;
    }
    if (opt.footprints_path && !opt.geojson_path) {
        problem = format_text(msg::needs_geojson, "--footprints");
        return args_status::error;
    }
    return args_status::run;
}

}  // namespace plot

int plot_main(int argc, char** argv) {
    using namespace plot;
    file_sink out(stdout);
    options opt;
    std::string problem;
    switch (parse_args(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), opt, problem)) {
        case args_status::help:
            out.write(msg::usage);
            out.write(msg::help);
            return 0;
        case args_status::version: say(out, msg::version, TARVEL_VERSION); return 0;
        case args_status::error:
            out.write(problem);
            out.write(msg::usage);
            return 1;
        case args_status::run: break;
    }
    return run_reporting_faults(out, [&] { run(opt, out); });
}
