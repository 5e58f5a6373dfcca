// A scene's footprint on the ground: the boundary rings that archive records give for
// a scene (the GPolygons of a UMM-G record's spatial extent), as longitude and latitude
// in degrees, and the one text form in which catalogues and footprint tables carry it:
//
//   lon lat;lon lat;lon lat[|lon lat;...]
//
// points separated by ';', the two numbers of a point by one blank, rings by '|', each
// ring closed from its last point back to its first (the closing point is not
// repeated). The text holds no comma, quote or line end, so it stands in a catalogue
// field unquoted, and its numbers are written with the fewest digits that read back as
// the record's numbers (no more digits than the record gives).
//
// On a map (RFC 7946 GeoJSON) a ring is drawn counter-clockwise, cut in two where it
// crosses the antimeridian, each part within -180..180 degrees of longitude.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::map {

struct lon_lat {
    double lon = 0;  // degrees east, -180 to 180
    double lat = 0;  // degrees north, -90 to 90

    friend bool operator==(const lon_lat&, const lon_lat&) = default;
};

// A ring without its closing point.
using ring = std::vector<lon_lat>;

struct footprint {
    std::vector<ring> rings;
};

// The most points a footprint holds (all its rings), and the most rings.
inline constexpr std::size_t k_footprint_max_points = 10000;
inline constexpr std::size_t k_footprint_max_rings = 64;

// The ring as drawn: the record's points without repeats (a point equal to the one
// before it, and a closing point equal to the first, are dropped).
ring without_repeats(const ring& points);

// Null when `f` is a footprint a map can draw, otherwise why not: no ring, a ring of
// fewer than three points (after without_repeats), a coordinate that is not finite or
// out of range (latitude -90 to 90, longitude -180 to 180), more points or rings than
// the limits, a ring whose points lie on one line (no area), a ring around a pole.
std::optional<std::string> footprint_problem(const footprint& f);

// The footprint's text (above), each ring without_repeats. Numbers in the shortest form
// that reads back as the same double.
std::string footprint_text(const footprint& f);

// Reads a footprint's text; none, with `why` saying what is wrong, when it is not of the
// form above or footprint_problem refuses it. An empty text is no footprint ("empty").
std::optional<footprint> parse_footprint(std::string_view text, std::string& why);

// A number in the shortest form that reads back as `v` ("-109.418", "24.5", "180").
std::string shortest_number(double v);

// ---- On the map ----

// A closed ring (first point repeated at the end), counter-clockwise.
using closed_ring = std::vector<lon_lat>;

// The polygons a map draws for `f` (a footprint footprint_problem accepts): each ring
// counter-clockwise and, where it crosses the antimeridian, cut at longitude 180 into a
// part east of it (ending at 180) and a part west of it (starting at -180), as RFC 7946
// (section 3.1.9) asks. The points where a ring is cut are rounded to the most decimals
// that the footprint's own numbers have.
std::vector<closed_ring> map_polygons(const footprint& f);

// The outline of a set of points (a track's footprints and centres): their convex hull
// on the map, taken around the first point's longitude, cut at the antimeridian as
// map_polygons cuts a ring. Empty when the points span no area (fewer than three
// distinct points, or all on one line): the caller draws the points.
std::vector<closed_ring> outline_polygons(const std::vector<lon_lat>& points);

// The most decimals of the shortest forms of the numbers (at most 17).
int decimals_of(const std::vector<lon_lat>& points);

}  // namespace tarvel::map
