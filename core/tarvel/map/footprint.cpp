#include "tarvel/map/footprint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "tarvel/map/messages.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"

namespace tarvel::map {

namespace {

constexpr double k_antimeridian = 180;

// A longitude difference taken the short way round, -180 to 180.
double short_way(double d) {
    if (d > 180) return d - 360;
    if (d < -180) return d + 360;
    return d;
}

// A point of a ring on the unwrapped plane: `u` its longitude made continuous along the
// ring (it may pass 180), `lon` the record's longitude, `cut` a point where the ring was
// cut at the antimeridian.
struct vertex {
    double u = 0, lat = 0, lon = 0;
    bool cut = false;
};

// Twice the signed area on the unwrapped plane (counter-clockwise positive).
double twice_area(const std::vector<vertex>& v) {
    double a = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const vertex& p = v[i];
        const vertex& q = v[(i + 1) % v.size()];
        a += p.u * q.lat - q.u * p.lat;
    }
    return a;
}

// The ring's points with continuous longitudes from its first point; `turn` the
// longitude the ring gains going round once (0, or +-360 around a pole).
std::vector<vertex> unwrapped(const ring& points, double& turn) {
    std::vector<vertex> v;
    v.reserve(points.size());
    for (const lon_lat& p : points) {
        const double u = v.empty() ? p.lon : v.back().u + short_way(p.lon - v.back().lon);
        v.push_back({u, p.lat, p.lon, false});
    }
    turn = v.empty() ? 0 : v.back().u + short_way(v.front().lon - v.back().lon) - v.front().u;
    return v;
}

// The latitude rounded to `decimals` decimals, as a text of them reads back.
double rounded(double value, int decimals) {
    return std::strtod(format_text("%.*f", decimals, value).c_str(), nullptr);
}

// The longitude a point is drawn at when its unwrapped longitude is `u` (within -180..180):
// the record's own number, or its opposite for a point on the antimeridian seen from the
// other side.
double drawn_lon(const vertex& p, double u) {
    if (p.cut) return u;
    return std::fabs(u - p.lon) > 180 ? -p.lon : p.lon;
}

// The part of a counter-clockwise ring on one side of the antimeridian (u <= 180, or with
// `east_of` u >= 180), as Sutherland and Hodgman clip a polygon by a half-plane.
std::vector<vertex> clipped(const std::vector<vertex>& v, bool east_of, int decimals) {
    const auto inside = [east_of](const vertex& p) { return east_of ? p.u >= k_antimeridian : p.u <= k_antimeridian; };
    const auto crossing = [decimals](const vertex& a, const vertex& b) {
        const double t = (k_antimeridian - a.u) / (b.u - a.u);
        return vertex{k_antimeridian, rounded(a.lat + t * (b.lat - a.lat), decimals), k_antimeridian, true};
    };
    std::vector<vertex> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const vertex& a = v[i];
        const vertex& b = v[(i + 1) % v.size()];
        const bool in_a = inside(a), in_b = inside(b);
        if (in_a && in_b) {
            out.push_back(b);
        } else if (in_a) {
            out.push_back(crossing(a, b));
        } else if (in_b) {
            out.push_back(crossing(a, b));
            out.push_back(b);
        }
    }
    return out;
}

// The part drawn: each point at its longitude within -180..180 (the unwrapped one moved
// by `shift`), repeats dropped, closed; empty when it spans no area.
closed_ring drawn(const std::vector<vertex>& part, double shift) {
    closed_ring out;
    std::vector<vertex> kept;
    for (const vertex& p : part) {
        const double u = p.u + shift;
        const lon_lat q{drawn_lon(p, u), p.lat};
        if (!out.empty() && out.back() == q) continue;
        out.push_back(q);
        kept.push_back({u, p.lat, q.lon, false});
    }
    while (out.size() > 1 && out.back() == out.front()) {
        out.pop_back();
        kept.pop_back();
    }
    if (out.size() < 3 || twice_area(kept) <= 0) return {};
    out.push_back(out.front());
    return out;
}

