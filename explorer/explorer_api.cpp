// The page explorer's WebAssembly module: a C API over the core for the page's script.
// The page writes the result table (and its detail table) into the module's memory file
// system at k_result_path (k_detail_path); the tables are read with the programs'
// reader, each track modelled as Tarvel_plot models it, and the network chosen by the
// network's option reader (Tarvel_network's), selection and writers. The page takes
// the options' and reasons' names and the command line from here (tx_vocabulary,
// tx_command).
//
// The tables are read once, in one pass over their texts, for the page (the programs'
// readers of rows, the checks of the detail rows against the result rows); the
// programs' reading by track (table_index) is made for the first export, which writes
// with Tarvel_network's writer.
//
// Texts cross the boundary as bytes: a call returns a JSON text (or a file's bytes)
// kept until the next call, whose address is its return value and whose length
// tx_text_size() gives; figures per pair and per scene are arrays in the module's
// memory (tx_pair_figures, tx_reasons, tx_components). Every call returns
// {"error": "..."} instead of throwing ({"error": "...", "option": "--star"} when the
// conditions name what the whole table does not hold: table_check.h).
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/run/report.h"
#include "tarvel/network/network_files.h"
#include "tarvel/network/options.h"
#include "tarvel/network/pair_edits.h"
#include "tarvel/network/table_check.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"
#include "tarvel/text/input_file.h"
#include "tarvel/text/output_set.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/tracks/messages.h"
#include "tarvel/tracks/pair_export.h"
#include "tarvel/tracks/table_index.h"

