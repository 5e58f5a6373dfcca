#include "tarvel/tracks/track_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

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

// The unknown number of the reference scene, whose position is fixed at 0.
constexpr std::size_t k_fixed = static_cast<std::size_t>(-1);
// Tracks of at most this many placed scenes are solved as a dense system (at most
// 2 MB); larger ones by their pairs alone, in memory linear in the pairs.
constexpr std::size_t k_dense_scenes = 512;

// The rows of one pair of scenes as one equation: x_b - x_a observed `weight` times
// with the sum `sum` (a or b is k_fixed for the reference).
struct equation_edge {
    std::size_t a, b;
    double weight, sum;
};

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

// The dense normal equations of the edges, solved by Cholesky factorisation; `x` holds
// the right-hand side on entry.
bool solve_dense(const std::vector<double>& diagonal, const std::vector<equation_edge>& edges, std::vector<double>& x,
                 std::size_t count) {
    std::vector<double> normal(count * count, 0.0);
    for (std::size_t i = 0; i < count; ++i) normal[i * count + i] = diagonal[i];
    for (const equation_edge& e : edges)
        if (e.a != k_fixed && e.b != k_fixed) {
            normal[e.a * count + e.b] -= e.weight;
            normal[e.b * count + e.a] -= e.weight;
        }
    // The placed scenes form one connected set holding the fixed reference, so the
    // system is positive definite.
    return solve_spd(normal, x, count);
}

// The positions on a tree of pairs: from the reference outwards (in the order of the
// breadth-first search), each scene at its parent's position plus the mean of the rows
// between them.
std::vector<double> place_along_tree(const std::vector<std::size_t>& order,
                                     const std::vector<std::size_t>& unknown, const std::vector<equation_edge>& edges,
                                     std::size_t count) {
    std::vector<std::vector<std::size_t>> edges_of(count + 1);  // the reference last
    const auto slot = [count](std::size_t u) { return u == k_fixed ? count : u; };
    for (std::size_t k = 0; k < edges.size(); ++k) {
        edges_of[slot(edges[k].a)].push_back(k);
        edges_of[slot(edges[k].b)].push_back(k);
    }
    std::vector<double> x(count + 1, 0.0);
    std::vector<bool> done(count + 1, false);
    for (const std::size_t scene : order) {
        const std::size_t u = slot(unknown[scene]);
        done[u] = true;
        for (const std::size_t k : edges_of[u]) {
            const equation_edge& e = edges[k];
            const std::size_t a = slot(e.a), b = slot(e.b);
            const std::size_t other = a == u ? b : a;
            if (done[other]) continue;
            const double step = e.sum / e.weight;  // x_b - x_a
            x[other] = other == b ? x[u] + step : x[u] - step;
        }
    }
    x.pop_back();
    return x;
}

// The normal equations of the edges solved by conjugate gradients with the diagonal as
// preconditioner: each step costs one pass over the pairs. The Laplacian-like matrix of a
// connected track is positive definite, and the iteration stops once the residual is
// down to rounding.
std::vector<double> solve_sparse(const std::vector<double>& diagonal, const std::vector<equation_edge>& edges,
                                 const std::vector<double>& rhs) {
    const std::size_t count = rhs.size();
    const auto times = [&](const std::vector<double>& v, std::vector<double>& out) {
        for (std::size_t i = 0; i < count; ++i) out[i] = diagonal[i] * v[i];
        for (const equation_edge& e : edges)
            if (e.a != k_fixed && e.b != k_fixed) {
                out[e.a] -= e.weight * v[e.b];
                out[e.b] -= e.weight * v[e.a];
            }
    };
    const auto dot = [count](const std::vector<double>& u, const std::vector<double>& v) {
        double s = 0;
        for (std::size_t i = 0; i < count; ++i) s += u[i] * v[i];
        return s;
    };
    std::vector<double> x(count, 0.0), r = rhs, z(count), p(count), q(count);
    for (std::size_t i = 0; i < count; ++i) z[i] = r[i] / diagonal[i];
    p = z;
    double rz = dot(r, z);
    const double stop = dot(rhs, rhs) * 1e-28;  // a relative residual of 1e-14
    const std::size_t max_steps = 4 * count + 100;
    for (std::size_t step = 0; step < max_steps && dot(r, r) > stop; ++step) {
        times(p, q);
        const double pq = dot(p, q);
        if (!(pq > 0)) break;
        const double alpha = rz / pq;
        for (std::size_t i = 0; i < count; ++i) {
            x[i] += alpha * p[i];
            r[i] -= alpha * q[i];
        }
        for (std::size_t i = 0; i < count; ++i) z[i] = r[i] / diagonal[i];
        const double rz_next = dot(r, z);
        const double beta = rz_next / rz;
        rz = rz_next;
        for (std::size_t i = 0; i < count; ++i) p[i] = z[i] + beta * p[i];
    }
    return x;
}

