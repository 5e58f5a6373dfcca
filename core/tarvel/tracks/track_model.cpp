#include "tarvel/tracks/track_model.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tarvel/text/format.h"

namespace tarvel::tracks {

track_key key_of(const pair_row& row) { return {row.rsp, row.direction, row.frame}; }

std::string track_name(const track_key& key) {
    std::string dir;
    for (const char c : key.direction) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum)
            dir.push_back(c);
        else
            dir += format_text("-%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    }
    return format_text("track_%d_%s_%d", key.rsp, dir.c_str(), key.frame);
}

long temporal_baseline_days(const result_row& row) {
    return day_number(row.master_time) - day_number(row.slave_time);
}

namespace {

// Solves the symmetric positive definite system a x = b in place by Cholesky
// factorisation (a = L L^T, L kept in the lower triangle); false when a is not
// positive definite.
bool solve_spd(std::vector<double>& a, std::vector<double>& b, std::size_t n) {
    auto at = [&a, n](std::size_t i, std::size_t j) -> double& { return a[i * n + j]; };
    for (std::size_t j = 0; j < n; ++j) {
        double d = at(j, j);
        for (std::size_t k = 0; k < j; ++k) d -= at(j, k) * at(j, k);
        if (!(d > 0)) return false;
        const double ljj = std::sqrt(d);
        at(j, j) = ljj;
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = at(i, j);
            for (std::size_t k = 0; k < j; ++k) s -= at(i, k) * at(j, k);
            at(i, j) = s / ljj;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {  // L y = b
        double s = b[i];
        for (std::size_t k = 0; k < i; ++k) s -= at(i, k) * b[k];
        b[i] = s / at(i, i);
    }
    for (std::size_t i = n; i-- > 0;) {  // L^T x = y
        double s = b[i];
        for (std::size_t k = i + 1; k < n; ++k) s -= at(k, i) * b[k];
        b[i] = s / at(i, i);
    }
    return true;
}

// Marks the scenes joined to the reference and gives them their positions.
void place_scenes(track_model& t) {
    const std::size_t n = t.scenes.size();
    std::vector<std::vector<std::size_t>> neighbours(n);
    for (const track_pair& p : t.pairs) {
        neighbours[p.master].push_back(p.slave);
        neighbours[p.slave].push_back(p.master);
    }
    // Breadth-first search from the reference.
    std::vector<std::size_t> queue = {t.reference};
    t.scenes[t.reference].placed = true;
    for (std::size_t head = 0; head < queue.size(); ++head)
        for (const std::size_t next : neighbours[queue[head]])
            if (!t.scenes[next].placed) {
                t.scenes[next].placed = true;
                queue.push_back(next);
            }

    // Unknowns: the placed scenes other than the reference, numbered in scene order.
    constexpr std::size_t k_fixed = static_cast<std::size_t>(-1);
    std::vector<std::size_t> unknown(n, k_fixed);
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (t.scenes[i].placed && i != t.reference) unknown[i] = count++;
    t.unplaced = n - queue.size();
    if (count == 0) return;

    // Normal equations of the observations x_slave - x_master = -Bperp, one per row.
    std::vector<double> normal(count * count, 0.0), rhs(count, 0.0);
    for (const track_pair& p : t.pairs) {
        if (!t.scenes[p.master].placed) continue;
        for (const pair_row* row : p.rows) {
            // Scene indices of this row: the first row's order, or the other one.
            const bool same_order = row->master.id == t.scenes[p.master].id;
            const std::size_t m = unknown[same_order ? p.master : p.slave];
            const std::size_t s = unknown[same_order ? p.slave : p.master];
            const double value = -row->bperp_m;
            if (s != k_fixed) {
                normal[s * count + s] += 1;
                rhs[s] += value;
            }
            if (m != k_fixed) {
                normal[m * count + m] += 1;
                rhs[m] -= value;
            }
            if (s != k_fixed && m != k_fixed) {
                normal[s * count + m] -= 1;
                normal[m * count + s] -= 1;
            }
        }
    }
    // The placed scenes form one connected set holding the fixed reference, so the
    // system is positive definite.
    if (!solve_spd(normal, rhs, count)) return;
    for (std::size_t i = 0; i < n; ++i)
        if (unknown[i] != k_fixed) t.scenes[i].bperp_m = rhs[unknown[i]];
}

}  // namespace

track_model build_track(const track_key& key, const std::vector<const pair_row*>& track_rows,
                        const std::string* fixed_master) {
    track_model t;
    t.key = key;
    t.name = track_name(key);
    t.row_count = track_rows.size();

    std::map<std::string, obs_time, std::less<>> times;
    for (const pair_row* r : track_rows) {
        times.emplace(r->master.id, r->master_time);
        times.emplace(r->slave.id, r->slave_time);
    }
    for (const auto& [id, time] : times) t.scenes.push_back({id, time, false, 0.0});
    std::stable_sort(t.scenes.begin(), t.scenes.end(), [](const scene_node& a, const scene_node& b) {
        return earlier(a.time, b.time);
    });
    std::map<std::string, std::size_t, std::less<>> index;
    for (std::size_t i = 0; i < t.scenes.size(); ++i) index[t.scenes[i].id] = i;

    t.reference = fixed_master != nullptr ? index.at(*fixed_master) : 0;

    std::map<std::pair<std::size_t, std::size_t>, std::size_t> pair_index;
    for (const pair_row* r : track_rows) {
        const std::size_t m = index.at(r->master.id), s = index.at(r->slave.id);
        if (m == s) continue;
        const auto [it, added] = pair_index.try_emplace(std::minmax(m, s), t.pairs.size());
        if (added) t.pairs.push_back({m, s, {}, std::labs(temporal_baseline_days(*r)), std::fabs(r->bperp_m)});
        t.pairs[it->second].rows.push_back(r);
    }
    place_scenes(t);
    return t;
}

std::vector<track_model> build_tracks(const std::vector<pair_row>& rows) {
    bool one_master = !rows.empty();
    for (const pair_row& r : rows) one_master = one_master && r.master.id == rows.front().master.id;

    std::map<track_key, std::vector<const pair_row*>> by_track;
    for (const pair_row& r : rows) by_track[key_of(r)].push_back(&r);

    std::vector<track_model> tracks;
    for (const auto& [key, track_rows] : by_track)
        tracks.push_back(build_track(key, track_rows, one_master ? &rows.front().master.id : nullptr));
    return tracks;
}

bool pair_shown(const track_pair& pair, const plot_limits& limits) {
    if (limits.max_days && static_cast<double>(pair.days) > *limits.max_days) return false;
    if (limits.max_bperp_m && pair.bperp_m > *limits.max_bperp_m) return false;
    return true;
}

}  // namespace tarvel::tracks