namespace {

using tarvel::format_text;
using tarvel::json_string;
namespace tracks = tarvel::tracks;
namespace net = tarvel::network;

constexpr char k_result_path[] = "/tables/result.txt";
constexpr char k_detail_path[] = "/tables/detail.txt";
constexpr char k_out_dir[] = "/network";
// The largest file the export reads back.
constexpr std::size_t k_export_max_bytes = std::size_t{1} << 30;

// Figures of a pair, per pair in this order (NaN when the table has none).
enum pair_figure : std::size_t {
    f_master = 0, f_slave, f_days, f_bperp, f_no, f_rows, f_hoa, f_ratio, f_coherence, f_critical, f_count
};

struct loaded_track {
    tracks::track_key key;
    std::vector<tracks::pair_row*> rows;              // the track's rows, in table order
    std::vector<double> coherence;                    // as the detail table gives it
    std::optional<tarvel::coherence_model> modelled;  // the model the rows' coherence is from
    tracks::track_model model;                        // points into rows
    std::optional<std::string> modelled_for;          // the reference asked for ("" the rule)
};

struct explorer_state {
    bool detail = false;
    std::string table_name;            // the result table's file name, as the page names it
    std::string checked;               // the conditions the whole table's checks last took
    std::vector<tracks::pair_row> rows;               // the whole table, in table order
    std::optional<std::string> fixed_master;          // the master of every row, if one
    std::vector<std::unique_ptr<loaded_track>> tracks;
    std::optional<tracks::table_index> index;         // made for the first export
    std::string text;                  // the last call's answer
    std::vector<double> figures;       // pair figures of the last tx_track
    std::vector<std::uint32_t> reasons; // per pair of the last tx_choose (network::reason bits)
    std::vector<std::int32_t> component;
};

explorer_state& state() {
    static explorer_state s;
    return s;
}

const char* answer(std::string text) {
    state().text = std::move(text);
    return state().text.c_str();
}

const char* error_answer(const std::string& why) { return answer("{\"error\": " + json_string(why) + "}"); }

// A refusal of the conditions (by the option reader or the whole table's checks): the
// option it refuses, for the page to show it at that control.
struct refused : driver_error {
    refused(const std::string& message, std::string refused_option)
        : driver_error(message, 1), option(std::move(refused_option)) {}
    std::string option;
};

// Runs `body`, turning every fault into an error answer.
template <class F>
const char* guarded(F&& body) {
    try {
        return body();
    } catch (const refused& e) {
        return answer("{\"error\": " + json_string(e.what()) + ", \"option\": " + json_string(e.option) + "}");
    } catch (const driver_error& e) {
        return error_answer(e.what());
    } catch (const std::bad_alloc&) {
        return error_answer("ERROR : out of memory\n");
    } catch (const std::exception& e) {
        return error_answer(std::string("ERROR : ") + e.what() + "\n");
    }
}

std::string number(double v) { return std::isfinite(v) ? format_text("%.17g", v) : std::string("null"); }

std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> lines;
    std::string_view rest(text == nullptr ? "" : text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        lines.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// Tarvel_network's arguments, one per line, read by the network's option reader; the
// table's files are the module's.
net::network_options read_options(const char* args) {
    std::vector<std::string> list = lines_of(args);
    if (state().detail) {
        list.emplace_back("--detail");
        list.emplace_back(k_detail_path);
    }
    net::network_options opt;
    const net::options_reading r = net::read_network_options(list, opt);
    if (r.status != net::options_status::run)
        throw refused(r.problem.empty() ? "ERROR : not a set of conditions\n" : r.problem, r.option);
    return opt;
}

// The checks Tarvel_network makes of the conditions against the whole table (a design
// over a table without pairs, a star or a list entry that names nothing), over every row
// of the table, whichever track is shown: the program's refusal, the table named by its
// file name. The last conditions that passed are not checked again.
void check_whole_table(const net::conditions& c) {
    explorer_state& s = state();
    std::string key = c.design.any() ? "designed" : "";
    if (c.design.star) key += "\nstar " + *c.design.star;
    for (const net::choice_entry& e : c.choices.entries)
        key += "\n" + std::string(net::choice_option(e.list)) + " " + e.text;
    if (key == s.checked) return;
    net::table_check check(c);
    if (check.reads_rows())
        check.add(s.rows);
    else
        check.count_rows(s.rows.size());
    if (const std::optional<net::table_refusal> r = check.refusal(s.table_name)) throw refused(r->message, r->option);
    s.checked = key;
}

// Hand-made edits: "+" or "-", then the two scene ids, each on a line of its own.
net::pair_edits read_edits(const char* text) {
    const std::vector<std::string> lines = lines_of(text);
    net::pair_edits edits;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3)
        (lines[i] == "+" ? edits.added : edits.removed).insert(net::make_scene_pair(lines[i + 1], lines[i + 2]));
    return edits;
}

// The track's rows with their coherence from `model` (or the table's); true when it
// changed.
bool set_coherence(loaded_track& t, const std::optional<tarvel::coherence_model>& model) {
    const auto same = [](const tarvel::coherence_model& a, const tarvel::coherence_model& b) {
        return a.gamma0 == b.gamma0 && a.gamma_inf == b.gamma_inf && a.tau_days == b.tau_days;
    };
    if (model.has_value() == t.modelled.has_value() && (!model || same(*model, *t.modelled))) return false;
    t.modelled.reset();
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        tracks::pair_row& r = *t.rows[i];
        if (!r.detail) continue;
        r.detail->coherence = t.coherence[i];
        if (model) {
            try {
                net::remodel(r, *model);
            } catch (const tarvel::figures_error& e) {
                for (std::size_t j = 0; j <= i; ++j)
                    if (t.rows[j]->detail) t.rows[j]->detail->coherence = t.coherence[j];
                fail("ERROR : the coherence of pair %d of '%s' cannot be modelled: %s\n", r.no, k_detail_path,
                     e.what());
            }
        }
    }
    t.modelled = model;
    return true;
}

loaded_track& track_at(int track) {
    explorer_state& s = state();
    if (track < 0 || static_cast<std::size_t>(track) >= s.tracks.size()) fail("ERROR : no such track\n");
    return *s.tracks[static_cast<std::size_t>(track)];
}

// Models the track with the scene `reference` as its reference, or by the programs'
// rule (the master of a table of one master, else the earliest scene).
void model(loaded_track& t, const std::string* reference) {
    const std::string asked = reference != nullptr ? *reference : std::string();
    if (t.modelled_for == asked) return;
    t.modelled_for.reset();
    const explorer_state& s = state();
    std::vector<const tracks::pair_row*> rows(t.rows.begin(), t.rows.end());
    const std::string* fixed = reference != nullptr ? reference : s.fixed_master ? &*s.fixed_master : nullptr;
    t.model = tracks::build_track(t.key, rows, fixed);
    t.modelled_for = asked;
}

