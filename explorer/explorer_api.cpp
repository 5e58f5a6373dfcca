// The page explorer's WebAssembly module: a C API over the core for the page's script.
// The page gives the result table (and its detail table) in pieces as it unpacks them;
// the module reads them with the tables' own readers into compact rows
// (tracks/packed_table.h: numbers by column, each scene block and track once), models
// each track as Tarvel_plot models it, and chooses the network by the network's option
// reader (Tarvel_network's), its check of the whole table, its selection and hand edits;
// the export is made from the rows held with network.csv's and the date lists' own
// writers (network/network_files.h), never by reading text again. The page takes the
// options' and reasons' names and the command line from here (tx_vocabulary, tx_command).
//
// Texts cross the boundary as bytes: a call returns a JSON text kept until the next call,
// whose address is its return value and whose length tx_text_size() gives (a call that
// answers nothing on success returns 0); numbers per pair and per scene are arrays in
// the module's memory (tx_pair_master ..., tx_reasons, tx_components), the export's
// bytes one text (tx_bytes). Every call returns {"error": "..."} instead of throwing
// ({"error": "...", "option": "--star"} when it refuses a condition: the option).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/network/messages.h"
#include "tarvel/network/network_files.h"
#include "tarvel/network/options.h"
#include "tarvel/network/pair_edits.h"
#include "tarvel/network/table_check.h"
#include "tarvel/run/report.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/tracks/packed_table.h"

