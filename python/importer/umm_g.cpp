// Bindings of the core's import of archive records (tarvel/archive/record_import.h):
// UMM-G files read as Tarvel_import reads them, the rows handed over as columns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/bindings.h"
#include "tarvel/archive/archive_search.h"
#include "tarvel/archive/messages.h"
#include "tarvel/archive/record_import.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/text/format.h"
using namespace tarvel;

namespace py = pybind11;

namespace tarvel_python {

namespace {

// The table's name in messages when there is no table file.
constexpr char k_no_table_name[] = "mode table";

// A dict with the messages, the grown mode table's text and the rows' columns: the
// catalogue's texts, lat and lon, the states (n by 6: km and km/s) and the orbit's
// result-table code. Raises TarvelError with the importer's message.
// The answer of an import: the messages, the grown mode table's text and the rows'
// columns.
py::dict rows_answer(const std::vector<tarvel::import_row>& rows, const std::string& messages, const std::string& table_text) {
    const std::size_t n = rows.size();
    std::vector<double> lat(n), lon(n), state(n * 6);
    py::list id, time, path, tbl, direction, mode, orbit, nadir, frame, steering, polarization, platform, granule_ur, footprint;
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
        orbit.append(std::string(1, search::orbit_status_code(r.orbit_status)));
        nadir.append(tarvel::format_text("%.*f", tarvel::k_off_nadir_decimals, r.off_nadir_deg));
        frame.append(r.frame);
        steering.append(r.steering);
        polarization.append(r.polarisation);
        platform.append(r.platform);
        granule_ur.append(r.granule_ur);
        footprint.append(r.footprint);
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
    d["footprint"] = footprint;
    d["state"] = py::array_t<double>({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(6)}, state.data());
    return d;
}

py::dict import_umm_g(const std::vector<std::string>& paths, const std::string& table_path) {
    std::string messages;
    const tarvel::archive::line_sink sink = [&messages](std::string_view line) { messages += line; };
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
    return rows_answer(rows, messages, table_text);
}

// The query of a search (tarvel/archive/archive_search.h) from its conditions; raises
// TarvelError naming a condition that is not sound.
std::string archive_search_url(const std::string& base, const std::string& mission_name,
                               const std::vector<std::string>& collections, std::optional<long> path,
                               std::optional<long> frame, const std::string& direction, const std::string& beam_mode,
                               const std::string& polarisation, const std::string& start, const std::string& end,
                               const std::vector<double>& point, const std::vector<double>& box) {
    try {
        tarvel::archive::search_conditions c;
        const auto m = tarvel::archive::mission_named(mission_name);
        if (!m) tarvel::archive::fail_import(1, tarvel::archive::msg::unknown_mission, mission_name.c_str());
        c.from = *m;
        c.collections = collections;
        c.path = path;
        c.frame = frame;
        c.direction = direction;
        c.beam_mode = beam_mode;
        c.polarisation = polarisation;
        c.start = start;
        c.end = end;
        if (!point.empty()) {
            if (point.size() != 2) tarvel::archive::fail_import(1, tarvel::archive::msg::bad_condition, "point", "", "(lon, lat)");
            c.point_lon = point[0];
            c.point_lat = point[1];
        }
        if (!box.empty()) c.box = box;
        return tarvel::archive::search_url(tarvel::archive::search_base_url(base), c);
    } catch (const tarvel::archive::import_error& e) {
        throw failure(e.what(), e.status(), "");
    }
}

// Every page of the search at `url`, then imported as import_umm_g imports files, each
// page named `page_names[i]` in messages (names for more pages: "page N"). The answer of
// import_umm_g, with the pages' texts.
py::dict search_umm_g(const std::string& url, long timeout_s, const std::string& table_path,
                      const std::vector<std::string>& page_names) {
    std::string messages;
    const tarvel::archive::line_sink sink = [&messages](std::string_view line) { messages += line; };
    std::vector<tarvel::import_row> rows;
    std::string table_text;
    std::vector<std::string> pages;
    try {
        py::gil_scoped_release unlocked;
        tarvel::archive::search_settings settings;
        settings.timeout_s = timeout_s;
        settings.messages = sink;
        tarvel::archive::search_answer answer = tarvel::archive::fetch_search_pages(url, settings);
        pages = std::move(answer.pages);
        messages += tarvel::format_text(tarvel::archive::msg::search_done, pages.size(), answer.records);
        const std::string table = table_path.empty() ? std::string() : tarvel::archive::read_mode_table_file(table_path).text;
        tarvel::archive::record_import run(tarvel::mode_table(table), table_path.empty() ? k_no_table_name : table_path, sink);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string name = i < page_names.size() ? page_names[i] : tarvel::format_text("page %zu", i + 1);
            tarvel::archive::document_rows d = run.add_text(pages[i], name);
            for (tarvel::import_row& row : d.rows) rows.push_back(std::move(row));
        }
        run.finish();
        for (const tarvel::mode_row& row : run.table().added())
            messages += tarvel::archive::table_row_message(table_path.empty() ? k_no_table_name : table_path, row);
        table_text = run.table().text();
    } catch (const tarvel::archive::import_error& e) {
        throw failure(e.what(), e.status(), messages);
    }
    py::dict d = rows_answer(rows, messages, table_text);
    py::list texts;
    for (const std::string& p : pages) texts.append(py::bytes(p));
    d["pages"] = texts;
    return d;
}

}  // namespace

void add_binding_umm_g(py::module_& m) {
    m.def("import_umm_g", &import_umm_g, py::arg("paths"), py::arg("table_path"),
          "UMM-G files read as Tarvel_import reads them; the mode table from table_path (none when empty).");
    m.def("archive_search_url", &archive_search_url, py::arg("base"), py::arg("mission"), py::arg("collections"),
          py::arg("path"), py::arg("frame"), py::arg("direction"), py::arg("beam_mode"), py::arg("polarisation"),
          py::arg("start"), py::arg("end"), py::arg("point"), py::arg("box"),
          "The archive search's address for the conditions, as Tarvel_import --search makes it.");
    m.def("search_available", &tarvel::archive::search_available,
          "True when the module was built with libcurl, which the archive search asks through.");
    m.def("search_umm_g", &search_umm_g, py::arg("url"), py::arg("timeout_s"), py::arg("table_path"),
          py::arg("page_names"), "Every page of the archive search at url, imported as import_umm_g imports files.");
}

}  // namespace tarvel_python