// Marks the scenes joined to the reference and gives them their positions, from the
// rows of each pair.
void place_scenes(track_model& t, const std::vector<model_row>& rows, const pair_rows& of_pair) {
    const std::size_t n = t.scenes.size();
    // Each scene's neighbours, those of scene s at first[s] to first[s + 1] - 1.
    std::vector<std::size_t> first(n + 1, 0), neighbours(2 * t.pairs.size());
    for (const track_pair& p : t.pairs) {
        ++first[p.master + 1];
        ++first[p.slave + 1];
    }
    for (std::size_t s = 0; s < n; ++s) first[s + 1] += first[s];
    {
        std::vector<std::size_t> next(first.begin(), first.end() - 1);
        for (const track_pair& p : t.pairs) {
            neighbours[next[p.master]++] = p.slave;
            neighbours[next[p.slave]++] = p.master;
        }
    }
    // Breadth-first search from the reference.
    std::vector<std::size_t> queue = {t.reference};
    queue.reserve(n);
    t.scenes[t.reference].placed = true;
    for (std::size_t head = 0; head < queue.size(); ++head)
        for (std::size_t i = first[queue[head]]; i < first[queue[head] + 1]; ++i)
            if (const std::size_t next = neighbours[i]; !t.scenes[next].placed) {
                t.scenes[next].placed = true;
                queue.push_back(next);
            }

    // Unknowns: the placed scenes other than the reference, numbered in scene order.
    std::vector<std::size_t> unknown(n, k_fixed);
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (t.scenes[i].placed && i != t.reference) unknown[i] = count++;
    t.unplaced = n - queue.size();
    if (count == 0) return;

    // The observations x_slave - x_master = -Bperp, one per row, gathered per pair of
    // scenes: the normal equations' diagonal and right-hand side, and one weighted edge
    // per pair joining two unknowns.
    std::vector<double> diagonal(count, 0.0), rhs(count, 0.0);
    std::vector<equation_edge> edges;
    edges.reserve(t.pairs.size());
    for (std::size_t k = 0; k < t.pairs.size(); ++k) {
        const track_pair& p = t.pairs[k];
        if (!t.scenes[p.master].placed) continue;
        equation_edge e{unknown[p.master], unknown[p.slave], 0, 0};
        for (std::size_t i = of_pair.start[k]; i < of_pair.start[k + 1]; ++i) {
            const model_row& row = rows[of_pair.rows[i]];
            // Scene indices of this row: the first row's order, or the other one.
            const bool same_order = row.master == p.master;
            const std::size_t m = unknown[same_order ? p.master : p.slave];
            const std::size_t s = unknown[same_order ? p.slave : p.master];
            const double value = -row.bperp_m;
            if (s != k_fixed) {
                diagonal[s] += 1;
                rhs[s] += value;
            }
            if (m != k_fixed) {
                diagonal[m] += 1;
                rhs[m] -= value;
            }
            e.weight += 1;
            e.sum += same_order ? value : -value;  // x_b - x_a, summed over the rows
        }
        edges.push_back(e);
    }
    std::vector<double> x;
    if (count <= k_dense_scenes) {
        x = rhs;
        if (!solve_dense(diagonal, edges, x, count)) return;
    } else if (edges.size() == count) {
        // A tree (connected, one edge fewer than scenes): each scene sits at the mean of
        // its rows from the scene before it, exactly the least-squares answer.
        x = place_along_tree(queue, unknown, edges, count);
    } else {
        x = solve_sparse(diagonal, edges, rhs);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (unknown[i] != k_fixed) t.scenes[i].bperp_m = x[unknown[i]];
}

}  // namespace

