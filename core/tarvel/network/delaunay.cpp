#include "tarvel/network/delaunay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace tarvel::network {

namespace {

using coord = std::int64_t;
using wide = __int128;  // a GCC and Clang extension: products of four 27-bit differences fit

struct grid_point {
    coord x = 0, y = 0;
    friend auto operator<=>(const grid_point&, const grid_point&) = default;
};

// Orientation of c against the directed line a->b: > 0 left (counter-clockwise), 0 on it.
// Differences are below 2^27, products below 2^54: exact in 64 bits.
int orient(const grid_point& a, const grid_point& b, const grid_point& c) {
    const coord d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return (d > 0) - (d < 0);
}

// > 0 when d lies strictly inside the circle through a, b, c (counter-clockwise).
// The lifted 3x3 determinant: terms of degree four in differences below 2^27 (below
// 2^108 each, six of them): exact in 128 bits.
int in_circle(const grid_point& a, const grid_point& b, const grid_point& c, const grid_point& d) {
    const wide adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
    const wide al = adx * adx + ady * ady, bl = bdx * bdx + bdy * bdy, cl = cdx * cdx + cdy * cdy;
    const wide det = adx * (bdy * cl - bl * cdy) - ady * (bdx * cl - bl * cdx) + al * (bdx * cdy - bdy * cdx);
    return (det > 0) - (det < 0);
}

constexpr std::size_t k_infinite = static_cast<std::size_t>(-1);

// A triangle of vertex indices, counter-clockwise; a ghost triangle (a, b, infinite)
// stands outside the hull edge a->b (the outside on its left).
using triangle = std::array<std::size_t, 3>;

class triangulation {
public:
    explicit triangulation(const std::vector<grid_point>& p) : p_(p) {}

    void start(std::size_t a, std::size_t b, std::size_t c) {
        if (orient(p_[a], p_[b], p_[c]) < 0) std::swap(b, c);
        tris_ = {{a, b, c}, {b, a, k_infinite}, {c, b, k_infinite}, {a, c, k_infinite}};
    }

    void insert(std::size_t v) {
        // Triangles whose circumdisk holds v (for a ghost: v outside its hull edge, or
        // on the edge between its ends); the cavity they leave is star-shaped from v.
        std::vector<triangle> kept, conflict;
        for (const triangle& t : tris_) (in_conflict(t, v) ? conflict : kept).push_back(t);
        std::set<std::pair<std::size_t, std::size_t>> edges;
        for (const triangle& t : conflict)
            for (std::size_t e = 0; e < 3; ++e) edges.emplace(t[e], t[(e + 1) % 3]);
        for (const auto& [a, b] : edges)
            if (!edges.contains({b, a})) kept.push_back({a, b, v});
        tris_ = std::move(kept);
    }

    const std::vector<triangle>& triangles() const { return tris_; }

private:
    bool in_conflict(const triangle& t, std::size_t v) const {
        const grid_point& q = p_[v];
        for (std::size_t e = 0; e < 3; ++e)
            if (t[e] == k_infinite) {
                const grid_point& a = p_[t[(e + 1) % 3]];
                const grid_point& b = p_[t[(e + 2) % 3]];
                const int o = orient(a, b, q);
                if (o != 0) return o > 0;
                // On the line of the hull edge: in conflict when strictly between its ends.
                return std::min(a, b) < q && q < std::max(a, b);
            }
        return in_circle(p_[t[0]], p_[t[1]], p_[t[2]], q) > 0;
    }

    const std::vector<grid_point>& p_;
    std::vector<triangle> tris_;
};

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> delaunay_edges(const std::vector<plane_point>& points) {
    const std::size_t n = points.size();
    if (n < 2) return {};
    // Each axis scaled by its range and rounded to the grid (a range of 0: all at 0).
    double x_lo = points[0].x, x_hi = x_lo, y_lo = points[0].y, y_hi = y_lo;
    for (const plane_point& q : points) {
        x_lo = std::min(x_lo, q.x);
        x_hi = std::max(x_hi, q.x);
        y_lo = std::min(y_lo, q.y);
        y_hi = std::max(y_hi, q.y);
    }
    const auto on_grid = [](double v, double lo, double hi) {
        return hi > lo ? static_cast<coord>(std::llround((v - lo) / (hi - lo) * k_delaunay_grid)) : coord{0};
    };
    std::vector<grid_point> grid(n);
    for (std::size_t i = 0; i < n; ++i)
        grid[i] = {on_grid(points[i].x, x_lo, x_hi), on_grid(points[i].y, y_lo, y_hi)};

    // Distinct grid points, each with the lowest index among the points on it.
    std::map<grid_point, std::size_t> first_at;
    for (std::size_t i = 0; i < n; ++i) first_at.emplace(grid[i], i);
    std::vector<std::size_t> order;  // vertices by x, then y
    for (const auto& [g, i] : first_at) order.push_back(i);

    std::set<std::pair<std::size_t, std::size_t>> edges;
    const auto add = [&edges](std::size_t a, std::size_t b) { edges.insert(std::minmax(a, b)); };
    // The first vertex off the line of the first two, if any.
    std::size_t third = 0;
    for (std::size_t k = 2; k < order.size() && third == 0; ++k)
        if (orient(grid[order[0]], grid[order[1]], grid[order[k]]) != 0) third = k;
    if (order.size() < 3 || third == 0) {
        // On one line: in x, then y order, each vertex joined to the next.
        for (std::size_t k = 0; k + 1 < order.size(); ++k) add(order[k], order[k + 1]);
    } else {
        triangulation tri(grid);
        tri.start(order[0], order[1], order[third]);
        for (std::size_t k = 2; k < order.size(); ++k)
            if (k != third) tri.insert(order[k]);
        for (const triangle& t : tri.triangles())
            if (t[0] != k_infinite && t[1] != k_infinite && t[2] != k_infinite)
                for (std::size_t e = 0; e < 3; ++e) add(t[e], t[(e + 1) % 3]);
    }
    // Points on a vertex's grid point: joined to it and given its edges.
    std::vector<std::pair<std::size_t, std::size_t>> vertex_edges(edges.begin(), edges.end());
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t v = first_at.at(grid[i]);
        if (v == i) continue;
        add(v, i);
        for (const auto& [a, b] : vertex_edges) {
            if (a == v) add(i, b);
            if (b == v) add(a, i);
        }
    }
    return {edges.begin(), edges.end()};
}

}  // namespace tarvel::network