// A counter-clockwise ring of unwrapped points as the map draws it: whole, or cut at
// the antimeridian.
void add_cut(std::vector<vertex> v, int decimals, std::vector<closed_ring>& out) {
    double lowest = v.front().u, highest = v.front().u;
    for (const vertex& p : v) {
        lowest = std::min(lowest, p.u);
        highest = std::max(highest, p.u);
    }
    // Moved by whole turns so that the westernmost point lies in -180..180.
    const double turns = std::floor((lowest + 180) / 360);
    if (turns != 0)
        for (vertex& p : v) p.u -= 360 * turns;
    highest -= 360 * turns;
    if (highest <= k_antimeridian) {
        if (closed_ring r = drawn(v, 0); !r.empty()) out.push_back(std::move(r));
        return;
    }
    if (closed_ring r = drawn(clipped(v, false, decimals), 0); !r.empty()) out.push_back(std::move(r));
    // The west part, moved a turn back: it starts at -180 where the east part ends at 180.
    if (closed_ring r = drawn(clipped(v, true, decimals), -360); !r.empty()) out.push_back(std::move(r));
}

double cross(const vertex& o, const vertex& a, const vertex& b) {
    return (a.u - o.u) * (b.lat - o.lat) - (a.lat - o.lat) * (b.u - o.u);
}

}  // namespace

ring without_repeats(const ring& points) {
    ring out;
    for (const lon_lat& p : points)
        if (out.empty() || !(out.back() == p)) out.push_back(p);
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    return out;
}

std::optional<std::string> footprint_problem(const footprint& f) {
    if (f.rings.empty()) return std::string(msg::no_ring);
    if (f.rings.size() > k_footprint_max_rings) return format_text(msg::too_many_rings, f.rings.size(), k_footprint_max_rings);
    std::size_t points = 0;
    for (const ring& r : f.rings) points += r.size();
    if (points > k_footprint_max_points) return format_text(msg::too_many_points, points, k_footprint_max_points);
    for (const ring& given : f.rings) {
        for (const lon_lat& p : given) {
            if (!std::isfinite(p.lon) || !std::isfinite(p.lat)) return std::string(msg::not_finite);
            if (p.lat < -90 || p.lat > 90) return format_text(msg::lat_out_of_range, p.lat);
            if (p.lon < -180 || p.lon > 180) return format_text(msg::lon_out_of_range, p.lon);
        }
        const ring r = without_repeats(given);
        if (r.size() < 3) return format_text(msg::few_points, r.size());
        double turn = 0;
        const std::vector<vertex> v = unwrapped(r, turn);
        if (std::fabs(turn) > 180) return std::string(msg::around_pole);
        if (twice_area(v) == 0) return std::string(msg::no_area);
    }
    return std::nullopt;
}

std::string shortest_number(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::fixed);
    if (ec != std::errc()) return format_text("%.17g", v);
    return std::string(buf, end);
}

std::string footprint_text(const footprint& f) {
    std::string out;
    for (const ring& given : f.rings) {
        if (!out.empty()) out += '|';
        bool first = true;
        for (const lon_lat& p : without_repeats(given)) {
            if (!first) out += ';';
            first = false;
            out += shortest_number(p.lon);
            out += ' ';
            out += shortest_number(p.lat);
        }
    }
    return out;
}

