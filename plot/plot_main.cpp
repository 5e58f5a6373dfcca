#include "plot/plot_main.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "plot/export.h"
#include "plot/messages.h"
#include "plot/result_table.h"
#include "plot/svg_plot.h"
#include "plot/table_index.h"
#include "plot/text.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/output_set.h"

namespace plot {

namespace {

bool parse_limit(const std::string& text, double& value) {
    return parse_finite(trim(text), value) && value >= 0;
}

int fail_usage(const std::string& problem) {
    std::fputs(problem.c_str(), stdout);
    std::fputs(msg::usage, stdout);
    return 1;
}

// Makes `path` an output of the set: refused when it names an input.
void check_output(const tarvel::output_set& outputs, const std::string& path) {
    if (const std::string* input = outputs.input_named_by(path))
        throw input_error(format_text(msg::output_is_input, path.c_str(), input->c_str()));
}

// The plots, one per track, each read and drawn on its own.
void write_plots(const table_index& index, const std::filesystem::path& out, const plot_limits& limits,
                 tarvel::output_set& outputs) {
    for (const track_entry& entry : index.tracks) {
        const std::vector<pair_row> rows = load_track(index, entry);
        const track_model t = model_of(index, entry, rows);
        if (t.unplaced > 0)
            std::printf(msg::left_out, t.name.c_str(), t.unplaced, t.scenes[t.reference].id.c_str());
        const std::string path = (out / (t.name + ".svg")).string();
        check_output(outputs, path);
        if (!outputs.write(path, render_svg(t, limits))) throw input_error(format_text(msg::cannot_write, path.c_str()));
        std::printf(msg::wrote_plot, path.c_str(), t.scenes.size() - t.unplaced, shown_pair_count(t, limits),
                    t.pairs.size());
    }
}

// The CSV and JSON exports, streamed from the table.
void write_exports(const table_index& index, const std::filesystem::path& out, tarvel::output_set& outputs) {
    const std::string csv_path = (out / k_csv_name).string(), json_path = (out / k_json_name).string();
    check_output(outputs, csv_path);
    check_output(outputs, json_path);
    tarvel::atomic_file* csv_file = outputs.open(csv_path);
    if (csv_file == nullptr) throw input_error(format_text(msg::cannot_write, csv_path.c_str()));
    tarvel::atomic_file* json_file = outputs.open(json_path);
    if (json_file == nullptr) throw input_error(format_text(msg::cannot_write, json_path.c_str()));
    tarvel::atomic_file &csv = *csv_file, &json = *json_file;
    export_writer writer(index.detail_path.has_value());
    std::string csv_text = writer.csv_header(), json_text;
    for_each_row(index, [&](const pair_row& row) {
        writer.add(row, csv_text, json_text);
        if (csv_text.size() > (1u << 16)) {
            csv.write(csv_text);
            csv_text.clear();
        }
        if (json_text.size() > (1u << 16)) {
            json.write(json_text);
            json_text.clear();
        }
    });
    writer.finish(json_text);
    csv.write(csv_text);
    json.write(json_text);
    // Every output of the run appears now, or none does.
    if (!outputs.commit()) throw input_error(format_text(msg::cannot_write, outputs.failed_path().c_str()));
    std::printf(msg::wrote_export, csv_path.c_str());
    std::printf(msg::wrote_export, json_path.c_str());
}

}  // namespace

args_status parse_args(const std::vector<std::string>& args, options& opt, std::string& problem) {
    bool have_file = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") return args_status::help;
        if (a == "--version") return args_status::version;
        const bool takes_value = a == "--max-days" || a == "--max-bperp" || a == "--out" || a == "--detail";
        if (takes_value) {
            if (i + 1 >= args.size()) {
                problem = format_text(msg::missing_value, a.c_str());
                return args_status::error;
            }
            const std::string& v = args[++i];
            double limit = 0;
            if (a == "--out") {
                opt.out_dir = v;
            } else if (a == "--detail") {
                if (v.empty()) {
                    problem = format_text(msg::missing_value, a.c_str());
                    return args_status::error;
                }
                opt.detail_path = v;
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
    return args_status::run;
}

}  // namespace plot

int plot_main(int argc, char** argv) {
    using namespace plot;
    namespace fs = std::filesystem;

    options opt;
    std::string problem;
    switch (parse_args(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), opt, problem)) {
        case args_status::help:
            std::fputs(msg::usage, stdout);
            std::fputs(msg::help, stdout);
            return 0;
        case args_status::version: std::printf(msg::version, TARVEL_VERSION); return 0;
        case args_status::error: return fail_usage(problem);
        case args_status::run: break;
    }

    try {
        const table_index index = index_table(opt.result_path, opt.detail_path);
        if (index.rows == 0)
            std::printf(msg::empty_table, opt.result_path.c_str());
        else
            std::printf(msg::read_pairs, index.rows, opt.result_path.c_str());

        std::error_code ec;
        fs::create_directories(opt.out_dir, ec);
        if (ec || !fs::is_directory(opt.out_dir, ec)) throw input_error(format_text(msg::cannot_create_dir, opt.out_dir.c_str()));
        const fs::path out(opt.out_dir);
        std::vector<std::string> inputs = {opt.result_path};
        if (opt.detail_path) inputs.push_back(*opt.detail_path);
        tarvel::output_set outputs(std::move(inputs));
        write_plots(index, out, opt.limits, outputs);
        write_exports(index, out, outputs);
    } catch (const input_error& e) {
        std::fflush(stdout);
        std::fputs(e.what(), stdout);
        return 1;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs(msg::out_of_memory, stdout);
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::printf(msg::failed, e.what());
        return 1;
    }
    return 0;
}
