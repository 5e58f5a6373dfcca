// One UMM-G granule record of an ALOS-2 or Sentinel-1 scene read into the values of one
// scene catalogue row, or the reason why the record cannot make one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <simdjson.h>

#include "tarvel/geo/vec3.h"
#include "tarvel/map/footprint.h"

namespace tarvel::archive {

enum class mission { alos2, sentinel1 };

// The values of one catalogue row, as they come from the record (the beam table number
// is given later, from the mode table).
struct scene_values {
    mission from = mission::alos2;
    std::string scene_id;      // producer granule id, else GranuleUR
    std::string granule_ur;
    std::string platform;      // Platforms[0].ShortName
    std::string path;          // decimal, no leading zeros
    std::string frame;         // four digits at least
    std::string direction;     // "A" or "D"
    std::string mode;          // SM1 SM2 SM3 SPT WD1 WD2 (ALOS-2), IW EW SM WV (Sentinel-1)
    std::string polarisation;  // "HH", "HH+HV", "VV+VH", "QUAD", ...
    double off_nadir_deg = 0;  // rounded to 0.1 degree
    std::string date;          // "YYYY-MM-DD" of the scene centre
    std::string time;          // "hh:mm:ss.fff"
    double lat_deg = 0;
    double lon_deg = 0;
    tarvel::vec3 pos_km{};     // Earth-fixed state at the scene centre
    tarvel::vec3 vel_kms{};
    // The footprint: the boundaries of the record's GPolygons (SpatialExtent.
    // HorizontalSpatialDomain.Geometry); none when the record has none, or one that
    // cannot be drawn (then `footprint_problem` says why).
    std::optional<tarvel::map::footprint> footprint;
    std::string footprint_problem;
    std::size_t footprint_points = 0;  // points the record gives
};

// What reading one record gave: a name for messages and either values or a reason.
struct granule_outcome {
    std::string name;
    std::optional<scene_values> values;
    std::string reason;
};

// The granule records of a parsed document: a CMR search response (items[].umm), a
// single item ({"umm": ...}), a single record, or an array of items or records. None
// when the document has none of these forms (it is not UMM-G).
std::optional<std::vector<simdjson::dom::element>> granule_records(simdjson::dom::element root);

// Reads one record; `item_no` (from 1) names it when it has no GranuleUR.
granule_outcome read_granule(simdjson::dom::element record, std::size_t item_no);

}  // namespace tarvel::archive