std::optional<footprint> parse_footprint(std::string_view text, std::string& why) {
    if (trim(text).empty()) {
        why = msg::empty;
        return std::nullopt;
    }
    footprint f;
    std::size_t points = 0;
    // A footprint holds no comma (it stands in a catalogue field).
    if (text.find(',') != std::string_view::npos) {
        why = msg::not_a_footprint;
        return std::nullopt;
    }
    std::size_t ring_start = 0;
    while (ring_start <= text.size()) {
        std::size_t ring_end = text.find('|', ring_start);
        if (ring_end == std::string_view::npos) ring_end = text.size();
        const std::string_view ring_text = text.substr(ring_start, ring_end - ring_start);
        if (f.rings.size() == k_footprint_max_rings) {
            why = format_text(msg::too_many_rings, f.rings.size() + 1, k_footprint_max_rings);
            return std::nullopt;
        }
        ring r;
        std::size_t point_start = 0;
        while (point_start <= ring_text.size()) {
            std::size_t point_end = ring_text.find(';', point_start);
            if (point_end == std::string_view::npos) point_end = ring_text.size();
            const std::string_view point = trim(ring_text.substr(point_start, point_end - point_start));
            const std::size_t blank = point.find_first_of(" \t");
            double lon = 0, lat = 0;
            if (blank == std::string_view::npos || !read_option_number(point.substr(0, blank), lon) ||
                !read_option_number(trim(point.substr(blank)), lat)) {
                why = format_text(msg::bad_point, static_cast<int>(std::min<std::size_t>(point.size(), 40)),
                                  point.data());
                return std::nullopt;
            }
            if (++points > k_footprint_max_points) {
                why = format_text(msg::too_many_points, points, k_footprint_max_points);
                return std::nullopt;
            }
            r.push_back({lon, lat});
            point_start = point_end + 1;
        }
        f.rings.push_back(std::move(r));
        ring_start = ring_end + 1;
    }
    if (auto problem = footprint_problem(f)) {
        why = std::move(*problem);
        return std::nullopt;
    }
    return f;
}

int decimals_of(const std::vector<lon_lat>& points) {
    int most = 0;
    for (const lon_lat& p : points)
        for (const double v : {p.lon, p.lat}) {
            const std::string s = shortest_number(v);
            const std::size_t dot = s.find('.');
            if (dot != std::string::npos) most = std::max(most, static_cast<int>(s.size() - dot - 1));
        }
    return std::min(most, 17);
}

std::vector<closed_ring> map_polygons(const footprint& f) {
    std::vector<lon_lat> all;
    for (const ring& r : f.rings) all.insert(all.end(), r.begin(), r.end());
    const int decimals = decimals_of(all);
    std::vector<closed_ring> out;
    for (const ring& given : f.rings) {
        const ring r = without_repeats(given);
        if (r.size() < 3) continue;
        double turn = 0;
        std::vector<vertex> v = unwrapped(r, turn);
        if (std::fabs(turn) > 180) continue;
        const double area = twice_area(v);
        if (area == 0) continue;
        if (area < 0) std::reverse(v.begin(), v.end());
        add_cut(std::move(v), decimals, out);
    }
    return out;
}

std::vector<closed_ring> outline_polygons(const std::vector<lon_lat>& points) {
    if (points.empty()) return {};
    const double centre = points.front().lon;
    std::vector<vertex> v;
    v.reserve(points.size());
    for (const lon_lat& p : points) v.push_back({centre + short_way(p.lon - centre), p.lat, p.lon, false});
    std::sort(v.begin(), v.end(), [](const vertex& a, const vertex& b) { return a.u < b.u || (a.u == b.u && a.lat < b.lat); });
    v.erase(std::unique(v.begin(), v.end(), [](const vertex& a, const vertex& b) { return a.u == b.u && a.lat == b.lat; }),
            v.end());
    if (v.size() < 3) return {};
    // Andrew's monotone chain: the lower hull, then the upper, counter-clockwise.
    std::vector<vertex> hull(2 * v.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], v[i]) <= 0) --k;
        hull[k++] = v[i];
    }
    for (std::size_t i = v.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], v[i]) <= 0) --k;
        hull[k++] = v[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3 || twice_area(hull) <= 0) return {};
    std::vector<closed_ring> out;
    add_cut(std::move(hull), decimals_of(points), out);
    return out;
}

}  // namespace tarvel::map
