// The scene map of a track: its scenes with their footprints (from a footprint table)
// or centres (from the result table), their baselines to the track's reference scene
// and, for a network, their components, ready for the GeoJSON writer
// (tarvel/map/geojson.h). The plot and network programs and the Python module make
// their maps here.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tarvel/io/footprint_table.h"
#include "tarvel/map/footprint.h"
#include "tarvel/map/geojson.h"
#include "tarvel/network/selection.h"
#include "tarvel/run/report.h"
#include "tarvel/text/output_set.h"
#include "tarvel/tracks/table_index.h"
#include "tarvel/tracks/track_model.h"

namespace tarvel::map {

// The footprints of a footprint table by scene id (the first row of an id counts), each
// read when a scene first asks for it.
class footprint_source {
public:
    // No footprints: every scene is drawn at its centre.
    footprint_source() = default;
    // The rows of a footprint table read from `text`, named `name` in messages. Throws
    // driver_error with the table's message when it is not a footprint table.
    footprint_source(std::string_view text, std::string name);
    // The table at `path`. Throws driver_error when it cannot be read or is not one.
    static footprint_source read(const std::string& path);
    // Footprints given by their texts (the Python module's), by scene id.
    static footprint_source of_texts(const std::unordered_map<std::string, std::string>& texts, std::string name);

    // The drawable footprint of scene `id`; none when the table has none for it, or
    // one that cannot be drawn (said once, as a WARNING naming the table's line).
    const footprint* find(const std::string& id, message_sink& out);

private:
    struct entry {
        std::size_t line = 0;
        std::string text;
        bool read = false;
        std::optional<footprint> shape;
    };
    std::string name_;
    std::unordered_map<std::string, entry> entries_;
};

// The map of one track: its scenes by time, each with its centre (the result table's),
// footprint, baseline to the reference and pair count; with `net` (the network chosen
// on the track) the scenes' components and chosen pairs and the track's counts.
map_track track_map(const tracks::track_model& t, footprint_source& footprints, message_sink& out,
                    const network::track_network* net = nullptr);

}  // namespace tarvel::map

namespace tarvel::map {

// What a map holds, for the programs' message.
struct map_counts {
    std::size_t tracks = 0, scenes = 0, footprints = 0;
};

// The map of every track of the table `index` (each read, modelled and written on its
// own) into `path` as an output of `outputs` (not committed: it appears with the set).
// Throws driver_error when the table cannot be read back or the file not written.
map_counts write_scene_map(const tracks::table_index& index, footprint_source& footprints, const std::string& path,
                           message_sink& out, output_set& outputs);

}  // namespace tarvel::map
