#include "tarvel/search/selection.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "tarvel/search/inventory.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"

namespace tarvel::search {

using namespace tarvel::catalogue;

namespace {

// Earliest date number written whole in eight digits (1000-01-01).
constexpr long k_min_date_number = 10000101;

constexpr char direction_ascending[] = "A";
constexpr char direction_descending[] = "D";

// Class M: the first row whose SCNID equals `scene_id` ignoring case and that
// carries the master's values.
std::optional<master_row> find_master(const std::vector<std::string>& files, const std::string& scene_id,
                                      const run_context& ctx) {
    inventory_reader rows(files);
    while (rows.next()) {
        ctx.check_stop();
        if (rows.line().empty()) continue;
        const auto id = rows.field(SCNID);
        if (!id || id->empty() || !equals_ignore_case(*id, scene_id)) continue;
        const auto pathno = rows.field(PATHNO);
        const auto cenflmno = rows.field(CENFLMNO);
        const auto opemd = rows.field(OPEMD);
        const auto tblno = rows.field(TBLNO);
        const auto obtdir = rows.field(OBTDIR);
        // A row too short to carry the master's values cannot be the master;
        // the scan reports it.
        if (!pathno || !cenflmno || !opemd || !tblno || !obtdir) continue;
        master_row m;
        m.id = std::string(*id);
        m.conditions = {std::string(*pathno), std::string(*cenflmno), std::string(*opemd), std::string(*tblno),
                        equals_ignore_case(*obtdir, direction_ascending) ? AD_ASCENDING : AD_DESCENDING};
        return m;
    }
    return std::nullopt;
}

// Each kind of row of the asked path and frame: how many, and their first and last dates.
struct held_rows {
    long rows = 0;
    long first_date = 0, last_date = 0;
};

std::string shown_date(long date) {
    return format_text("%04ld-%02ld-%02ld", date / 10000, date / 100 % 100, date % 100);
}

// The path and frame of a row as numbers, for their distance to the asked ones.
std::optional<std::pair<long, long>> path_and_frame(std::string_view path, std::string_view frame) {
    long p = 0, f = 0;
    if (!tarvel::read_field_integer(tarvel::trim(path), p) || !tarvel::read_field_integer(tarvel::trim(frame), f))
        return std::nullopt;
    return std::pair(p, f);
}

// Why a run of classes ALL and M found no target, as far as the catalogue tells: what
// it holds for the asked path and frame (each mode, beam table number and direction,
// with its rows and dates), or, when nothing, the paths and frames nearest to them. The
// rows are read again; only a run without targets pays for it.
void say_what_is_held(const std::vector<std::string>& files, const row_conditions& c, run_context& ctx) {
    constexpr std::size_t k_most_lines = 8;
    std::map<std::tuple<std::string, std::string, std::string>, held_rows> modes;
    std::map<std::pair<std::string, std::string>, long> others;  // path and frame texts: rows
    inventory_reader rows(files);
    while (rows.next()) {
        ctx.check_stop();
        if (rows.line().empty()) continue;
        const auto path = rows.field(PATHNO), frame = rows.field(CENFLMNO), mode = rows.field(OPEMD),
                   tbl = rows.field(TBLNO), dir = rows.field(OBTDIR), cdate = rows.field(SCN_CDATE);
        if (!path || !frame || !mode || !tbl || !dir || !cdate) continue;  // said by the scan
        const auto date = tarvel::catalogue_date_number(*cdate);
        if (!date || *date < k_min_date_number) continue;  // said by the scan
        if (!equals_ignore_case(*path, c.rsp) || !equals_ignore_case(*frame, c.center_fram)) {
            ++others[{std::string(*path), std::string(*frame)}];
            continue;
        }
        held_rows& h = modes[{std::string(*mode), std::string(*tbl), std::string(*dir)}];
        h.first_date = h.rows == 0 ? *date : std::min(h.first_date, *date);
        h.last_date = h.rows == 0 ? *date : std::max(h.last_date, *date);
        ++h.rows;
    }
    if (!modes.empty()) {
        std::size_t shown = 0;
        for (const auto& [key, h] : modes) {
            if (shown++ == k_most_lines) break;
            const auto& [mode, tbl, dir] = key;
            say(ctx.out, msg::holds_mode, c.rsp.c_str(), c.center_fram.c_str(), mode.c_str(), tbl.c_str(), dir.c_str(),
                h.rows, shown_date(h.first_date).c_str(), shown_date(h.last_date).c_str());
        }
        if (modes.size() > k_most_lines)
            say(ctx.out, msg::holds_more_modes, c.rsp.c_str(), c.center_fram.c_str(), modes.size() - k_most_lines);
        return;
    }
    say(ctx.out, msg::holds_no_frame, c.rsp.c_str(), c.center_fram.c_str());
    // The nearest paths, then frames; rows whose path or frame is no number are not near.
    const auto asked = path_and_frame(c.rsp, c.center_fram);
    if (!asked) return;
    std::vector<std::tuple<long, long, std::string, std::string, long>> near;
    for (const auto& [key, n] : others)
        if (const auto at = path_and_frame(key.first, key.second))
            near.emplace_back(std::labs(at->first - asked->first), std::labs(at->second - asked->second), key.first,
                              key.second, n);
    std::sort(near.begin(), near.end());
    constexpr std::size_t k_most_near = 5;
    for (std::size_t i = 0; i < std::min(near.size(), k_most_near); ++i) {
        const auto& [dp, df, path, frame, n] = near[i];
        say(ctx.out, msg::holds_near, path.c_str(), frame.c_str(), n);
    }
}

class scan {
public:
    scan(const selection_request& request, const row_conditions* conditions, scene_store& store, run_context& ctx,
         target_table& table)
        : request_(request), conditions_(conditions), store_(store), ctx_(ctx), table_(table),
          left_over_(store.left_over_scenes()) {}