namespace {

using tarvel::driver_error;
using tarvel::fail_run;
using tarvel::format_text;
using tarvel::json_string;
namespace tracks = tarvel::tracks;
namespace net = tarvel::network;

// The tables' names in the readers' messages.
constexpr char k_result_path[] = "/tables/result.txt";
constexpr char k_detail_path[] = "/tables/detail.txt";

struct loaded_track {
    tracks::track_key key;
    std::vector<std::uint32_t> rows;              // the table's rows of the track, in table order
    std::size_t scenes = 0, pairs = 0;            // as the programs' rule models it
    std::optional<tracks::packed_track> model;    // the model shown
    std::string modelled_for;                     // its reference asked for ("": the programs' rule)
    std::optional<tarvel::coherence_model> coherence;  // the model its rows' coherence is from
};

struct explorer_state {
    std::string table_name;  // the result table's file name, as the page names it
    std::string checked;     // the conditions the whole table's checks last took
    tracks::packed_table table;
    std::optional<tracks::packed_reader> reader;
    std::vector<double> coherence_read;  // per row: the coherence the detail table gives
    std::vector<loaded_track> tracks;    // in key order
    std::string buffer;                  // the piece of a table the page writes
    std::string text;                    // the last call's answer
    std::string bytes;                   // the last export's bytes
    // Per pair of the last tx_track's model, and per pair and scene of the last tx_choose.
    std::vector<std::uint32_t> pair_master, pair_slave, pair_rows;
    std::vector<std::int32_t> pair_days;
    std::vector<double> pair_bperp;
    std::vector<std::uint32_t> reasons;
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
    if (state().table.with_detail) {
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
    check.add(s.table);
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
    explorer_state& s = state();
    const auto same = [](const tarvel::coherence_model& a, const tarvel::coherence_model& b) {
        return a.gamma0 == b.gamma0 && a.gamma_inf == b.gamma_inf && a.tau_days == b.tau_days;
    };
    if (model.has_value() == t.coherence.has_value() && (!model || same(*model, *t.coherence))) return false;
    if (!s.table.with_detail) {
        t.coherence = model;
        return false;
    }
    t.coherence.reset();
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        tarvel::detail_row& d = s.table.detail[t.rows[i]];
        d.coherence = s.coherence_read[t.rows[i]];
        if (!model) continue;
        try {
            net::remodel(d, *model);
        } catch (const tarvel::figures_error& e) {
            for (std::size_t j = 0; j <= i; ++j) s.table.detail[t.rows[j]].coherence = s.coherence_read[t.rows[j]];
            fail_run(net::msg::cannot_remodel, s.table.no[t.rows[i]], k_detail_path, e.what());
        }
    }
    t.coherence = model;
    return true;
}

loaded_track& track_at(int track) {
    explorer_state& s = state();
    if (track < 0 || static_cast<std::size_t>(track) >= s.tracks.size()) fail_run("ERROR : no such track\n");
    return s.tracks[static_cast<std::size_t>(track)];
}

// The track's model with the scene `reference` as its reference ("": the programs'
// rule, the fixed master or the earliest scene).
const tracks::packed_track& model(loaded_track& t, const std::string& reference) {
    if (!t.model || t.modelled_for != reference) {
        t.model.reset();
        t.model = tracks::model_packed_track(state().table, t.rows, reference.empty() ? nullptr : &reference);
        t.modelled_for = reference;
    }
    return *t.model;
}

// A call that answers nothing on success (0), or its error.
template <class F>
const char* quiet(F&& body) {
    const char* a = guarded([&] {
        body();
        return static_cast<const char*>(nullptr);
    });
    return a;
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

// Begins reading a table (with its detail table when `with_detail`) of `result_bytes`
// bytes; `name` is the result table's file name (as the programs' refusals name the table).
const char* tx_begin(int with_detail, const char* name, double result_bytes) {
    return quiet([&] {
        explorer_state& s = state();
        s.table_name = name == nullptr ? "" : name;
        s.checked = "\n";  // nothing checked yet
        s.tracks.clear();
        s.coherence_read.clear();
        s.reader.reset();
        s.reader.emplace(s.table, k_result_path,
                         with_detail != 0 ? std::optional<std::string>(k_detail_path) : std::nullopt);
        if (result_bytes > 0) s.reader->expect_result_bytes(static_cast<std::uint64_t>(result_bytes));
    });
}

// A buffer of `size` bytes for the page to write the next piece of a table into.
char* tx_buffer(std::size_t size) {
    std::string& b = state().buffer;
    if (b.size() < size) b.resize(size);
    return b.data();
}

// The next `size` bytes of the buffer are the next piece of the result table (`detail`
// 0) or of the detail table (1): read at once, line by line.
const char* tx_feed(int detail, std::size_t size) {
    return quiet([&] {
        explorer_state& s = state();
        if (!s.reader) fail_run("ERROR : no table is being read\n");
        const std::string_view piece(s.buffer.data(), std::min(size, s.buffer.size()));
        if (detail != 0)
            s.reader->add_detail(piece);
        else
            s.reader->add_result(piece);
    });
}

// The result table (`detail` 0) or the detail table (1) has ended.
const char* tx_end(int detail) {
    return quiet([&] {
        explorer_state& s = state();
        if (!s.reader) fail_run("ERROR : no table is being read\n");
        if (detail != 0)
            s.reader->end_detail();
        else
            s.reader->end_result();
    });
}

// After the tables are read: models every track (by the programs' rule) and answers the
// tracks: name, key, scenes, pairs and rows of each.
const char* tx_open() {
    return guarded([&] {
        explorer_state& s = state();
        s.reader.reset();
        const tracks::packed_table& table = s.table;
        if (table.with_detail) {
            s.coherence_read.resize(table.rows());
            for (std::size_t i = 0; i < table.rows(); ++i) s.coherence_read[i] = table.detail[i].coherence;
        }
        // The tracks in key order, each with its rows in table order.
        std::vector<std::uint32_t> order(table.tracks.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&table](std::uint32_t a, std::uint32_t b) { return table.tracks[a] < table.tracks[b]; });
        std::vector<std::uint32_t> place(order.size());
        s.tracks.resize(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            place[order[i]] = static_cast<std::uint32_t>(i);
            s.tracks[i].key = table.tracks[order[i]];
        }
        for (std::uint32_t r = 0; r < table.rows(); ++r) s.tracks[place[table.track[r]]].rows.push_back(r);

        std::string json = "{\"rows\": " + std::to_string(table.rows()) + ", \"figures\": " +
                           (table.with_detail ? "true" : "false") + ", \"tracks\": [";
        for (std::size_t i = 0; i < s.tracks.size(); ++i) {
            loaded_track& t = s.tracks[i];
            const tracks::track_model& m = model(t, "").model;
            t.scenes = m.scenes.size();
            t.pairs = m.pairs.size();
            json += format_text("%s{\"name\": %s, \"rsp\": %d, \"direction\": %s, \"frame\": %d, \"scenes\": %zu, "
                                "\"pairs\": %zu, \"rows\": %zu}",
                                i ? ", " : "", json_string(m.name).c_str(), m.key.rsp,
                                json_string(m.key.direction).c_str(), m.key.frame, m.scenes.size(), m.pairs.size(),
                                m.row_count);
            // One model at a time is kept: the one the page shows.
            if (i + 1 < s.tracks.size()) t.model.reset();
        }
        return answer(json + "]}");
    });
}

// Models the track anew with the scene `reference` as its reference (empty: the
// programs' rule). Answers the scenes (id, date, day on the time axis, placed, Bperp
// to the reference) and the median critical baseline of its pairs with figures
// ("critical", null without); fills the pairs' scenes, days and Bperp (tx_pair_master,
// tx_pair_slave, tx_pair_days, tx_pair_bperp).
const char* tx_track(int track, const char* reference) {
    return guarded([&] {
        explorer_state& s = state();
        loaded_track& t = track_at(track);
        for (loaded_track& other : s.tracks)
            if (&other != &t) other.model.reset();
        std::string ref = reference == nullptr ? "" : reference;
        if (!ref.empty()) {
            const tracks::track_model& m = model(t, t.modelled_for).model;
            if (std::none_of(m.scenes.begin(), m.scenes.end(), [&ref](const tracks::scene_node& n) { return n.id == ref; }))
                ref.clear();
        }
        const tracks::packed_track& p = model(t, ref);
        const tracks::track_model& m = p.model;
        std::string json = format_text("{\"name\": %s, \"reference\": %zu, \"unplaced\": %zu, \"scenes\": [",
                                       json_string(m.name).c_str(), m.reference, m.unplaced);
        for (std::size_t i = 0; i < m.scenes.size(); ++i) {
            const tracks::scene_node& n = m.scenes[i];
            json += format_text("%s{\"id\": %s, \"date\": \"%s\", \"day\": %s, \"placed\": %s, \"bperp\": %s}",
                                i ? ", " : "", json_string(n.id).c_str(), tarvel::iso_date(n.time).c_str(),
                                number(tarvel::days_since_epoch(n.time)).c_str(), n.placed ? "true" : "false",
                                number(n.bperp_m).c_str());
        }
        const std::size_t n = m.pairs.size();
        s.pair_master.resize(n);
        s.pair_slave.resize(n);
        s.pair_days.resize(n);
        s.pair_bperp.resize(n);
        s.pair_rows.resize(n);
        std::vector<double> critical;
        for (std::size_t k = 0; k < n; ++k) {
            const tracks::track_pair& pair = m.pairs[k];
            const std::uint32_t first = p.rows[p.rows_of_pairs.rows[p.rows_of_pairs.start[k]]];
            s.pair_master[k] = static_cast<std::uint32_t>(pair.master);
            s.pair_slave[k] = static_cast<std::uint32_t>(pair.slave);
            s.pair_days[k] = static_cast<std::int32_t>(pair.days);
            s.pair_bperp[k] = s.table.bperp_m[first];
            s.pair_rows[k] = first;
            if (pair.detail != nullptr && pair.detail->sensor_figures) critical.push_back(pair.detail->critical_baseline_m);
        }
        std::string median = "null";
        if (!critical.empty()) {
            const auto mid = critical.begin() + static_cast<std::ptrdiff_t>(critical.size() / 2);
            std::nth_element(critical.begin(), mid, critical.end());
            median = number(*mid);
        }
        return answer(json + "], \"critical\": " + median + "}");
    });
}

const std::uint32_t* tx_pair_master() { return state().pair_master.data(); }
const std::uint32_t* tx_pair_slave() { return state().pair_slave.data(); }
const std::int32_t* tx_pair_days() { return state().pair_days.data(); }
const double* tx_pair_bperp() { return state().pair_bperp.data(); }

// The figures of pair `k` of the last tx_track, from its first row: pair number, rows,
// height of ambiguity, Bperp over the critical baseline, coherence (modelled anew when
// the conditions ask for it), critical baseline; null where the row has none.
const char* tx_pair(int k) {
    return guarded([&] {
        explorer_state& s = state();
        if (k < 0 || static_cast<std::size_t>(k) >= s.pair_rows.size()) fail_run("ERROR : no such pair\n");
        const std::size_t kk = static_cast<std::size_t>(k);
        const std::uint32_t r = s.pair_rows[kk];
        std::string hoa = "null", ratio = "null", coherence = "null", critical = "null";
        if (s.table.with_detail && s.table.detail[r].sensor_figures) {
            const tarvel::detail_row& d = s.table.detail[r];
            if (d.height_of_ambiguity_m) hoa = number(*d.height_of_ambiguity_m);
            ratio = number(d.bperp_critical_ratio);
            coherence = number(d.coherence);
            critical = number(d.critical_baseline_m);
        }
        return answer(format_text("{\"no\": %d, \"hoa\": %s, \"ratio\": %s, \"coherence\": %s, \"critical\": %s}",
                                  s.table.no[r], hoa.c_str(), ratio.c_str(), coherence.c_str(), critical.c_str()));
    });
}

// Chooses the network of a track for Tarvel_network's arguments `args` (one per line)
// and the hand-made `edits`. Answers the counts; the reasons per pair (tx_reasons) and
// the components per scene (tx_components) follow.
const char* tx_choose(int track, const char* args, const char* edits) {
    return guarded([&] {
        explorer_state& s = state();
        loaded_track& t = track_at(track);
        const net::network_options opt = read_options(args);
        check_whole_table(opt.cond);
        const bool remodelled = set_coherence(t, opt.model);
        const tracks::track_model& m = model(t, t.modelled_for).model;
        net::track_network chosen = net::select_network(m, opt.cond);
        net::apply_edits(m, read_edits(edits), chosen);
        s.reasons.assign(chosen.reasons.begin(), chosen.reasons.end());
        s.component.assign(chosen.component.begin(), chosen.component.end());
        return answer(format_text("{\"chosen\": %zu, \"pairs\": %zu, \"components\": %zu, \"components_before\": %zu, "
                                  "\"joined\": %zu, \"remodelled\": %s}",
                                  chosen.chosen, m.pairs.size(), chosen.components, chosen.components_before,
                                  chosen.joined, remodelled ? "true" : "false"));
    });
}

const std::uint32_t* tx_reasons() { return state().reasons.data(); }
const std::int32_t* tx_components() { return state().component.data(); }

// The network of the whole table as Tarvel_network writes it for `args` and `edits`:
// network.csv and each track's <track>_network.txt, made from the rows held by their
// writers, into one text (tx_bytes). Answers where each is in it:
// {"csv": [offset, length], "lists": {track: [offset, length]}}.
const char* tx_export(const char* args, const char* edits) {
    return guarded([&] {
        explorer_state& s = state();
        const net::network_options opt = read_options(args);
        check_whole_table(opt.cond);
        const net::pair_edits hand = read_edits(edits);
        const tracks::packed_table& table = s.table;
        std::string& out = s.bytes;
        out.clear();
        out += net::network_csv_header(table.with_detail);
        std::vector<std::pair<std::string, std::string>> lists;
        tarvel::tracks::pair_row row;
        std::vector<tracks::export_cell> cells;
        tarvel::string_sink said;  // what Tarvel_network says of each track: not shown
        bool star_found = false;
        for (loaded_track& t : s.tracks) {
            set_coherence(t, opt.model);
            // The programs' model of the track (the one shown when it has their reference).
            std::optional<tracks::packed_track> own;
            if (!t.model || !t.modelled_for.empty())
                own = tracks::model_packed_track(table, t.rows, nullptr);
            const tracks::packed_track& p = own ? *own : *t.model;
            net::track_network chosen = net::choose_track(p.model, opt.cond, said);
            star_found = star_found || chosen.star_found;
            net::apply_edits(p.model, hand, chosen);
            std::vector<std::size_t> line_of(p.rows.size());
            for (std::size_t i = 0; i < p.rows.size(); ++i) line_of[i] = table.line[p.rows[i]];
            const std::vector<net::chosen_row> rows = net::chosen_rows(p.model, chosen, p.rows_of_pairs, line_of);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::size_t before = out.size();
                table.row(p.rows[rows[i].row], row);
                net::append_network_csv_row(out, row, table.with_detail, rows[i].reasons, rows[i].component, cells);
                // Room for the track's rows at once, each a quarter longer than its first (the
                // text never grows by doubling, which would hold both copies at once).
                if (i == 0) out.reserve(out.size() + (out.size() - before) * 5 / 4 * rows.size());
            }
            lists.emplace_back(p.model.name, net::network_date_list(p.model, chosen));
        }
        if (opt.cond.design.star && !star_found)
            fail_run(net::msg::unknown_reference, s.table_name.c_str(), opt.cond.design.star->c_str());
        std::string json = format_text("{\"csv\": [0, %zu], \"lists\": {", out.size());
        for (std::size_t i = 0; i < lists.size(); ++i) {
            json += format_text("%s%s: [%zu, %zu]", i ? ", " : "", json_string(lists[i].first).c_str(), out.size(),
                                lists[i].second.size());
            out += lists[i].second;
        }
        return answer(json + "}}");
    });
}

// The last export's bytes.
const char* tx_bytes() { return state().bytes.data(); }

}  // extern "C"
