/*
 * Turns result rows into CSV and JSON text and writes both exports of a whole table. A row is
 * first laid out as a list of cells, texts and numbers told apart, and the writer then renders
 * that one list twice, so the two formats agree on columns and decimals. The column names and the
 * cells are built separately and match by position alone: a change to one needs the same change in
 * the other. The output helpers at the end turn failures into the programs' messages, and the set
 * of outputs is committed before success is reported.
 */
#include "tarvel/tracks/pair_export.h"

#include <charconv>
#include <system_error>

#include "tarvel/text/atomic_file.h"
#include "tarvel/text/format.h"
#include "tarvel/tracks/messages.h"

namespace tarvel::tracks {

namespace {

// The order is that in which add_scene puts the values. The names serve twice, behind Master_ and
// Slave_, so a name added here adds two columns.
const char* const k_scene_columns[] = {"SceneID", "Lat", "Lon", "Orb", "TBL", "Mode",
                                       "Pol", "Nadir", "Scan", "Burst", "Yaw"};

// 32 characters hold any 64-bit value, which needs at most 20 with its sign.
std::string integer(long v) {
    char buf[32];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? p : buf);
}

// Fills the caller's cells from the front, overwriting those of the previous row so that their
// storage can be used again, and grows the vector when it runs out. The caller cuts the vector to
// size() afterwards, or cells of a longer earlier row would remain.
class cell_list {
public:
    explicit cell_list(std::vector<export_cell>& cells) : cells_(cells), n_(0) {}
    void str(std::string s) { put(std::move(s), true); }
    void num(std::string s) { put(std::move(s), false); }
    std::size_t size() const { return n_; }

private:
    void put(std::string s, bool is_string) {
        if (n_ == cells_.size()) cells_.emplace_back();
        cells_[n_].text = std::move(s);
        cells_[n_].is_string = is_string;
        ++n_;
    }
    std::vector<export_cell>& cells_;
    std::size_t n_;
};

// Eleven cells in the order of k_scene_columns. The orbit is put as a text, so JSON quotes it; the
// burst column takes its value from `rate`.
void add_scene(cell_list& c, const result_scene& s) {
    c.str(s.id);
    c.num(fixed(s.lat_deg, 3));
    c.num(fixed(s.lon_deg, 3));
    c.str(s.orbit);
    c.num(integer(s.tblno));
    c.str(s.mode);
    c.str(s.pol);
    c.num(fixed(s.nadir_deg, 1));
    c.str(s.scan);
    c.str(s.rate);
    c.str(s.yaw);
}

// The figure fields as the detail table writes them.
void add_figures(cell_list& c, const detail_row* d) {
    // A row without detail still gets its empty cells, so the column count stays that of the
    // header; JSON shows them as null.
    if (d == nullptr) {
        for (std::size_t i = 0; i < k_detail_figures; ++i) c.num({});
        return;
    }
    for (std::string& figure : detail_figure_texts(*d)) c.num(std::move(figure));
}

}  // namespace

// Without figures there are 32 names: 8 for the pair, 2 x 11 for the scenes, then Btemp and Track.
// The figures come last, so the positions before them are the same in both forms.
std::vector<std::string> export_columns(bool with_figures) {
    std::vector<std::string> names = {"No", "RSP", "Frame", "A/D", "Master_Observation_Time",
                                      "Slave_Observation_Time", "Bpara", "Bperp"};
    for (const char* prefix : {"Master_", "Slave_"})
        for (const char* c : k_scene_columns) names.push_back(std::string(prefix) + c);
    names.push_back("Btemp");
    names.push_back("Track");
    if (with_figures)
        for (std::size_t i = k_detail_figure_first; i < k_detail_columns; ++i) names.push_back(k_detail_titles[i]);
    return names;
}

namespace {
// Declared ahead because the public overload calls it before its definition. It takes the track's
// name ready made, which lets export_writer name a run of rows once.
void export_cells(const pair_row& r, bool with_figures, std::vector<export_cell>& cells, const std::string& track);
}

void export_cells(const pair_row& r, bool with_figures, std::vector<export_cell>& cells) {
    export_cells(r, with_figures, cells, track_name(key_of(r)));
}

namespace {
void export_cells(const pair_row& r, bool with_figures, std::vector<export_cell>& cells, const std::string& track) {
    cell_list c(cells);
    c.num(integer(r.no));
    c.num(integer(r.rsp));
    c.num(integer(r.frame));
    c.str(r.direction);
    c.str(iso_8601(r.master_time));
    c.str(iso_8601(r.slave_time));
    c.num(fixed(r.bpara_m, 2));
    c.num(fixed(r.bperp_m, 2));
    add_scene(c, r.master);
    add_scene(c, r.slave);
    c.num(integer(temporal_baseline_days(r)));
    c.str(track);
    if (with_figures) add_figures(c, r.detail ? &*r.detail : nullptr);
    // Drops cells left over when the vector last held a longer row, for instance one with figures.
    cells.resize(c.size());
}
}  // namespace