track_model build_track(const track_key& key, std::vector<scene_node> scenes, std::vector<model_row> rows,
                        const std::string* reference, pair_rows* rows_of_pairs) {
    track_model t;
    t.key = key;
    t.name = track_name(key);
    t.row_count = rows.size();

    // Scenes by acquisition time, then id; the rows' scene indexes into that order.
    std::vector<std::size_t> order(scenes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&scenes](std::size_t a, std::size_t b) {
        const scene_node &x = scenes[a], &y = scenes[b];
        if (earlier(x.time, y.time)) return true;
        if (earlier(y.time, x.time)) return false;
        return x.id < y.id;
    });
    std::vector<std::size_t> position(scenes.size());
    t.scenes.reserve(scenes.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        position[order[i]] = i;
        scene_node& n = t.scenes.emplace_back(std::move(scenes[order[i]]));
        n.placed = false;
        n.bperp_m = 0;
    }
    for (model_row& r : rows) {
        r.master = position.at(r.master);
        r.slave = position.at(r.slave);
    }
    t.reference = 0;
    if (reference != nullptr) {
        const auto it = std::find_if(t.scenes.begin(), t.scenes.end(),
                                     [reference](const scene_node& n) { return n.id == *reference; });
        if (it == t.scenes.end()) throw std::out_of_range("the reference scene is not on the track");
        t.reference = static_cast<std::size_t>(it - t.scenes.begin());
    }

    // The pairs in order of their first row; each row's pair. Pairs are found by their
    // two scenes in a table of every pair of scenes when it is small (up to 2048
    // scenes: 16 MB), else by a hash.
    const std::size_t n = t.scenes.size();
    const bool dense = n <= 2048;
    std::vector<std::uint32_t> dense_index(dense ? n * n : 0, UINT32_MAX);
    std::unordered_map<std::uint64_t, std::size_t> pair_index;
    if (!dense) pair_index.reserve(rows.size());
    std::vector<std::size_t> pair_of(rows.size(), k_fixed);
    std::vector<std::size_t> count;
    // At most one pair a row: room made once.
    t.pairs.reserve(rows.size());
    count.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const model_row& r = rows[i];
        if (r.master == r.slave) continue;
        const auto [lo, hi] = std::minmax(r.master, r.slave);
        std::size_t k = t.pairs.size();
        bool added = false;
        if (dense) {
            std::uint32_t& slot = dense_index[lo * n + hi];
            added = slot == UINT32_MAX;
            if (added) slot = static_cast<std::uint32_t>(k);
            k = slot;
        } else {
            const auto it = pair_index.try_emplace(static_cast<std::uint64_t>(lo) << 32 | hi, k);
            added = it.second;
            k = it.first->second;
        }
        if (added) {
            track_pair p;
            p.master = r.master;
            p.slave = r.slave;
            p.days = std::labs(r.days);
            p.bperp_m = std::fabs(r.bperp_m);
            p.first_line = r.line;
            p.detail = r.detail;
            t.pairs.push_back(std::move(p));
            count.push_back(0);
        }
        pair_of[i] = k;
        ++count[k];
    }
    pair_rows of_pair;
    of_pair.start.assign(t.pairs.size() + 1, 0);
    for (std::size_t k = 0; k < t.pairs.size(); ++k) of_pair.start[k + 1] = of_pair.start[k] + count[k];
    of_pair.rows.resize(of_pair.start.back());
    std::vector<std::size_t> next(of_pair.start.begin(), of_pair.start.end() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (pair_of[i] != k_fixed) of_pair.rows[next[pair_of[i]]++] = i;
    place_scenes(t, rows, of_pair);
    if (rows_of_pairs != nullptr) *rows_of_pairs = std::move(of_pair);
    return t;
}

track_model build_track(const track_key& key, const std::vector<const pair_row*>& track_rows,
                        const std::string* fixed_master) {
    // Each scene once, with the time of its first row (a scene keeps its time on every
    // row: the table's reader checks it).
    std::vector<scene_node> scenes;
    std::unordered_map<std::string_view, std::size_t> index;
    const auto scene_of = [&](const std::string& id, const obs_time& time) {
        const auto [it, added] = index.try_emplace(id, scenes.size());
        if (added) scenes.push_back({id, time, false, 0.0});
        return it->second;
    };
    std::vector<model_row> rows;
    rows.reserve(track_rows.size());
    for (const pair_row* r : track_rows) {
        model_row m;
        m.master = scene_of(r->master.id, r->master_time);
        m.slave = scene_of(r->slave.id, r->slave_time);
        m.bperp_m = r->bperp_m;
        m.days = temporal_baseline_days(*r);
        m.line = r->line;
        m.detail = r->detail ? &*r->detail : nullptr;
        rows.push_back(m);
    }
    pair_rows of_pair;
    track_model t = build_track(key, std::move(scenes), std::move(rows), fixed_master, &of_pair);
    for (std::size_t k = 0; k < t.pairs.size(); ++k)
        for (std::size_t i = of_pair.start[k]; i < of_pair.start[k + 1]; ++i)
            t.pairs[k].rows.push_back(track_rows[of_pair.rows[i]]);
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