// The detail table's rows given to the result rows, checked as the programs check them:
// the header, then one matching row per result row and nothing after (blank lines aside).
void attach_details(const std::string& text, std::vector<tracks::pair_row>& rows) {
    std::string_view rest(text);
    std::size_t line_no = 0, next = 0;
    bool header = false;
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        ++line_no;
        if (tarvel::trim(line).empty()) continue;
        if (!header) {
            header = true;
            if (std::string why = tarvel::check_detail_header(line); !why.empty())
                fail(tracks::msg::not_a_detail_table, k_detail_path, line_no, why.c_str());
            continue;
        }
        if (next == rows.size()) fail(tracks::msg::detail_extra_row, k_detail_path, line_no, k_result_path);
        tarvel::detail_row d;
        if (std::string why = tarvel::parse_detail_row(line, d); !why.empty())
            fail(tracks::msg::not_a_detail_table, k_detail_path, line_no, why.c_str());
        if (std::string why = tarvel::detail_mismatch(d, rows[next]); !why.empty())
            fail(tracks::msg::detail_mismatch, k_detail_path, line_no, k_result_path, rows[next].line, why.c_str());
        rows[next++].detail = std::move(d);
    }
    if (next < rows.size()) fail(tracks::msg::detail_ends, k_detail_path, rows[next].line, k_result_path);
}

}  // namespace

