#include "network/network_main.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <new>
#include <set>
#include <system_error>

#include "plot/export.h"
#include "plot/messages.h"
#include "network/network_messages.h"
#include "plot/svg_plot.h"
#include "plot/table_index.h"
#include "plot/text.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/output_set.h"

// The project's version, set by the build for every program.
#ifndef TARVEL_VERSION
#define TARVEL_VERSION "unknown"
#endif

namespace network {

namespace {

using tarvel::format_text;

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
    if (model)
        lines.push_back(format_text(netmsg::legend_model, shown(model->gamma0).c_str(), shown(model->gamma_inf).c_str(),
                               shown(model->tau_days).c_str()));
    return lines;
}

// The pair's coherence modelled anew from its figures: the spatial term from Bperp and
// the critical baseline, the temporal term from Btemp.
// A row whose figures cannot be modelled (a critical baseline of 0) is an error of
// the input, with its line.
void remodel(plot::pair_row& r, const tarvel::coherence_model& model, const std::string& detail_path) {
    if (!r.detail || !r.detail->sensor_figures) return;
    tarvel::detail_row& d = *r.detail;
    try {
        d.coherence = tarvel::spatial_coherence(d.bperp_m, d.critical_baseline_m) *
                      tarvel::temporal_coherence(static_cast<double>(d.btemp_days), model);
    } catch (const tarvel::figures_error& e) {
        throw plot::input_error(format_text(netmsg::cannot_remodel, r.no, detail_path.c_str(), e.what()));
    }
}

std::string yyyymmdd(const tarvel::obs_time& t) { return format_text("%04d%02d%02d", t.year, t.month, t.day); }

// Makes `path` an output of the set: refused when it names an input.
void check_output(const tarvel::output_set& outputs, const std::string& path) {
    if (const std::string* input = outputs.input_named_by(path))
        throw plot::input_error(format_text(msg::output_is_input, path.c_str(), input->c_str()));
}

// The chosen pairs of every track: CSV and JSON streams with the export's columns, the
// reason and the component.
class network_tables {
public:
    network_tables(const std::string& dir, bool figures, tarvel::output_set& outputs)
        : figures_(figures), csv_path_((std::filesystem::path(dir) / "network.csv").string()),
          json_path_((std::filesystem::path(dir) / "network.json").string()) {
        names_ = plot::export_columns(figures);
        names_.push_back("Reason");
        names_.push_back("Component");
        check_output(outputs, csv_path_);
        check_output(outputs, json_path_);
        csv_ = outputs.open(csv_path_);
        if (csv_ == nullptr) throw plot::input_error(format_text(msg::cannot_write, csv_path_.c_str()));
        json_ = outputs.open(json_path_);
        if (json_ == nullptr) throw plot::input_error(format_text(msg::cannot_write, json_path_.c_str()));
        std::string header;
        for (std::size_t i = 0; i < names_.size(); ++i) (header += i ? "," : "") += plot::csv_field(names_[i]);
        csv_->write(header + "\n");
        for (std::string& n : names_) n = plot::json_string(n);
    }

    void add(const plot::pair_row& row, const std::string& reason, std::size_t component) {
        plot::export_cells(row, figures_, cells_);
        cells_.push_back({reason, true});
        cells_.push_back({std::to_string(component), false});
        std::string csv, json = rows_ == 0 ? "[\n  {" : ",\n  {";
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (i) {
                csv += ',';
                json += ", ";
            }
            csv += plot::csv_field(cells_[i].text);
            json += names_[i] + ": ";
            const auto& c = cells_[i];
            json += c.is_string ? plot::json_string(c.text) : c.text.empty() ? std::string("null") : c.text;
        }
        csv_->write(csv + "\n");
        json_->write(json + "}");
        ++rows_;
    }

    // Ends the JSON list and commits every output of the run: all appear, or none.
    void commit(tarvel::output_set& outputs) {
        json_->write(rows_ == 0 ? "[]\n" : "\n]\n");
        if (!outputs.commit()) throw plot::input_error(format_text(msg::cannot_write, outputs.failed_path().c_str()));
        std::printf(netmsg::wrote_network, csv_path_.c_str());
        std::printf(netmsg::wrote_network, json_path_.c_str());
    }

private:
    bool figures_;
    std::string csv_path_, json_path_;
    tarvel::atomic_file *csv_ = nullptr, *json_ = nullptr;  // the set's
    std::vector<std::string> names_;
    std::vector<plot::export_cell> cells_;
    std::size_t rows_ = 0;
};

