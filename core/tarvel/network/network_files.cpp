#include "tarvel/network/network_files.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tarvel/network/messages.h"
#include "tarvel/network/table_check.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"
#include "tarvel/tracks/messages.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/tracks/pair_export.h"

namespace tarvel::network {

namespace {

// The chosen pairs of every track: CSV and JSON streams with the export's columns, the
// reason and the component.
class network_tables {
public:
    network_tables(const std::filesystem::path& dir, bool figures, output_set& outputs)
        : figures_(figures), csv_path_((dir / k_network_csv).string()), json_path_((dir / k_network_json).string()) {
        names_ = tracks::export_columns(figures);
        names_.push_back("Reason");
        names_.push_back("Component");
        tracks::check_output(outputs, csv_path_);
        tracks::check_output(outputs, json_path_);
        csv_ = outputs.open(csv_path_);
        if (csv_ == nullptr) fail_run(tracks::msg::cannot_write, csv_path_.c_str());
        json_ = outputs.open(json_path_);
        if (json_ == nullptr) fail_run(tracks::msg::cannot_write, json_path_.c_str());
        std::string header;
        for (std::size_t i = 0; i < names_.size(); ++i) (header += i ? "," : "") += csv_field(names_[i]);
        csv_->write(header + "\n");
        for (std::string& n : names_) n = json_string(n);
    }

    void add(const tracks::pair_row& row, const std::string& reason, std::size_t component) {
        tracks::export_cells(row, figures_, cells_);
        cells_.push_back({reason, true});
        cells_.push_back({std::to_string(component), false});
        std::string csv, json = rows_ == 0 ? "[\n  {" : ",\n  {";
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (i) {
                csv += ',';
                json += ", ";
            }
            csv += csv_field(cells_[i].text);
            json += names_[i] + ": ";
            const auto& c = cells_[i];
            json += c.is_string ? json_string(c.text) : c.text.empty() ? std::string("null") : c.text;
        }
        csv_->write(csv + "\n");
        json_->write(json + "}");
        ++rows_;
    }

    // Ends the JSON list and commits every output of the run: all appear, or none.
    void commit(message_sink& out, output_set& outputs) {
        json_->write(rows_ == 0 ? "[]\n" : "\n]\n");
        tracks::commit_outputs(outputs);
        say(out, msg::wrote_network, csv_path_.c_str());
        say(out, msg::wrote_network, json_path_.c_str());
    }

private:
    bool figures_;
    std::string csv_path_, json_path_;
    atomic_file *csv_ = nullptr, *json_ = nullptr;  // the set's
    std::vector<std::string> names_;
    std::vector<tracks::export_cell> cells_;
    std::size_t rows_ = 0;
};

}  // namespace

void remodel(tracks::pair_row& r, const coherence_model& model) {
    if (!r.detail || !r.detail->sensor_figures) return;
    detail_row& d = *r.detail;
    d.coherence = spatial_coherence(d.bperp_m, d.critical_baseline_m) *
                  temporal_coherence(static_cast<double>(d.btemp_days), model);
}

void check_request(const tracks::table_index& index, const network_request& request) {
    table_check check(request.cond);
    if (check.reads_rows())
        for (const tracks::track_entry& entry : index.tracks) check.add(tracks::load_track(index, entry));
    else
        check.count_rows(index.rows);
    check.finish(index.path);
}

void write_network(const tracks::table_index& index, const network_request& request, const std::filesystem::path& dir,
                   message_sink& out, const track_drawer& draw, output_set& outputs,
                   const std::function<void()>& before_commit) {
    network_tables tables(dir, index.detail_path.has_value(), outputs);
    bool star_found = false;
    for (const tracks::track_entry& entry : index.tracks) {
        std::vector<tracks::pair_row> rows = tracks::load_track(index, entry);
        if (request.model)
            for (tracks::pair_row& r : rows) {
                // A row whose figures cannot be modelled (a critical baseline of 0) is an
                // error of the input, named by its pair.
                try {
                    remodel(r, *request.model);
                } catch (const figures_error& e) {
                    fail_run(msg::cannot_remodel, r.no, index.detail_path->c_str(), e.what());
                }
            }
        const tracks::track_model t = tracks::model_of(index, entry, rows);
        track_network net = choose_track(t, request.cond, out);
        star_found = star_found || net.star_found;
        apply_edits(t, request.edits, net);

        // The chosen pairs' rows, in table order; the date list.
        std::vector<const tracks::pair_row*> chosen_rows;
        std::vector<std::pair<unsigned, std::size_t>> row_info;  // reasons, component
        std::set<std::string> dates;
        for (std::size_t k = 0; k < t.pairs.size(); ++k) {
            if (net.reasons[k] == 0) continue;
            const tracks::track_pair& p = t.pairs[k];
            for (const tracks::pair_row* r : p.rows) {
                chosen_rows.push_back(r);
                row_info.emplace_back(net.reasons[k], net.component[p.master]);
            }
            const obs_time& a = t.scenes[p.master].time;
            const obs_time& b = t.scenes[p.slave].time;
            const bool a_first = earlier(a, b);
            dates.insert(compact_date(a_first ? a : b) + "," + compact_date(a_first ? b : a));
        }
        std::vector<std::size_t> order(chosen_rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&chosen_rows](std::size_t a, std::size_t b) { return chosen_rows[a]->line < chosen_rows[b]->line; });
        for (const std::size_t i : order)
            tables.add(*chosen_rows[i], reason_text(row_info[i].first), row_info[i].second);

        std::string list;
        for (const std::string& d : dates) list += d + "\n";
        const std::string list_path = (dir / (t.name + "_network.txt")).string();
        tracks::write_output(outputs, list_path, list);
        if (!request.lists.lists.empty()) {
            const track_lists lists = make_pair_lists(t, net, request.lists);
            for (const list_file& f : lists.files) tracks::write_output(outputs, (dir / f.name).string(), f.text);
            if (lists.refused > 0) say(out, msg::refused_jobs, t.name.c_str(), lists.refused, lists.refused_scene.c_str());
            if (lists.intf_one_date + lists.intf_repeated > 0)
                say(out, msg::intf_by_date, t.name.c_str(), request.lists.stem_pattern.c_str(), lists.intf_one_date,
                    lists.intf_repeated, (dir / (t.name + k_intf_suffix)).string().c_str());
        }
        if (draw) draw(t, net);
    }
    // (check_request refuses a star's reference that no track holds, before anything.)
    if (request.cond.design.star && !star_found)
        fail_run(msg::unknown_reference, index.path.c_str(), request.cond.design.star->c_str());
    if (before_commit) before_commit();
    tables.commit(out, outputs);
}

}  // namespace tarvel::network