// names_ is kept already quoted for JSON, as add() writes the names again for each row.
export_writer::export_writer(bool with_figures) : figures_(with_figures), names_(export_columns(with_figures)) {
    for (std::string& n : names_) n = json_string(n);
}

std::string export_writer::csv_header() const {
    std::string out;
    // The plain names are built afresh, since those in names_ carry JSON quoting and would be
    // wrong in CSV.
    const std::vector<std::string> names = export_columns(figures_);
    for (std::size_t i = 0; i < names.size(); ++i) (out += i ? "," : "") += csv_field(names[i]);
    return out + '\n';
}

void export_writer::add(const pair_row& row, std::string& csv, std::string& json) {
    // The row count is tested first because before the first row last_key_ holds no row's key and
    // last_name_ is empty. After that a name is made only when the track changes.
    if (rows_ == 0 || row.rsp != last_key_.rsp || row.frame != last_key_.frame ||
        row.direction != last_key_.direction) {
        last_key_ = key_of(row);
        last_name_ = track_name(last_key_);
    }
    export_cells(row, figures_, cells_, last_name_);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (i) csv += ',';
        csv += csv_field(cells_[i].text);
    }
    csv += '\n';
    // The separator goes before a row, not after it, so no comma trails the last one. One row
    // followed by finish() gives "[", the object and "]" on lines of their own.
    json += rows_ == 0 ? "[\n  {" : ",\n  {";
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (i) json += ", ";
        json += names_[i];
        json += ": ";
        const export_cell& c = cells_[i];
        // Numbers go out as formatted, without quotes. Only an empty number becomes null; an empty
        // text stays a quoted string.
        json += c.is_string ? json_string(c.text) : c.text.empty() ? std::string("null") : c.text;
    }
    json += '}';
    ++rows_;
}

// Without rows the opening bracket was never written, so the whole array is written here.
void export_writer::finish(std::string& json) const { json += rows_ == 0 ? "[]\n" : "\n]\n"; }

std::string export_csv(const std::vector<pair_row>& rows) {
    export_writer w(false);
    std::string csv = w.csv_header(), json;
    for (const pair_row& r : rows) w.add(r, csv, json);
    return csv;
}

std::string export_json(const std::vector<pair_row>& rows) {
    export_writer w(false);
    std::string csv, json;
    for (const pair_row& r : rows) w.add(r, csv, json);
    w.finish(json);
    return json;
}

std::filesystem::path make_output_dir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The second test catches a path that exists but is no directory.
    if (ec || !std::filesystem::is_directory(dir, ec)) fail_run(msg::cannot_create_dir, dir.c_str());
    return std::filesystem::path(dir);
}

void check_output(const output_set& outputs, const std::string& path) {
    if (const std::string* input = outputs.input_named_by(path)) fail_run(msg::output_is_input, path.c_str(), input->c_str());
}

void write_output(output_set& outputs, const std::string& path, std::string_view text) {
    check_output(outputs, path);
    if (!outputs.write(path, text)) fail_run(msg::cannot_write, path.c_str());
}

void commit_outputs(output_set& outputs) {
    if (!outputs.commit()) fail_run(msg::cannot_write, outputs.failed_path().c_str());
}

void write_pair_exports(const table_index& index, const std::filesystem::path& dir, message_sink& out,
                        output_set& outputs) {
    const std::string csv_path = (dir / k_csv_name).string(), json_path = (dir / k_json_name).string();
    // Both paths are checked before either is opened, so a clash with an input stops the run
    // before an export is begun.
    check_output(outputs, csv_path);
    check_output(outputs, json_path);
    atomic_file* csv_file = outputs.open(csv_path);
    if (csv_file == nullptr) fail_run(msg::cannot_write, csv_path.c_str());
    atomic_file* json_file = outputs.open(json_path);
    if (json_file == nullptr) fail_run(msg::cannot_write, json_path.c_str());
    atomic_file &csv = *csv_file, &json = *json_file;
    // The same condition decides whether for_each_row fills row.detail, so the figure columns
    // appear exactly when there are figures to show.
    export_writer writer(index.detail_path.has_value());
    std::string csv_text = writer.csv_header(), json_text;
    for_each_row(index, [&](const pair_row& row) {
        writer.add(row, csv_text, json_text);
        // Text is handed on once it passes 65536 bytes, which keeps memory bounded however long
        // the table is. The two buffers are emptied separately, as JSON grows faster by repeating
        // the names.
        if (csv_text.size() > (1u << 16)) {
            csv.write(csv_text);
            csv_text.clear();
        }
        if (json_text.size() > (1u << 16)) {
            json.write(json_text);
            json_text.clear();
        }
    });
    // Closes the array before the remainders are written; both buffers usually still hold rows at
    // this point.
    writer.finish(json_text);
    csv.write(csv_text);
    json.write(json_text);
    // Every output of the run appears now, or none does.
    commit_outputs(outputs);
    // Said after the commit, which throws on failure, so no export is announced that did not
    // appear.
    say(out, msg::wrote_export, csv_path.c_str());
    say(out, msg::wrote_export, json_path.c_str());
}

}  // namespace tarvel::tracks
