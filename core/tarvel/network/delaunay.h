// The Delaunay triangulation of points in a plane whose two axes are each divided by
// their range over the points (as the time-series packages scale the time and
// perpendicular baseline axes before triangulating a network: MintPy's
// select_pairs_delaunay in src/mintpy/utils/network.py; see docs/Tarvel_network.md).
//
// Bowyer-Watson insertion with a vertex at infinity (no enclosing triangle), on
// coordinates rounded to a grid of 2^26 steps per axis range, where the orientation
// and in-circle predicates are evaluated exactly in 128-bit integers: the result is the
// exact Delaunay triangulation of the rounded points, whatever their degeneracies.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace tarvel::network {

struct plane_point {
    double x = 0, y = 0;
};

// Steps of the grid per axis range.
inline constexpr double k_delaunay_grid = 67108864.0;  // 2^26

// The edges of the triangulation of `points` (finite coordinates), each as indices
// (i, j) with i < j, sorted. Points at one grid point (after scaling and rounding) are
// one vertex: the first of them (lowest index) is triangulated, every other one gets
// an edge to it and the edges of it. When all distinct points lie on one line (or
// there are fewer than three), the edges join each point to the next along the line.
// Cocircular points make the triangulation not unique: which diagonal is taken is
// then a matter of insertion order (points by x, then y).
std::vector<std::pair<std::size_t, std::size_t>> delaunay_edges(const std::vector<plane_point>& points);

}  // namespace tarvel::network
