// The texts of footprints and of the scene map (GeoJSON): why a footprint cannot be
// drawn, as the importer's warnings and the programs' warnings say it.
#pragma once

namespace tarvel::map::msg {
inline constexpr char empty[] = "empty";
inline constexpr char no_ring[] = "no boundary";
inline constexpr char not_a_footprint[] = "not a footprint (it holds a comma)";
inline constexpr char bad_point[] = "'%.*s' is not a point 'LON LAT'";
inline constexpr char too_many_rings[] = "%zu rings, more than the %zu a footprint holds";
inline constexpr char too_many_points[] = "%zu points, more than the %zu a footprint holds";
inline constexpr char not_finite[] = "a coordinate is not a finite number";
inline constexpr char lat_out_of_range[] = "latitude %g is out of range -90 to 90";
inline constexpr char lon_out_of_range[] = "longitude %g is out of range -180 to 180";
inline constexpr char few_points[] = "a ring of %zu distinct points (3 at least)";
inline constexpr char no_area[] = "a ring whose points lie on one line";
inline constexpr char around_pole[] = "a ring around a pole";
}  // namespace tarvel::map::msg

namespace tarvel::map::msg {
// Reading a footprint table (tarvel/map/scene_map.h).
inline constexpr char cannot_read_table[] = "ERROR : cannot read footprint table '%s' (%s)\n";
inline constexpr char footprint_refused[] =
    "WARNING : footprint table '%s' line %zu : scene %s : %s : the scene is drawn at its centre\n";
}  // namespace tarvel::map::msg
