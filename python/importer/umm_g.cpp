// Bindings of the core's import of archive records (tarvel/archive/record_import.h):
// UMM-G files read as Tarvel_import reads them, the rows handed over as columns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <string_view>
#include <vector>

#include "python/bindings.h"
#include "tarvel/archive/record_import.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/text/format.h"

namespace py = pybind11;

namespace tarvel_python {

namespace {

// The table's name in messages when there is no table file.
constexpr char k_no_table_name[] = "mode table";

// A dict with the messages, the grown mode table's text and the rows' columns: the
// catalogue's texts, lat and lon, the states (n by 6: km and km/s) and the orbit's
// result-table code. Raises TarvelError with the importer's message.
py::dict import_umm_g(const std::vector<std::string>& paths, const std::string& table_path) {
    std::string messages;
    const tarvel::archive::message_sink sink = [&messages](std::string_view line) { messages += line; };
    std::vector<tarvel::import_row> rows;
    std::string table_text;
    try {
        py::gil_scoped_release unlocked;
        const std::string table = table_path.empty() ? std::string() : tarvel::archive::read_mode_table_file(table_path).text;
        tarvel::archive::import_result r = tarvel::archive::import_record_files(
            paths, tarvel::mode_table(table), table_path.empty() ? k_no_table_name : table_path, sink);
        for (tarvel::archive::document_rows& d : r.documents)
            for (tarvel::import_row& row : d.rows) rows.push_back(std::move(row));
        table_text = r.table.text();
    } catch (const tarvel::archive::import_error& e) {
        throw failure(e.what(), e.status(), messages);
    }
    const std::size_t n = rows.size();
    std::vector<double> lat(n), lon(n), state(n * 6);
    py::list id, time, path, tbl, direction, mode, orbit, nadir, frame, steering, polarization, platform, granule_ur;
    for (std::size_t i = 0; i < n; ++i) {
        const tarvel::import_row& r = rows[i];
        lat[i] = r.lat_deg;
        lon[i] = r.lon_deg;
        for (std::size_t k = 0; k < 3; ++k) {
            state[i * 6 + k] = r.pos_km[k];
            state[i * 6 + 3 + k] = r.vel_kms[k];
        }
        id.append(r.scene_id);
        time.append(r.date + "T" + r.time);
        path.append(r.path);
        tbl.append(std::to_string(r.beam_table_number));
        direction.append(r.direction);
        mode.append(r.mode);
        orbit.append(std::string(1, orbit_status_code(r.orbit_status)));
        nadir.append(tarvel::format_text("%.*f", tarvel::k_off_nadir_decimals, r.off_nadir_deg));
        frame.append(r.frame);
        steering.append(r.steering);
        polarization.append(r.polarisation);
        platform.append(r.platform);
        granule_ur.append(r.granule_ur);
    }
    py::dict d;
    d["messages"] = messages;
    d["mode_table"] = table_text;
    d["id"] = id;
    d["time"] = time;
    d["lat"] = py::array_t<double>(static_cast<py::ssize_t>(n), lat.data());
    d["lon"] = py::array_t<double>(static_cast<py::ssize_t>(n), lon.data());
    d["path"] = path;
    d["tbl"] = tbl;
    d["direction"] = direction;
    d["mode"] = mode;
    d["orbit"] = orbit;
    d["nadir"] = nadir;
    d["frame"] = frame;
    d["steering"] = steering;
    d["polarization"] = polarization;
    d["platform"] = platform;
    d["granule_ur"] = granule_ur;
    d["state"] = py::array_t<double>({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(6)}, state.data());
    return d;
}

}  // namespace

void add_binding_umm_g(py::module_& m) {
    m.def("import_umm_g", &import_umm_g, py::arg("paths"), py::arg("table_path"),
          "UMM-G files read as Tarvel_import reads them; the mode table from table_path (none when empty).");
}

}  // namespace tarvel_python
