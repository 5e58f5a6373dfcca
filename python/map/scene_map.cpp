// Bindings of tarvel/map/: the scene map (GeoJSON) of the module's pairs or network, by
// the writer of Tarvel_plot --geojson and Tarvel_network --geojson, the footprints given
// by their texts (the catalogue arrays' footprint field) or by a footprint table.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "python/bindings.h"
#include "tarvel/map/scene_map.h"
#include "tarvel/run/report.h"
using namespace tarvel;

namespace py = pybind11;

namespace tarvel_python {

namespace {

// A dict: the map's text and the messages (a footprint that cannot be drawn). With
// `chosen` (per pair) the map of that network: components and chosen pairs.
py::dict map_geojson(const py::dict& columns, std::optional<std::vector<bool>> chosen,
                     const std::unordered_map<std::string, std::string>& footprints, const std::string& table_path) {
    const std::vector<tarvel::tracks::pair_row> rows = pair_rows_of(columns);
    if (chosen && chosen->size() != rows.size()) throw py::value_error("chosen differs in length");
    string_sink sink;
    std::string text, error;
    int status = 0;
    {
        py::gil_scoped_release unlocked;
        try {
            tarvel::map::footprint_source source =
                table_path.empty() ? tarvel::map::footprint_source::of_texts(footprints, "footprints")
                                   : tarvel::map::footprint_source::read(table_path);
            tarvel::map::geojson_writer writer;
            text = writer.begin();
            if (chosen) {
                for (const track_and_network& tn : networks_of(rows, *chosen))
                    text += writer.track(tarvel::map::track_map(tn.track, source, sink, &tn.net));
            } else {
                for (const tarvel::tracks::track_model& t : tarvel::tracks::build_tracks(rows))
                    text += writer.track(tarvel::map::track_map(t, source, sink));
            }
            text += writer.finish();
        } catch (const driver_error& e) {
            error = e.what();
            status = e.status();
        }
    }
    if (!error.empty()) throw failure(error, status, sink.text());
    py::dict d;
    d["text"] = text;
    d["messages"] = sink.text();
    return d;
}

}  // namespace

void add_binding_scene_map(py::module_& m) {
    m.def("map_geojson", &map_geojson, py::arg("columns"), py::arg("chosen"), py::arg("footprints"),
          py::arg("table_path"), "The scene map (GeoJSON) of pairs given column by column: a dict of text and messages.");
    m.def(
        "scene_geometry",
        [](const std::string& text, double lon, double lat) {
            std::string why;
            const std::optional<tarvel::map::footprint> f = tarvel::map::parse_footprint(text, why);
            return tarvel::map::scene_geometry(f ? &*f : nullptr, {lon, lat});
        },
        py::arg("footprint"), py::arg("lon"), py::arg("lat"),
        "The GeoJSON geometry of a scene: its footprint's polygons, else its centre.");
    m.def("footprint_problem", [](const std::string& text) -> std::optional<std::string> {
        std::string why;
        if (tarvel::map::parse_footprint(text, why)) return std::nullopt;
        return why;
    }, py::arg("text"), "Why a footprint's text cannot be drawn, or None.");
}

}  // namespace tarvel_python
