/*
 * Runs a scene pair search, or just its scene selection, inside the calling process and returns
 * the results as text and numbers. A search turns the request into driver settings, selects the
 * targets with their scene files kept in memory, and lets an in-process engine answer each pair
 * from those files. The figures are then worked out by walking the finished table and the engine's
 * kept replies side by side, so both must be complete and in the same order. All messages go to
 * one sink, and a driver error or lack of memory becomes a search_failure that carries the
 * messages so far.
 */
#include "python/search.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <set>

#include "tarvel/time/civil_time.h"
#include "tarvel/figures/pair_figures.h"
#include "driver/pairs/engine_client.h"
#include "driver/pairs/pair_runs.h"
#include "driver/selection/selection.h"
#include "tarvel/io/sensor_table.h"
#include "driver/settings/params.h"
#include "driver/settings/term.h"
#include "driver/support/messages.h"
#include "driver/support/paths.h"
#include "driver/support/run_context.h"

namespace tarvel_python {

namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double k_m_per_km = 1000.0;

// The message of a mode without a sensor table entry; its pairs get no figures.
constexpr char k_no_sensor_entry[] =
    "WARNING : mode '%s' is not in the sensor table %s : its pairs have no figures\n";
constexpr char k_no_coherence_model[] =
    "WARNING : band '%s' of mode '%s' has no default coherence model : its pairs have no coherence\n";

// The engine, served in process: each request answered as the engine program
// answers it, from the scene files the selection kept in memory. The numbers of
// every reply are kept, one per row, in reply order.
class in_process_engine final : public engine_client {
public:
    // Keeps a reference to the table, so the table must outlive the engine.
    in_process_engine(const target_table& table, geometry g) : table_(table), geometry_(g) {}

    std::size_t window() const override { return 1; }
    // Only queues the request; the work is done in receive(), on the caller's thread. Each
    // receive() therefore needs a send() before it, and replies come in the order of the requests.
    void send(const engine_request& request) override { queued_.push_back(request); }

    engine_reply receive() override {
        const engine_request r = std::move(queued_.front());
        queued_.pop_front();
        const served_pair served = serve_pair(find(r.master_state), r.master_state, find(r.slave_state),
                                              r.slave_state, geometry_, true);
        engine_reply reply;
        reply.ok = served.ok;
        reply.text = served.text;
        // Only successful replies are kept. figures_of relies on this, as it matches entry i to
        // row i of the table.
        if (served.ok) results.push_back(served);
        return reply;
    }

    void finish() override {}

    std::vector<served_pair> results;

private:
    // Points into the table's own text without copying it, or is null for a path that was not
    // kept.
    const std::string* find(const std::string& path) const {
        const auto it = table_.scene_files.find(path);
        return it == table_.scene_files.end() ? nullptr : &it->second;
    }