    void run(const std::vector<std::string>& files) {
        inventory_reader rows(files);
        while (rows.next()) {
            ctx_.check_stop();
            if (rows.line().empty()) continue;  // a blank line carries no scene
            row(rows);
        }
    }

private:
    // The row's field of column `name`; none, after a warning, when the row is
    // too short to hold it.
    std::optional<std::string_view> field(inventory_reader& rows, const char* name) {
        const auto value = rows.field(name);
        if (!value) say(ctx_.out, msg::row_missing_field, rows.line_no(), rows.file().c_str(), name);
        return value;
    }

    bool meets_conditions(inventory_reader& rows) {
        const row_conditions& c = *conditions_;
        const struct {
            const char* column;
            const std::string& wanted;
        } texts[] = {{PATHNO, c.rsp}, {CENFLMNO, c.center_fram}, {OPEMD, c.opr_mode}, {TBLNO, c.tbl_no}};
        for (const auto& t : texts) {
            const auto value = field(rows, t.column);
            if (!value || !equals_ignore_case(*value, t.wanted)) return false;
        }
        if (c.a_d == AD_ASCENDING || c.a_d == AD_DESCENDING) {
            const auto obtdir = field(rows, OBTDIR);
            const char* wanted = c.a_d == AD_ASCENDING ? direction_ascending : direction_descending;
            if (!obtdir || !equals_ignore_case(*obtdir, wanted)) return false;
        }
        return true;
    }

    // Every value of the row that the two scene files carry; none after a warning.
    std::optional<scene_row> gather(inventory_reader& rows, std::string_view id, std::string_view cdate) {
        scene_row out;
        out.scnid = id;
        out.cdate = cdate;
        const struct {
            const char* column;
            std::string_view scene_row::*slot;
        } columns[] = {{SCN_CTIME, &scene_row::ctime},   {SCN_CLAT, &scene_row::clat},
                       {SCN_CLON, &scene_row::clon},     {PATHNO, &scene_row::pathno},
                       {TBLNO, &scene_row::tblno},       {OBTDIR, &scene_row::obtdir},
                       {OPEMD, &scene_row::opemd},       {ORBITSTAT, &scene_row::orbitstat},
                       {OFFNADIR, &scene_row::offnadir}, {CENFLMNO, &scene_row::cenflmno},
                       {STEERING, &scene_row::steering}, {SCN_POSX, &scene_row::pos_x},
                       {SCN_POSY, &scene_row::pos_y},      {SCN_POSZ, &scene_row::pos_z},
                       {SCN_SPDX, &scene_row::spd_x},     {SCN_SPDY, &scene_row::spd_y},
                       {SCN_SPDZ, &scene_row::spd_z}};
        for (const auto& c : columns) {
            const auto value = field(rows, c.column);
            if (!value) return std::nullopt;
            out.*c.slot = *value;
        }
        return out;
    }

