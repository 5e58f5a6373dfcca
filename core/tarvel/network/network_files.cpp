/*
 * Turns a result table into the files of its chosen network, holding the rows of one track at a
 * time. For each track write_network loads the rows, models their coherence anew if asked, chooses
 * the pairs, applies the edits made by hand and hands the result to the table writer, the date
 * list, the pair lists and the drawer. The files all go through one output set, which is committed
 * after the last track. check_request is a separate pass to be made first, so that a request is
 * refused before any output is opened. The row, header and date list functions touch no files and
 * can be called on their own.
 */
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

// The columns of network.csv and network.json: the export's, the reason and the component.
std::vector<std::string> column_names(bool figures) {
    // The order here must match append_network_csv_row, which adds the reason and then the
    // component after the export's cells. The JSON keys are paired with the cells by index, so a
    // column added in one place only would shift or overrun them.
    std::vector<std::string> names = tracks::export_columns(figures);
    names.push_back("Reason");
    names.push_back("Component");
    return names;
}

// The chosen pairs of every track: CSV and JSON streams with the export's columns, the
// reason and the component.
class network_tables {
public:
    network_tables(const std::filesystem::path& dir, bool figures, output_set& outputs)
        : figures_(figures), csv_path_((dir / k_network_csv).string()), json_path_((dir / k_network_json).string()) {
        names_ = column_names(figures);
        // Both paths are checked before either is opened, so a refused JSON path does not leave
        // the CSV stream already begun.
        tracks::check_output(outputs, csv_path_);
        tracks::check_output(outputs, json_path_);
        csv_ = outputs.open(csv_path_);
        if (csv_ == nullptr) fail_run(tracks::msg::cannot_write, csv_path_.c_str());
        json_ = outputs.open(json_path_);
        if (json_ == nullptr) fail_run(tracks::msg::cannot_write, json_path_.c_str());
        csv_->write(network_csv_header(figures));
        // The names are quoted as JSON strings once, for add to use as keys in every row. The CSV
        // header is made from its own list of names and is not affected.
        for (std::string& n : names_) n = json_string(n);
    }

    void add(const tracks::pair_row& row, unsigned reasons, std::size_t component) {
        std::string csv, json = rows_ == 0 ? "[\n  {" : ",\n  {";
        // This call also fills cells_, which the JSON loop below reads, so it has to come first.
        append_network_csv_row(csv, row, figures_, reasons, component, cells_);
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (i) json += ", ";
            json += names_[i] + ": ";
            const auto& c = cells_[i];
            // Text is quoted even when empty, while an empty number becomes null, since JSON has
            // no empty number. Other numbers go in as they are: component 3 is written 3, not "3".
            json += c.is_string ? json_string(c.text) : c.text.empty() ? std::string("null") : c.text;
        }
        csv_->write(csv);
        json_->write(json + "}");
        ++rows_;
    }

    // Ends the JSON list and commits every output of the run: all appear, or none.
    void commit(message_sink& out, output_set& outputs) {
        // The opening bracket is written by the first add, so with no rows the whole list is
        // written here. This must happen before the commit, which ends the writing.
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

void remodel(detail_row& d, const coherence_model& model) {
    // Without sensor figures the row keeps the coherence it had. Otherwise the two terms are
    // multiplied: 0.8 in space and 0.5 in time give 0.4.
    if (!d.sensor_figures) return;
    d.coherence = spatial_coherence(d.bperp_m, d.critical_baseline_m) *
                  temporal_coherence(static_cast<double>(d.btemp_days), model);
}

void remodel(tracks::pair_row& r, const coherence_model& model) {
    if (r.detail) remodel(*r.detail, model);
}

std::string network_csv_header(bool figures) {
    const std::vector<std::string> names = column_names(figures);
    std::string header;
    for (std::size_t i = 0; i < names.size(); ++i) (header += i ? "," : "") += csv_field(names[i]);
    return header + "\n";
}

void append_network_csv_row(std::string& out, const tracks::pair_row& row, bool figures, unsigned reasons,
                            std::size_t component, std::vector<tracks::export_cell>& cells) {
    // The two cells pushed below must land right after the export's columns, so this call has to
    // leave only the present row's cells in the reused vector. The flag of a pushed cell says
    // whether it is text.
    tracks::export_cells(row, figures, cells);
    cells.push_back({reason_text(reasons), true});
    cells.push_back({std::to_string(component), false});
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        out += csv_field(cells[i].text);
    }
    out += '\n';
}