    const target_table& table_;
    geometry geometry_;
    std::deque<engine_request> queued_;
};

// The fields of a result row, split at commas, blanks around them dropped.
std::vector<std::string> row_fields(const std::string& row) {
    // " a , b" gives "a" and "b". An empty row gives one empty field, and a comma at the end gives
    // an empty last field, so positions stay fixed when values are blank.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = row.find(',', start);
        std::string f = row.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t a = f.find_first_not_of(' ');
        const std::size_t b = f.find_last_not_of(" \n");
        fields.push_back(a == std::string::npos ? std::string() : f.substr(a, b - a + 1));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The day number of a result table time "DD/MM/YYYY_hh:mm:ss.fff".
long day_of(const std::string& time) {
    int d = 0, m = 0, y = 0;
    // Reading stops at the "_", so the time of day plays no part: "13/03/2021_23:10:00.000" gives
    // day 13, month 3, year 2021. A text that does not start with such a date gives 0.
    if (std::sscanf(time.c_str(), "%d/%d/%d", &d, &m, &y) != 3) return 0;
    return tarvel::days_from_civil(y, m, d);
}

// A number printed by the engine ("%f"): line `n` (from 0) of its text.
double printed_line(const std::string& text, int n) {
    std::size_t pos = 0;
    for (int i = 0; i < n && pos != std::string::npos; ++i) {
        pos = text.find('\n', pos);
        if (pos != std::string::npos) ++pos;
    }
    return pos == std::string::npos ? k_nan : std::strtod(text.c_str() + pos, nullptr);
}

// The figures of every row of `table` (the result table text), row i from reply i.
std::vector<search_figures> figures_of(const std::string& table, const std::vector<served_pair>& replies,
                                       const std::string& sensor_path, message_sink& out) {
    std::vector<search_figures> figures;
    // Returns before the sensor table is opened, so a search without pairs does not depend on that
    // file.
    if (replies.empty()) return figures;
    tarvel::sensor_table sensors;
    try {
        sensors = tarvel::sensor_table::read(sensor_path);
    } catch (const tarvel::sensor_table_error& e) {
        // Becomes a driver_error so that with_context can turn it into a search_failure with the
        // messages so far.
        throw driver_error(std::string("ERROR : ") + e.what() + "\n", 1);
    }
    std::set<std::string> warned;
    std::size_t pos = table.find('\n');  // after the header row
    figures.reserve(replies.size());
    for (const served_pair& reply : replies) {
        const std::size_t start = pos + 1;
        // Moves to the end of the current row, from which the next turn starts. Rows and replies
        // advance together, one each per turn.
        pos = table.find('\n', start);
        const std::vector<std::string> f = row_fields(table.substr(start, pos - start));
        search_figures s;
        // A difference of calendar days: field 4 on 13/03/2021 and field 5 on 01/03/2021 give 12,
        // whatever the hours. A row with too few fields throws in at().
        s.btemp_days = day_of(f.at(4)) - day_of(f.at(5));
        // The printed range is scaled by 1000, so 850.5 is stored as 850500.
        s.slant_range_m = printed_line(reply.text, 2) * k_m_per_km;
        s.look_deg = printed_line(reply.text, 3);
        s.incidence_deg = printed_line(reply.text, 4);
        // Set to NaN first, so each way out below that computes nothing leaves the figures marked
        // as absent.
        s.wavelength_m = s.range_bandwidth_hz = s.height_of_ambiguity_m = k_nan;
        s.critical_baseline_m = s.bperp_critical_ratio = s.coherence = k_nan;
        const std::string& mode = f.at(13);  // the master's observation mode
        const tarvel::sensor_entry* sensor = sensors.find(mode);
        if (sensor == nullptr) {
            // insert() reports true only for a mode not seen before, so a mode is warned about
            // once however many pairs it has.
            if (warned.insert(mode).second) say(out, k_no_sensor_entry, mode.c_str(), sensor_path.c_str());
        } else {
            s.wavelength_m = sensor->wavelength_m;
            s.range_bandwidth_hz = sensor->range_bandwidth_hz;
            const double bperp_m = std::strtod(f.at(7).c_str(), nullptr);
            const tarvel::pair_geometry g{static_cast<double>(s.btemp_days), bperp_m, s.slant_range_m,
                                          s.incidence_deg};
            const auto model = tarvel::default_coherence(sensor->band);
            // The prefix "band " keeps bands apart from modes in the shared set.
            if (!model && warned.insert("band " + sensor->band).second)
                say(out, k_no_coherence_model, sensor->band.c_str(), mode.c_str());
            try {
                // Without a model a default one stands in, so that the baseline figures can still
                // be computed. The coherence it yields is dropped below and NaN is stored.
                const tarvel::pair_figures p = tarvel::compute_figures(
                    g, {sensor->wavelength_m, sensor->range_bandwidth_hz}, model.value_or(tarvel::coherence_model{}));
                s.height_of_ambiguity_m = p.height_of_ambiguity_m.value_or(k_nan);
                s.critical_baseline_m = p.critical_baseline_m;
                s.bperp_critical_ratio = p.bperp_critical_ratio;
                s.coherence = model ? p.coherence : k_nan;
            } catch (const tarvel::figures_error&) {
                // A geometry out of the figures' domain: the pair keeps NaN figures.
            }
        }
        figures.push_back(s);
    }
    return figures;
}

int driver_class(search_class c) {
    switch (c) {
        case search_class::all: return CLASS_ALL;
        case search_class::m: return CLASS_M;
        // Leaves the switch for the shared return, which also covers a value outside the
        // enumeration. driver_direction works the same way.
        case search_class::automatic: break;
    }
    return CLASS_AUTO;
}

int driver_direction(search_direction d) {
    switch (d) {
        case search_direction::ascending: return AD_ASCENDING;
        case search_direction::descending: return AD_DESCENDING;
        case search_direction::both: break;
    }
    return AD_BOTH;
}

// Runs `body` with a run context over `sink`; a driver_error becomes a search_failure
// carrying the messages before it.
template <class F>
auto with_context(string_sink& sink, F&& body) {
    // The context writes to a sink owned by the caller, so the text outlives the context and can
    // go into the exception. Exceptions other than the two caught here pass through unchanged.
    run_context ctx(sink);
    try {
        return body(ctx);
    } catch (const driver_error& e) {
        throw search_failure(e.what(), e.status(), sink.text());
    } catch (const std::bad_alloc&) {
        throw search_failure(msg::malloc_error, 1, sink.text());
    }
}

}  // namespace

search_outcome run_search(const search_request& request) {
    string_sink sink;
    search_outcome outcome;
    with_context(sink, [&](run_context& ctx) {
        run_settings s;
        s.inventry_dir = request.directory;
        s.com_class = driver_class(request.cls);
        s.scene_id = request.scene_id;
        s.rsp = request.rsp;
        s.center_fram = request.center_fram;
        s.opr_mode = request.opr_mode;
        s.tbl_no = request.tbl_no;
        s.a_d = driver_direction(request.direction);
        s.termcont_st = request.termcont_st;
        s.termcont_ed = request.termcont_ed;
        s.termseasony = request.termseasony;
        s.termseasond = request.termseasond;

        // As a run with a run parameter file: the term of classes ALL and M.
        term_conditions term;
        // For the automatic class `term` keeps its defaults and no term is set up.
        if (s.com_class != CLASS_AUTO) {
            term = set_up_term(s, ctx.out);
            if (s.com_class == CLASS_ALL && !s.scene_id.empty())
                say(ctx.out, msg::scene_id_neglected, s.scene_id.c_str());
        }
        selection_request selection = selection_request_of(s, term);
        // Must be set before the selection runs: it is what makes the scene files available in the
        // table, where the engine looks them up.
        selection.in_memory = true;
        const target_table table = select_targets(selection, ctx);
        // Finding no target is a normal end and not a failure: the table and the figures stay
        // empty and the messages say why.
        if (table.targets.empty()) {
            say(ctx.out, msg::no_target);
            say(ctx.out, msg::finished);
            return 0;
        }
        in_process_engine engine(table, request.geo);
        run_pairs_in_memory(table, engine, request.mode_table, outcome.table, ctx);
        // Needs both the finished table text and the engine's replies, so it can only follow the
        // run of the pairs.
        outcome.figures = figures_of(outcome.table, engine.results, request.sensor_table, ctx.out);
        say(ctx.out, msg::finished);
        return 0;
    });
    // Reached only on success; after a failure the messages travel in the search_failure instead.
    outcome.messages = sink.text();
    return outcome;
}

// Uses the selection step alone, with just the directory set. `messages` is written on success
// only; a failure leaves it as it was.
std::vector<catalogue_scene> read_catalogue(const std::string& directory, std::string& messages) {
    string_sink sink;
    std::vector<catalogue_scene> scenes;
    with_context(sink, [&](run_context& ctx) {
        selection_request selection;
        selection.inventry_dir = directory;
        selection.com_class = CLASS_AUTO;
        selection.in_memory = true;
        const target_table table = select_targets(selection, ctx);
        scenes.reserve(table.targets.size());
        for (const target& t : table.targets) {
            // The texts are copied out because the table ends with this lambda. at() throws if a
            // target's summary or state text was not kept.
            scenes.push_back({t.id, table.scene_files.at(scene_file_path(t.id, SUMMARY_SUFFIX)),
                              table.scene_files.at(scene_file_path(t.id, STATE_SUFFIX))});
        }
        return 0;
    });
    messages = sink.text();
    return scenes;
}

}  // namespace tarvel_python
