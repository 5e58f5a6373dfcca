// Bindings of tarvel/io/: the tables' writers over the module's columns, so that what the
// module writes is what the programs write, byte for byte: a catalogue file of scenes as
// Tarvel_import writes one, the result table and detail table of pairs as Tarvel writes
// them; and a whole file written through the core's atomic writer.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "python/bindings.h"
#include "tarvel/io/catalogue.h"
#include "tarvel/io/detail_table.h"
#include "tarvel/io/result_table.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"
using namespace tarvel;

namespace py = pybind11;

namespace tarvel_python {

namespace {

template <class T>
std::vector<T> column(const py::dict& columns, const char* name, std::size_t n) {
    auto v = columns[name].cast<std::vector<T>>();
    if (v.size() != n) throw py::value_error(std::string(name) + " differs in length");
    return v;
}

// A catalogue file's text (the importer's columns) of scenes given column by column as
// IMPORT_FIELDS names them (CATALOGUE_FIELDS with polarization, platform, granule_ur and
// footprint given or empty). Numbers are written with the catalogue's decimals.
std::string catalogue_text(const py::dict& c) {
    const auto id = c["id"].cast<std::vector<std::string>>();
    const std::size_t n = id.size();
    const auto time = column<std::int64_t>(c, "time", n);
    const auto lat = column<double>(c, "lat", n), lon = column<double>(c, "lon", n);
    const auto state = column<std::vector<double>>(c, "state", n);
    const auto path = column<std::string>(c, "path", n), tbl = column<std::string>(c, "tbl", n),
               direction = column<std::string>(c, "direction", n), mode = column<std::string>(c, "mode", n),
               orbit = column<std::string>(c, "orbit", n), nadir = column<std::string>(c, "nadir", n),
               frame = column<std::string>(c, "frame", n), steering = column<std::string>(c, "steering", n),
               polarization = column<std::string>(c, "polarization", n),
               platform = column<std::string>(c, "platform", n), granule_ur = column<std::string>(c, "granule_ur", n),
               footprint = column<std::string>(c, "footprint", n);
    std::string text = tarvel::import_header();
    for (std::size_t i = 0; i < n; ++i) {
        const auto refuse = [&](const std::string& what) {
            throw py::value_error("scene " + std::to_string(i) + " (" + id[i] + "): " + what);
        };
        for (const std::string* t : {&id[i], &path[i], &tbl[i], &direction[i], &mode[i], &orbit[i], &nadir[i],
                                     &frame[i], &steering[i], &polarization[i], &platform[i], &granule_ur[i],
                                     &footprint[i]})
            if (t->find_first_of(",\n\r") != std::string::npos) refuse("'" + *t + "' cannot stand in a catalogue field");
        tarvel::import_row r;
        r.scene_id = id[i];
        r.path = path[i];
        r.frame = frame[i];
        r.direction = direction[i];
        r.mode = mode[i];
        if (!tarvel::read_field_integer(tbl[i], r.beam_table_number)) refuse("tbl '" + tbl[i] + "' is not a number");
        if (!tarvel::read_field_decimal(nadir[i], r.off_nadir_deg)) refuse("nadir '" + nadir[i] + "' is not a number");
        r.polarisation = polarization[i];
        const tarvel::obs_time t = tarvel::obs_time_of_ms(time[i]);
        r.date = tarvel::format_text("%04d-%02d-%02d", t.year, t.month, t.day);
        r.time = tarvel::format_text("%02d:%02d:%02d.%03d", t.hour, t.minute, t.second, t.millisecond);
        if (!std::isfinite(lat[i]) || !std::isfinite(lon[i])) refuse("lat or lon is not a finite number");
        r.lat_deg = lat[i];
        r.lon_deg = lon[i];
        r.orbit_status = search::orbit_status_text(orbit[i].empty() ? 'P' : orbit[i][0]);
        r.steering = steering[i];
        if (state[i].size() != 6) refuse("state is not six numbers");
        for (std::size_t k = 0; k < 3; ++k) {
            r.pos_km[k] = state[i][k];
            r.vel_kms[k] = state[i][k + 3];
        }
        r.platform = platform[i];
        r.granule_ur = granule_ur[i];
        r.footprint = footprint[i];
        text += tarvel::catalogue_row(r);
    }
    return text;
}

// The result table's text of pairs given as SEARCH_FIELDS names them.
std::string result_table_text(const py::dict& columns) {
    const std::vector<tarvel::tracks::pair_row> rows = pair_rows_of(columns);
    std::string text = tarvel::result_header_row();
    const auto time_text = [](const tarvel::obs_time& t) {
        tarvel::result_time r;
        r.year = tarvel::format_text("%04d", t.year);
        r.month = tarvel::format_text("%02d", t.month);
        r.day = tarvel::format_text("%02d", t.day);
        r.hours = tarvel::format_text("%02d", t.hour);
        r.minutes = tarvel::format_text("%02d", t.minute);
        r.seconds = tarvel::format_text("%02d", t.second);
        r.millis = tarvel::format_text("%03d", t.millisecond);
        return tarvel::result_time_text(r);
    };
    for (const tarvel::tracks::pair_row& r : rows)
        tarvel::append_result_row(text, r.no, r.bpara_m, r.bperp_m, tarvel::result_track_text(r.rsp, r.frame, r.direction),
                                  time_text(r.master_time), time_text(r.slave_time), tarvel::result_scene_text(r.master),
                                  tarvel::result_scene_text(r.slave));
    return text;
}

// The detail table's text of the same pairs; none when a pair has no figures.
std::optional<std::string> detail_table_text(const py::dict& columns) {
    const std::vector<tarvel::tracks::pair_row> rows = pair_rows_of(columns);
    std::string text = tarvel::detail_header();
    for (const tarvel::tracks::pair_row& r : rows) {
        if (!r.detail) return std::nullopt;
        text += tarvel::format_detail_row(*r.detail);
    }
    return text;
}

// Writes `data` into `path` whole or not at all (a hidden temporary file renamed).
void write_file(const std::string& path, const py::bytes& data) {
    const std::string text = data;
    bool ok = false;
    {
        py::gil_scoped_release unlocked;
        ok = tarvel::write_whole_file(path, text);
    }
    if (!ok) throw failure(tarvel::format_text("ERROR : cannot write file '%s'\n", path.c_str()), 1, "");
}

}  // namespace

void add_binding_tables(py::module_& m) {
    m.def("catalogue_text", &catalogue_text, py::arg("columns"),
          "A catalogue file's text of scenes given column by column (Tarvel_import's columns).");
    m.def("result_table_text", &result_table_text, py::arg("columns"),
          "The result table's text of pairs given column by column.");
    m.def("detail_table_text", &detail_table_text, py::arg("columns"),
          "The detail table's text of pairs given column by column; None when a pair has no figures.");
    m.def("write_file", &write_file, py::arg("path"), py::arg("data"), "Writes a whole file atomically.");
}

}  // namespace tarvel_python