std::vector<chosen_row> chosen_rows(const tracks::track_model& t, const track_network& net,
                                    const tracks::pair_rows& of_pair, const std::vector<std::size_t>& line_of) {
    std::vector<chosen_row> rows;
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        if (net.reasons[k] == 0) continue;
        // The rows of pair k lie from start[k] up to, not including, start[k + 1], so start needs
        // one entry more than there are pairs. With start 0, 2, 3 and rows 4, 1, 0, pair 0 has
        // rows 4 and 1, and pair 1 has row 0.
        for (std::size_t i = of_pair.start[k]; i < of_pair.start[k + 1]; ++i) {
            const std::size_t r = of_pair.rows[i];
            rows.push_back({r, line_of[r], net.reasons[k], net.component[t.pairs[k].master]});
        }
    }
    std::sort(rows.begin(), rows.end(), [](const chosen_row& a, const chosen_row& b) { return a.line < b.line; });
    return rows;
}

std::string network_date_list(const tracks::track_model& t, const track_network& net) {
    // Each scene's date once; the lines sorted, each once.
    std::vector<std::string> date(t.scenes.size());
    for (std::size_t s = 0; s < t.scenes.size(); ++s) date[s] = compact_date(t.scenes[s].time);
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        if (net.reasons[k] == 0) continue;
        const tracks::track_pair& p = t.pairs[k];
        // The order goes by time, not by role: a master of 20200113 with a slave of 20200101 gives
        // "20200101,20200113".
        const bool master_first = earlier(t.scenes[p.master].time, t.scenes[p.slave].time);
        const std::size_t first = master_first ? p.master : p.slave, second = master_first ? p.slave : p.master;
        lines.push_back(date[first] + "," + date[second]);
    }
    // Dates of fixed width sort as text in order of time. Sorting also brings equal lines
    // together, which std::unique needs; pairs of different scenes with the same two dates become
    // one line, so the list can be shorter than the number of chosen pairs.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string list;
    for (const std::string& d : lines) (list += d) += '\n';
    return list;
}

void check_request(const tracks::table_index& index, const network_request& request) {
    table_check check(request.cond);
    // The tracks are loaded only when a check needs their rows; otherwise the row count of the
    // index is enough.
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
                    // Done before the track is modelled and chosen, so that a limit on coherence
                    // judges the new values.
                    remodel(r, *request.model);
                } catch (const figures_error& e) {
                    fail_run(msg::cannot_remodel, r.no, index.detail_path->c_str(), e.what());
                }
            }
        // The pairs of the model point into rows, so rows must not grow, shrink or be reordered
        // while t is in use.
        const tracks::track_model t = tracks::model_of(index, entry, rows);
        track_network net = choose_track(t, request.cond, out);
        star_found = star_found || net.star_found;
        // The edits come after the conditions and so override them, and everything written below
        // sees the edited network.
        apply_edits(t, request.edits, net);

        // The chosen pairs' rows, in table order; the date list.
        tracks::pair_rows of_pair;
        of_pair.start.push_back(0);
        for (const tracks::track_pair& p : t.pairs) {
            // The distance from the start of rows turns each pointer into an index. Pairs with 2
            // rows and 1 row give start 0, 2, 3.
            for (const tracks::pair_row* r : p.rows) of_pair.rows.push_back(static_cast<std::size_t>(r - rows.data()));
            of_pair.start.push_back(of_pair.rows.size());
        }
        std::vector<std::size_t> line_of(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) line_of[i] = rows[i].line;
        for (const chosen_row& c : chosen_rows(t, net, of_pair, line_of)) tables.add(rows[c.row], c.reasons, c.component);

        const std::string list_path = (dir / (t.name + "_network.txt")).string();
        tracks::write_output(outputs, list_path, network_date_list(t, net));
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
    // Runs while the output set is still open to further files. If it throws, the commit below is
    // not reached.
    if (before_commit) before_commit();
    tables.commit(out, outputs);
}

}  // namespace tarvel::network
