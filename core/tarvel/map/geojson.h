// The scene map: the scenes and tracks of a result table (or of a network chosen over it)
// as RFC 7946 GeoJSON, which GIS programs (QGIS, GDAL) and GeoPandas open as they are. The
// one writer of it, under Tarvel_plot --geojson, Tarvel_network --geojson and the Python
// module:
//
//   {"type": "FeatureCollection", "features": [
//   {"type": "Feature", "geometry": <the track's outline>, "properties": {"kind": "track", ...}},
//   {"type": "Feature", "geometry": <a scene's footprint, else its centre>, "properties": {"kind": "scene", ...}},
//   ...
//   ]}
//
// Per track (in the table's track order) one feature of the track, then one of each of its
// scenes by time. Positions are longitude, latitude (WGS 84 degrees); polygons are the
// footprints' rings counter-clockwise, cut at the antimeridian into a MultiPolygon
// (tarvel/map/footprint.h); numbers carry no more digits than the tables and records
// that give them. Texts are JSON strings in UTF-8: a byte that is not part of a UTF-8
// character is written as the character of its code (\u00XX), and '<', '>', '&' as
// \u003c, \u003e, \u0026, so that no text is markup wherever the file is shown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/map/footprint.h"

namespace tarvel::map {

// One scene of a track.
struct map_scene {
    std::string id;
    std::string time;                 // ISO 8601, YYYY-MM-DDThh:mm:ss.fff
    lon_lat centre;                   // as the result table gives it
    std::optional<double> bperp_m;    // to the track's reference scene; none: not joined to it
    bool reference = false;
    std::size_t pairs = 0;            // pairs of the table that hold the scene
    std::optional<footprint> shape;   // a footprint footprint_problem accepts; none: drawn at the centre
    // A network's: the scene's component, and the chosen pairs that hold it.
    std::optional<std::size_t> component;
    std::size_t chosen = 0;
};

// One track: its key, counts and scenes (by time).
struct map_track {
    std::string name;                 // track_<path>_<direction>_<frame>
    int rsp = 0;
    std::string direction;
    int frame = 0;
    std::size_t pairs = 0;            // pairs of the table on the track
    std::optional<std::size_t> chosen;      // a network's: the pairs chosen
    std::optional<std::size_t> components;  // a network's: its components
    std::vector<map_scene> scenes;
};

// `text` as a JSON string of the map (above).
std::string geojson_string(std::string_view text);

// The geometry of a scene: its footprint's polygons (a Polygon, or a MultiPolygon when
// it has several or is cut at the antimeridian), else (`shape` null) its centre's Point.
std::string scene_geometry(const footprint* shape, const lon_lat& centre);

// The map written track by track: begin(), then track() for each, then finish().
class geojson_writer {
public:
    std::string begin() const;
    std::string track(const map_track& t);
    std::string finish() const;

private:
    std::size_t features_ = 0;
};

// The whole map of `tracks`.
std::string map_geojson(const std::vector<map_track>& tracks);

}  // namespace tarvel::map