extern "C" {

// The length of the last answer, in bytes.
std::size_t tx_text_size() { return state().text.size(); }

// What the page names as Tarvel_network does: the options that choose a network (name
// without "--", whether it takes a value, needs the detail table, is given once per
// value), and the reasons a pair is chosen (name, bit).
const char* tx_vocabulary() {
    return guarded([] {
        std::string json = "{\"options\": [";
        bool first = true;
        for (const net::option_spec& o : net::k_network_options) {
            if (!o.chooses) continue;
            json += format_text("%s{\"name\": %s, \"value\": %s, \"figures\": %s, \"repeated\": %s}",
                                first ? "" : ", ", json_string(o.name + 2).c_str(), o.valued ? "true" : "false",
                                o.needs_figures ? "true" : "false", o.repeated ? "true" : "false");
            first = false;
        }
        json += "], \"reasons\": [";
        first = true;
        for (const net::reason_name& r : net::k_reason_names) {
            json += format_text("%s{\"name\": %s, \"bit\": %u}", first ? "" : ", ", json_string(r.name).c_str(),
                                static_cast<unsigned>(r.bit));
            first = false;
        }
        return answer(json + "]}");
    });
}

// The Tarvel_network command of `args` (one per line) as a shell reads it:
// {"command": "..."}.
const char* tx_command(const char* args) {
    return guarded([&] { return answer("{\"command\": " + json_string(net::network_command(lines_of(args))) + "}"); });
}

// Reads the tables the page wrote (the detail table when `with_detail`) with the table
// readers in one pass over their texts, checks the detail rows against the result rows as
// the programs do, and models every track. `name` is the result table's file name (as
// the programs' refusals name the table). Answers the tracks: name, key, scenes, pairs
// and rows of each.
const char* tx_open(int with_detail, const char* name) {
    return guarded([&] {
        explorer_state& s = state();
        s.table_name = name == nullptr ? "" : name;
        s.checked = "\n";  // nothing checked yet
        s.index.reset();
        s.tracks.clear();
        s.rows.clear();
        s.detail = with_detail != 0;
        const auto read = [](const char* path) {
            std::string text;
            const tarvel::input_status status = tarvel::read_input_file(path, k_export_max_bytes, text);
            if (status != tarvel::input_status::ok)
                fail("ERROR : cannot read '%s' (%s)\n", path, tarvel::input_status_text(status));
            return text;
        };
        try {
            // The program's row reader, line by line, into the rows kept (one row a line at most).
            const std::string text = read(k_result_path);
            s.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
            tarvel::result_reader reader(k_result_path);
            std::string_view rest(text);
            while (!rest.empty()) {
                const std::size_t eol = rest.find('\n');
                if (!reader.next(rest.substr(0, eol), s.rows.emplace_back())) s.rows.pop_back();
                rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
            }
        } catch (const tarvel::result_table_error& e) {
            throw driver_error(e.what(), 1);
        }
        if (s.detail) attach_details(read(k_detail_path), s.rows);
        s.fixed_master.reset();
        bool one_master = !s.rows.empty();
        for (const tracks::pair_row& r : s.rows) one_master = one_master && r.master.id == s.rows.front().master.id;
        if (one_master) s.fixed_master = s.rows.front().master.id;

        std::map<tracks::track_key, std::vector<tracks::pair_row*>> by_track;
        for (tracks::pair_row& r : s.rows) by_track[tracks::key_of(r)].push_back(&r);
        std::string json = "{\"rows\": " + std::to_string(s.rows.size()) + ", \"figures\": " +
                           (s.detail ? "true" : "false") + ", \"tracks\": [";
        for (auto& [key, rows] : by_track) {
            auto t = std::make_unique<loaded_track>();
            t->key = key;
            t->rows = std::move(rows);
            t->coherence.reserve(t->rows.size());
            for (const tracks::pair_row* r : t->rows) t->coherence.push_back(r->detail ? r->detail->coherence : 0.0);
            model(*t, nullptr);
            const tracks::track_model& m = t->model;
            json += format_text("%s{\"name\": %s, \"rsp\": %d, \"direction\": %s, \"frame\": %d, \"scenes\": %zu, "
                                "\"pairs\": %zu, \"rows\": %zu}",
                                s.tracks.empty() ? "" : ", ", json_string(m.name).c_str(), m.key.rsp,
                                json_string(m.key.direction).c_str(), m.key.frame, m.scenes.size(), m.pairs.size(),
                                m.row_count);
            s.tracks.push_back(std::move(t));
        }
        return answer(json + "]}");
    });
}

// Models the track anew with the scene `reference` as its reference (empty: the
// programs' rule). Answers the scenes (id, date, day on the time axis, placed, Bperp
// to the reference) and fills the pair figures (tx_pair_figures).
const char* tx_track(int track, const char* reference) {
    return guarded([&] {
        explorer_state& s = state();
        loaded_track& t = track_at(track);
        const std::string ref = reference == nullptr ? "" : reference;
        bool known = false;
        for (const tracks::scene_node& n : t.model.scenes) known = known || n.id == ref;
        model(t, !ref.empty() && known ? &ref : nullptr);
        const tracks::track_model& m = t.model;
        std::string json = format_text("{\"name\": %s, \"reference\": %zu, \"unplaced\": %zu, \"scenes\": [",
                                       json_string(m.name).c_str(), m.reference, m.unplaced);
        for (std::size_t i = 0; i < m.scenes.size(); ++i) {
            const tracks::scene_node& n = m.scenes[i];
            json += format_text("%s{\"id\": %s, \"date\": \"%s\", \"day\": %s, \"placed\": %s, \"bperp\": %s}",
                                i ? ", " : "", json_string(n.id).c_str(), tarvel::iso_date(n.time).c_str(),
                                number(tarvel::days_since_epoch(n.time)).c_str(), n.placed ? "true" : "false",
                                number(n.bperp_m).c_str());
        }
        json += "]}";
        const double none = std::numeric_limits<double>::quiet_NaN();
        s.figures.assign(m.pairs.size() * f_count, none);
        for (std::size_t k = 0; k < m.pairs.size(); ++k) {
            const tracks::track_pair& p = m.pairs[k];
            const tracks::pair_row& first = *p.rows.front();
            double* f = &s.figures[k * f_count];
            f[f_master] = static_cast<double>(p.master);
            f[f_slave] = static_cast<double>(p.slave);
            f[f_days] = static_cast<double>(p.days);
            f[f_bperp] = first.bperp_m;
            f[f_no] = first.no;
            f[f_rows] = static_cast<double>(p.rows.size());
            if (first.detail && first.detail->sensor_figures) {
                const tarvel::detail_row& d = *first.detail;
                if (d.height_of_ambiguity_m) f[f_hoa] = *d.height_of_ambiguity_m;
                f[f_ratio] = d.bperp_critical_ratio;
                f[f_coherence] = d.coherence;
                f[f_critical] = d.critical_baseline_m;
            }
        }
        return answer(json);
    });
}

// The pair figures of the last tx_track: f_count numbers per pair.
const double* tx_pair_figures() { return state().figures.data(); }
std::size_t tx_pair_figure_count() { return f_count; }

// Chooses the network of a track for Tarvel_network's arguments `args` (one per line)
// and the hand-made `edits`. Answers the counts; the reasons per pair (tx_reasons) and
// the components per scene (tx_components) follow. The coherence of the pairs (in the
// figures, column f_coherence) is the modelled one when the arguments ask for a model.
const char* tx_choose(int track, const char* args, const char* edits) {
    return guarded([&] {
        explorer_state& s = state();
        loaded_track& t = track_at(track);
        const net::network_options opt = read_options(args);
        check_whole_table(opt.cond);
        const bool remodelled = set_coherence(t, opt.model);
        net::track_network chosen = net::select_network(t.model, opt.cond);
        net::apply_edits(t.model, read_edits(edits), chosen);
        s.reasons.assign(chosen.reasons.begin(), chosen.reasons.end());
        s.component.assign(chosen.component.begin(), chosen.component.end());
        if (remodelled && s.figures.size() == t.model.pairs.size() * f_count)
            for (std::size_t k = 0; k < t.model.pairs.size(); ++k) {
                const tracks::pair_row& first = *t.model.pairs[k].rows.front();
                if (first.detail && first.detail->sensor_figures)
                    s.figures[k * f_count + f_coherence] = first.detail->coherence;
            }
        return answer(format_text("{\"chosen\": %zu, \"pairs\": %zu, \"components\": %zu, \"components_before\": %zu, "
                                  "\"joined\": %zu, \"remodelled\": %s}",
                                  chosen.chosen, t.model.pairs.size(), chosen.components, chosen.components_before,
                                  chosen.joined, remodelled ? "true" : "false"));
    });
}

const std::uint32_t* tx_reasons() { return state().reasons.data(); }
const std::int32_t* tx_components() { return state().component.data(); }

// The network of the whole table as Tarvel_network writes it for `args` and `edits`:
// answers {"messages", "csv", "lists": {track: date list}}.
const char* tx_export(const char* args, const char* edits) {
    return guarded([&] {
        explorer_state& s = state();
        const net::network_options opt = read_options(args);
        check_whole_table(opt.cond);
        // The program's reading of the table, by track, for its writer.
        if (!s.index) {
            std::optional<std::string> detail;
            if (s.detail) detail = k_detail_path;
            s.index = tracks::index_table(k_result_path, detail);
        }
        net::network_request request{opt.cond, opt.model, read_edits(edits), {}};
        // The module's file system starts with a mask of 0777: files would be made
        // unreadable. The usual mask of a user.
        ::umask(022);
        std::error_code ec;
        std::filesystem::remove_all(k_out_dir, ec);
        const std::filesystem::path dir = tracks::make_output_dir(k_out_dir);
        std::vector<std::string> inputs = {k_result_path};
        if (s.index->detail_path) inputs.push_back(k_detail_path);
        tarvel::output_set outputs(std::move(inputs));
        string_sink messages;
        net::write_network(*s.index, request, dir, messages, nullptr, outputs);
        const auto read_back = [](const std::filesystem::path& path) {
            std::string text;
            if (tarvel::read_input_file(path.string(), k_export_max_bytes, text) != tarvel::input_status::ok)
                fail("ERROR : cannot read back '%s'\n", path.string().c_str());
            return text;
        };
        std::string json = "{\"messages\": " + json_string(messages.text()) +
                           ", \"csv\": " + json_string(read_back(dir / net::k_network_csv)) + ", \"lists\": {";
        for (std::size_t i = 0; i < s.tracks.size(); ++i) {
            const std::string& name = s.tracks[i]->model.name;
            json += (i ? ", " : "") + json_string(name) + ": " +
                    json_string(read_back(dir / (name + "_network.txt")));
        }
        return answer(json + "}}");
    });
}

}  // extern "C"
