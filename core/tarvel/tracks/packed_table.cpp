/*
 * Reads a result table, and optionally its detail table, from pieces of text into columns, with
 * scenes and tracks stored once and referred to by index. Pieces pass through feed(), which cuts
 * them into lines for result_line() or detail_line(). The result table must be finished with
 * end_result() before detail text is added, because both use the same carry and detail rows are
 * matched against the stored result rows. Afterwards row() rebuilds single rows and
 * model_packed_track() builds the model of one track.
 */
#include "tarvel/tracks/packed_table.h"

#include <utility>

#include "tarvel/run/report.h"
#include "tarvel/tracks/messages.h"

namespace tarvel::tracks {

namespace {

// The id alone is not enough to share a stored scene: a block that differs in any compared field
// gets an entry of its own, so row() gives back what each line said.
bool same_block(const packed_scene& s, const result_scene& b, const obs_time& time) {
    const result_scene& a = s.block;
    return s.time == time && a.id == b.id && a.lat_deg == b.lat_deg && a.lon_deg == b.lon_deg && a.orbit == b.orbit &&
           a.tblno == b.tblno && a.mode == b.mode && a.pol == b.pol && a.nadir_deg == b.nadir_deg &&
           a.scan == b.scan && a.rate == b.rate && a.yaw == b.yaw;
}

}  // namespace

void packed_table::row(std::size_t i, pair_row& r) const {
    const packed_scene& m = scenes[master[i]];
    const packed_scene& s = scenes[slave[i]];
    const track_key& key = tracks[track[i]];
    r.line = line[i];
    r.no = no[i];
    r.rsp = key.rsp;
    r.frame = key.frame;
    r.direction.assign(key.direction);
    r.master_time = m.time;
    r.slave_time = s.time;
    r.bpara_m = bpara_m[i];
    r.bperp_m = bperp_m[i];
    // Strings are assigned into the existing ones, so a caller that passes the same pair_row again
    // can reuse their storage.
    const auto copy = [](const result_scene& from, result_scene& to) {
        to.id.assign(from.id);
        to.lat_deg = from.lat_deg;
        to.lon_deg = from.lon_deg;
        to.orbit.assign(from.orbit);
        to.tblno = from.tblno;
        to.mode.assign(from.mode);
        to.pol.assign(from.pol);
        to.nadir_deg = from.nadir_deg;
        to.scan.assign(from.scan);
        to.rate.assign(from.rate);
        to.yaw.assign(from.yaw);
    };
    copy(m.block, r.master);
    copy(s.block, r.slave);
    if (!with_detail) {
        r.detail.reset();
        return;
    }
    if (!r.detail) r.detail.emplace();
    // The figures, with the row's ids (the detail row's, as the match checked).
    std::string master_id = std::move(r.detail->master_id), slave_id = std::move(r.detail->slave_id);
    *r.detail = detail[i];
    r.detail->master_id = std::move(master_id);
    r.detail->slave_id = std::move(slave_id);
    r.detail->master_id.assign(m.block.id);
    r.detail->slave_id.assign(s.block.id);
}

packed_reader::packed_reader(packed_table& table, std::string result_path, std::optional<std::string> detail_path)
    : table_(table), result_path_(result_path), reader_(std::move(result_path)) {
    // Any earlier content is dropped, because scene indices must start at 0 to agree with
    // next_same_, which grows alongside table_.scenes.
    table_ = packed_table{};
    table_.with_detail = detail_path.has_value();
    if (detail_path) match_.emplace(std::move(*detail_path), result_path_);
}

// Lines are cut at '\n'; a line longer than the readers take is given to them whole as
// soon as it is, for them to refuse.
namespace {
template <class F>
void feed(std::string& carry, std::string_view piece, F line) {
    if (!carry.empty()) {
        const std::size_t eol = piece.find('\n');
        // Without a line end, eol is npos and the whole piece is appended. Pieces "ab" and "c\nd"
        // give the line "abc" and leave "d" in the carry.
        carry.append(piece.substr(0, eol));
        if (eol == std::string_view::npos) {
            if (carry.size() > k_result_line_max) line(std::string_view(carry));
            return;
        }
        line(std::string_view(carry));
        carry.clear();
        piece.remove_prefix(eol + 1);
    }
    for (std::size_t eol; (eol = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(eol + 1))
        line(piece.substr(0, eol));
    carry.assign(piece);
    if (carry.size() > k_result_line_max) line(std::string_view(carry));
}
}  // namespace

void packed_reader::add_result(std::string_view piece) {
    feed(carry_, piece, [this](std::string_view l) {
        // The added 1 stands for the line end that feed() cut off; result_line() uses the total to
        // estimate the number of rows.
        bytes_read_ += l.size() + 1;
        result_line(l);
    });
}

void packed_reader::end_result() {
    // The last line may have no line end and would otherwise stay in the carry. Clearing the carry
    // then lets the detail text start afresh.
    if (!carry_.empty()) result_line(carry_);
    carry_.clear();
    if (table_.rows() > 0) {
        const std::string& first = table_.scenes[table_.master.front()].block.id;
        bool one = true;
        // Ids are compared, not scene indices, since one id can have several stored scenes. The
        // common id becomes the default reference in model_packed_track().
        for (const std::uint32_t m : table_.master) one = one && table_.scenes[m].block.id == first;
        if (one) table_.fixed_master = first;
    }
    if (match_) table_.detail.reserve(table_.rows());
}

void packed_reader::result_line(std::string_view line) {
    try {
        if (!reader_.next(line, row_)) return;
    } catch (const result_table_error& e) {
        throw driver_error(e.what(), 1);
    }
    // This holds once, just before row 1001 is stored. If 200000 bytes have been read of an
    // expected 2000000, room is made for about 10200 rows, which saves repeated regrowth of the
    // columns.
    if (table_.rows() == 1000 && expected_bytes_ > bytes_read_) {
        // The rows to come as many as the first ones' length says, and some more.
        const auto rows = static_cast<std::size_t>(static_cast<double>(expected_bytes_) / static_cast<double>(bytes_read_) * 1000 * 1.02);
        for (auto* v : {&table_.line, &table_.track, &table_.master, &table_.slave}) v->reserve(rows);
        table_.no.reserve(rows);
        table_.bpara_m.reserve(rows);
        table_.bperp_m.reserve(rows);
    }
    table_.line.push_back(static_cast<std::uint32_t>(row_.line));
    table_.no.push_back(row_.no);
    // The columns grow together, one entry per row, so the same index means the same row in all of
    // them. track_of() runs before this push and so still sees the previous row's track at the
    // back.
    table_.track.push_back(track_of(row_));
    table_.master.push_back(scene_of(row_.master, row_.master_time));
    table_.slave.push_back(scene_of(row_.slave, row_.slave_time));
    table_.bpara_m.push_back(row_.bpara_m);
    table_.bperp_m.push_back(row_.bperp_m);
}

std::uint32_t packed_reader::scene_of(const result_scene& block, const obs_time& time) {
    key_.assign(block.id);
    auto it = by_id_.find(key_);
    // by_id_ gives the first scene stored under an id, and next_same_ links to later ones with the
    // same id, ending at UINT32_MAX. If scene 0 and a differing scene 5 share an id, next_same_[0]
    // is 5 and next_same_[5] is the end mark.
    if (it != by_id_.end()) {
        std::uint32_t last = it->second;
        for (std::uint32_t s = it->second; s != UINT32_MAX; s = next_same_[s]) {
            if (same_block(table_.scenes[s], block, time)) return s;
            last = s;
        }
        next_same_[last] = static_cast<std::uint32_t>(table_.scenes.size());
    } else {
        by_id_.emplace(key_, static_cast<std::uint32_t>(table_.scenes.size()));
    }
    next_same_.push_back(UINT32_MAX);
    table_.scenes.push_back({block, time, day_number(time)});
    return static_cast<std::uint32_t>(table_.scenes.size() - 1);
}

std::uint32_t packed_reader::track_of(const result_row& row) {
    std::vector<track_key>& tracks = table_.tracks;
    // The previous row's track is tried first, so a run of rows from one track avoids the search
    // through the whole list.
    if (!table_.track.empty()) {
        const track_key& last = tracks[table_.track.back()];
        if (last.rsp == row.rsp && last.frame == row.frame && last.direction == row.direction)
            return table_.track.back();
    }
    for (std::size_t t = 0; t < tracks.size(); ++t)
        if (tracks[t].rsp == row.rsp && tracks[t].frame == row.frame && tracks[t].direction == row.direction)
            return static_cast<std::uint32_t>(t);
    tracks.push_back({row.rsp, row.direction, row.frame});
    return static_cast<std::uint32_t>(tracks.size() - 1);
}

const result_row* packed_reader::expected(std::size_t i) {
    if (i >= table_.rows()) return nullptr;
    // Reuses row_ and refreshes just the fields set here; the others still hold what the last
    // result line left. The pointer is good until the next call, which overwrites the same row.
    row_.line = table_.line[i];
    row_.no = table_.no[i];
    row_.master.id.assign(table_.scenes[table_.master[i]].block.id);
    row_.slave.id.assign(table_.scenes[table_.slave[i]].block.id);
    row_.bpara_m = table_.bpara_m[i];
    row_.bperp_m = table_.bperp_m[i];
    return &row_;
}

void packed_reader::add_detail(std::string_view piece) {
    feed(carry_, piece, [this](std::string_view l) { detail_line(l); });
}

void packed_reader::detail_line(std::string_view line) {
    // A blank line or the header returns here without advancing next_detail_, so the next line is
    // offered the same result row. match_ exists only when a detail path was given, which detail
    // text therefore requires.
    if (!match_->line(line, expected(next_detail_), detail_)) return;
    // The figures kept without the ids (the row's own); the reading row keeps its storage.
    std::string master_id = std::move(detail_.master_id), slave_id = std::move(detail_.slave_id);
    table_.detail.push_back(detail_);
    ++next_detail_;
    detail_.master_id = std::move(master_id);
    detail_.slave_id = std::move(slave_id);
}

void packed_reader::end_detail() {
    if (!carry_.empty()) detail_line(carry_);
    carry_.clear();
    // If detail rows ran out early, expected() still finds a result row and end() throws; with all
    // rows matched it passes null.
    match_->end(expected(next_detail_));
}

packed_track model_packed_track(const packed_table& table, std::vector<std::uint32_t> rows,
                                const std::string* reference) {
    packed_track out;
    out.rows = std::move(rows);
    // The track's scenes, each id once (with the time of its first block: the reader
    // checks that an id keeps its time).
    std::vector<scene_node> scenes;
    // The keys are views of the id strings inside table.scenes, which stay in place because the
    // table is not modified here.
    std::unordered_map<std::string_view, std::size_t> index;
    // Remembers the node of each table scene, with -1 for one not met yet, so an id is hashed once
    // per scene rather than once per row. Two table scenes with the same id still end up at one
    // node through index.
    std::vector<std::size_t> of_scene(table.scenes.size(), static_cast<std::size_t>(-1));
    const auto scene = [&](std::uint32_t s) {
        if (of_scene[s] != static_cast<std::size_t>(-1)) return of_scene[s];
        const packed_scene& p = table.scenes[s];
        const auto [it, added] = index.try_emplace(p.block.id, scenes.size());
        if (added) scenes.push_back({p.block.id, p.time, false, 0.0});
        return of_scene[s] = it->second;
    };
    std::vector<model_row> model_rows(out.rows.size());
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        const std::uint32_t r = out.rows[i];
        model_row& m = model_rows[i];
        m.master = scene(table.master[r]);
        m.slave = scene(table.slave[r]);
        m.bperp_m = table.bperp_m[r];
        // Master minus slave, so the span is positive when the master is the later scene.
        m.days = table.scenes[table.master[r]].day - table.scenes[table.slave[r]].day;
        m.line = table.line[r];
        // Points into the table's detail column instead of copying the figures, so the table must
        // outlive these rows.
        m.detail = table.with_detail ? &table.detail[r] : nullptr;
    }
    // The key comes from the first row alone: the caller must pass rows of a single track. An
    // empty list gets a default key.
    const track_key key = out.rows.empty() ? track_key{} : table.tracks[table.track[out.rows.front()]];
    // The caller's reference wins, then the master shared by the whole table; with neither,
    // build_track() receives null.
    const std::string* ref = reference != nullptr ? reference : table.fixed_master ? &*table.fixed_master : nullptr;
    out.model = build_track(key, std::move(scenes), std::move(model_rows), ref, &out.rows_of_pairs);
    return out;
}

}  // namespace tarvel::tracks