void run(const options& opt) {
    namespace fs = std::filesystem;
    const plot::table_index index = plot::index_table(opt.result_path, opt.detail_path);
    if (index.rows == 0)
        std::printf(msg::empty_table, opt.result_path.c_str());
    else
        std::printf(msg::read_pairs, index.rows, opt.result_path.c_str());

    std::error_code ec;
    fs::create_directories(opt.out_dir, ec);
    if (ec || !fs::is_directory(opt.out_dir, ec))
        throw plot::input_error(format_text(msg::cannot_create_dir, opt.out_dir.c_str()));
    const fs::path out(opt.out_dir);

    std::vector<std::string> inputs = {opt.result_path};
    if (index.detail_path) inputs.push_back(*index.detail_path);
    tarvel::output_set outputs(std::move(inputs));
    network_tables tables(opt.out_dir, index.detail_path.has_value(), outputs);
    const std::vector<std::string> legend = legend_of(opt.cond, opt.model);
    for (const plot::track_entry& entry : index.tracks) {
        std::vector<plot::pair_row> rows = plot::load_track(index, entry);
        if (opt.model)
            for (plot::pair_row& r : rows) remodel(r, *opt.model, *index.detail_path);
        const plot::track_model t = plot::model_of(index, entry, rows);
        const track_network net = select_network(t, opt.cond);

        if (opt.cond.connect && net.components_before > 1)
            std::printf(netmsg::track_joined, t.name.c_str(), net.chosen, t.pairs.size(), net.joined,
                        net.components_before, net.components);
        else
            std::printf(netmsg::track_chosen, t.name.c_str(), net.chosen, t.pairs.size(), net.components);
        if (opt.cond.connect && net.components > 1) std::printf(netmsg::not_joined, t.name.c_str(), net.components);

        // The chosen pairs' rows, in table order; the date list.
        std::vector<const plot::pair_row*> chosen_rows;
        std::vector<std::pair<unsigned, std::size_t>> row_info;  // reasons, component
        std::set<std::string> dates;
        for (std::size_t k = 0; k < t.pairs.size(); ++k) {
            if (net.reasons[k] == 0) continue;
            const plot::track_pair& p = t.pairs[k];
            for (const plot::pair_row* r : p.rows) {
                chosen_rows.push_back(r);
                row_info.emplace_back(net.reasons[k], net.component[p.master]);
            }
            const tarvel::obs_time& a = t.scenes[p.master].time;
            const tarvel::obs_time& b = t.scenes[p.slave].time;
            const bool a_first = tarvel::earlier(a, b);
            dates.insert(yyyymmdd(a_first ? a : b) + "," + yyyymmdd(a_first ? b : a));
        }
        std::vector<std::size_t> order(chosen_rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&chosen_rows](std::size_t a, std::size_t b) { return chosen_rows[a]->line < chosen_rows[b]->line; });
        for (const std::size_t i : order)
            tables.add(*chosen_rows[i], reason_text(row_info[i].first), row_info[i].second);

        std::string list;
        for (const std::string& d : dates) list += d + "\n";
        const std::string list_path = (out / (t.name + "_network.txt")).string();
        check_output(outputs, list_path);
        if (!outputs.write(list_path, list))
            throw plot::input_error(format_text(msg::cannot_write, list_path.c_str()));

        plot::network_view view;
        view.selected.resize(t.pairs.size());
        view.joining.resize(t.pairs.size());
        for (std::size_t k = 0; k < t.pairs.size(); ++k) {
            view.selected[k] = net.reasons[k] != 0;
            view.joining[k] = (net.reasons[k] & joining) != 0;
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
        const std::string svg_path = (out / (t.name + "_network.svg")).string();
        check_output(outputs, svg_path);
        if (!outputs.write(svg_path, plot::render_svg(t, {}, &view)))
            throw plot::input_error(format_text(msg::cannot_write, svg_path.c_str()));
    }
    tables.commit(outputs);
}

bool read_number(const std::string& text, double& v) { return plot::parse_finite(plot::trim(text), v); }

// "G0,GINF,TAU" as a usable model; empty on success, otherwise what is wrong.
std::string parse_model(const std::string& text, tarvel::coherence_model& m) {
    const std::vector<std::string_view> parts = tarvel::split_trimmed(text);
    if (parts.size() != 3 || !read_number(std::string(parts[0]), m.gamma0) ||
        !read_number(std::string(parts[1]), m.gamma_inf) || !read_number(std::string(parts[2]), m.tau_days))
        return netmsg::expect_model;
    return tarvel::check_coherence_model(m);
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
        static const char* const k_valued[] = {"--max-days", "--max-bperp", "--max-ratio", "--min-coherence",
                                               "--season",   "--nearest",   "--bridges",   "--detail",
                                               "--out",      "--coherence-model"};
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
                const std::string why = parse_season(v, w);
                if (!why.empty()) return bad(why.c_str());
                opt.cond.seasons.push_back(w);
            } else if (a == "--nearest") {
                std::size_t n = 0;
                const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || p != v.data() + v.size() || n < 1) return bad(netmsg::expect_count);
                opt.cond.nearest = n;
            } else if (a == "--min-coherence") {
                if (!read_number(v, x) || x < 0 || x > 1) return bad(netmsg::expect_coherence);
                opt.cond.min_coherence = x;
                figure_option = "--min-coherence";
            } else if (a == "--bridges") {
                if (!read_number(v, x) || x < 0 || x > 182) return bad(netmsg::expect_tolerance);
                opt.cond.bridge_tolerance = x;
            } else {
                if (!read_number(v, x) || x < 0) return bad(netmsg::expect_non_negative);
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
    options opt;
    std::string problem;
    switch (parse_args(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), opt, problem)) {
        case args_status::help: std::fputs(netmsg::usage, stdout); return 0;
        case args_status::version: std::printf(netmsg::version, TARVEL_VERSION); return 0;
        case args_status::error: std::fputs(problem.c_str(), stdout); return 1;
        case args_status::run: break;
    }
    try {
        run(opt);
    } catch (const plot::input_error& e) {
        std::fflush(stdout);
        std::fputs(e.what(), stdout);
        return 1;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs(netmsg::out_of_memory, stdout);
        return 1;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::printf(netmsg::failed, e.what());
        return 1;
    }
    return 0;
}