    void row(inventory_reader& rows) {
        const int line_no = rows.line_no();
        const char* file = rows.file().c_str();

        if (conditions_ != nullptr && !meets_conditions(rows)) return;

        const auto cdate = field(rows, SCN_CDATE);
        if (!cdate) return;
        const auto date = tarvel::catalogue_date_number(*cdate);
        // Summary line 1 is read back as eight digits: years before 1000 would be
        // misread there.
        if (!date || *date < k_min_date_number) {
            say(ctx_.out, msg::row_bad_date, line_no, file, std::string(*cdate).c_str());
            return;
        }
        if (conditions_ != nullptr && request_.in_term && !request_.in_term(*date)) return;

        if (table_.targets.size() >= k_max_targets) fail_run(msg::too_many_targets, static_cast<int>(k_max_targets));

        const auto id = field(rows, SCNID);
        if (!id) return;
        if (id->empty()) {
            say(ctx_.out, msg::row_empty_id, line_no, file);
            return;
        }
        // A scene id names files inside the work directory.
        if (id->find(DELIMETER_CHAR[0]) != std::string_view::npos) {
            say(ctx_.out, msg::row_slash_in_id, line_no, file);
            return;
        }
        if (id->find('\0') != std::string_view::npos) {
            say(ctx_.out, msg::row_nul_in_id, line_no, file);
            return;
        }
        if (id->size() > k_scene_id_max) {
            say(ctx_.out, msg::row_long_id, line_no, file, k_scene_id_max);
            return;
        }
        const std::string summary_path = scene_file_path(*id, SUMMARY_SUFFIX);
        const std::string state_path = scene_file_path(*id, STATE_SUFFIX);
        // Left over from an earlier run: passed over, once with a warning; already a
        // target of this run (the same scene in a second row): passed over silently.
        if (left_over_.count(std::string(*id)) != 0) {
            if (warned_.insert(std::string(*id)).second)
                say(ctx_.out, msg::row_left_over, std::string(*id).c_str(), summary_path.c_str());
            return;
        }
        if (kept_.find(*id) != kept_.end()) return;

        const auto values = gather(rows, *id, *cdate);
        if (!values) return;
        const auto time = tarvel::parse_catalogue_clock(values->ctime);
        if (!time) {
            say(ctx_.out, msg::row_bad_time, line_no, file, std::string(values->ctime).c_str());
            return;
        }

        store_.keep({summary_path, state_path, *date, *time, *values}, ctx_);
        if (!request_.scene_id.empty() && equals_ignore_case(*id, master_name())) {
            table_.master_index = static_cast<int>(table_.targets.size());
        }
        table_.targets.push_back(make_target(std::string(*id), *date, *time, *values, store_.needs_states()));
        kept_.insert(table_.targets.size() - 1);
        if (const auto footprint = rows.field_if_any(tarvel::catalogue::FOOTPRINT))
            table_.targets.back().footprint = std::string(*footprint);
    }

    // The name the master index is found by: class M's master as its row
    // writes it, else the setting.
    const std::string& master_name() const {
        return table_.master_id.empty() ? request_.scene_id : table_.master_id;
    }

    const selection_request& request_;
    const row_conditions* conditions_;
    scene_store& store_;
    run_context& ctx_;
    target_table& table_;
    std::unordered_set<std::string> left_over_;  // scenes whose summary file is there before the scan
    std::unordered_set<std::string> warned_;     // of those, the ones reported
    // The targets kept, by their ids (positions in the table, looked up by id).
    struct id_hash {
        using is_transparent = void;
        const target_table* table;
        std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
        std::size_t operator()(std::size_t i) const { return (*this)(std::string_view(table->targets[i].id)); }
    };
    struct id_equal {
        using is_transparent = void;
        const target_table* table;
        std::string_view id(std::string_view s) const { return s; }
        std::string_view id(std::size_t i) const { return table->targets[i].id; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const { return id(a) == id(b); }
    };
    std::unordered_set<std::size_t, id_hash, id_equal> kept_{0, id_hash{&table_}, id_equal{&table_}};
};

}  // namespace

selection_request selection_request_of(const run_settings& s, const term_conditions& term) {
    selection_request request;
    request.inventry_dir = s.inventry_dir;
    request.com_class = s.com_class;
    request.scene_id = s.scene_id;
    request.conditions = conditions_of(s);
    request.in_term = [term](long date) { return term_matches(term, date); };
    return request;
}

target_table select_targets(const selection_request& request, scene_store& store, run_context& ctx) {
    const std::vector<std::string> files = store.list_inventory(request.inventry_dir, ctx);
    say(ctx.out, msg::file_count, static_cast<int>(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) say(ctx.out, msg::file_entry, static_cast<int>(i + 1), files[i].c_str());

    target_table table;
    table.com_class = request.com_class;
    row_conditions conditions = request.conditions;
    switch (request.com_class) {
        case CLASS_M: {
            say(ctx.out, msg::class_m);
            std::optional<master_row> master = find_master(files, request.scene_id, ctx);
            if (!master) fail_run(msg::master_not_found, request.scene_id.c_str());
            table.master_id = std::move(master->id);
            conditions = std::move(master->conditions);
            ctx.out.write(settings_report(conditions) + request.options_report);
            break;
        }
        case CLASS_AUTO:
            say(ctx.out, msg::class_auto);
            break;
        default:
            say(ctx.out, msg::class_all);
            ctx.out.write(settings_report(conditions) + request.options_report);
            break;
    }

    try {
        scan(request, request.com_class == CLASS_AUTO ? nullptr : &conditions, store, ctx, table).run(files);
    } catch (const run_interrupted&) {
        store.remove_scenes(table);  // the inventory list file is the caller's
        throw;
    }
    if (table.targets.empty() && request.com_class != CLASS_AUTO) say_what_is_held(files, conditions, ctx);
    return table;
}

}  // namespace tarvel::search
