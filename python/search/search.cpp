// Bindings of tarvel/search/search.h: the pair search and the catalogue reader, in
// memory, the engine served in process; the pairs as NumPy columns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tarvel/run/term.h"
#include "tarvel/run/messages.h"
#include "python/bindings.h"
#include "tarvel/search/in_process_engine.h"
#include "tarvel/search/pair_columns.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/search/search.h"
using namespace tarvel;
using namespace tarvel::search;

namespace py = pybind11;

namespace tarvel_python {

namespace {

template <class T>
py::array_t<T> column(const std::vector<T>& values) {
    return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

// Runs `body` with a run context whose messages are kept; a driver_error becomes a
// failure carrying the messages before it.
template <class F>
std::string with_context(F&& body) {
    string_sink sink;
    run_context ctx(sink);
    try {
        py::gil_scoped_release unlocked;
        body(ctx);
    } catch (const driver_error& e) {
        throw failure(e.what(), e.status(), sink.text());
    } catch (const std::bad_alloc&) {
        throw failure(msg::malloc_error, 1, sink.text());
    }
    return sink.text();
}

int class_of(const std::string& cls) {
    if (cls == "ALL") return CLASS_ALL;
    if (cls == "M") return CLASS_M;
    if (cls == "AUTO") return CLASS_AUTO;
    throw py::value_error("unknown class '" + cls + "' (known: 'AUTO', 'ALL', 'M')");
}

int direction_of(const std::string& direction) {
    if (direction == "A") return AD_ASCENDING;
    if (direction == "D") return AD_DESCENDING;
    if (direction.empty()) return AD_BOTH;
    throw py::value_error("unknown direction '" + direction + "' (known: 'A', 'D')");
}

// The search: a dict with the run's messages, the columns of the pairs (positions of
// master and slave in the scene columns, row number, baselines, figures) and the
// columns of their scenes. Raises TarvelError.
py::dict search(const std::string& directory, const std::string& cls, const std::string& scene_id,
                const std::string& rsp, const std::string& center_fram, const std::string& opr_mode,
                const std::string& tbl_no, const std::string& direction, const std::string& termcont_st,
                const std::string& termcont_ed, const std::string& termseasony, const std::string& termseasond,
                const std::string& geometry_name, const std::string& mode_table, const std::string& sensor_table) {
    tarvel::search::request r;
    run_settings& s = r.settings;
    s.inventry_dir = directory;
    s.com_class = class_of(cls);
    s.scene_id = scene_id;
    s.rsp = rsp;
    s.center_fram = center_fram;
    s.opr_mode = opr_mode;
    s.tbl_no = tbl_no;
    s.a_d = direction_of(direction);
    s.termcont_st = termcont_st;
    s.termcont_ed = termcont_ed;
    s.termseasony = termseasony;
    s.termseasond = termseasond;
    s.geometry = geometry_by_name(geometry_name);
    r.pairs.geometry = s.geometry;
    r.pairs.figures = true;
    r.pairs.mode_table = mode_table;
    r.pairs.sensor_table = sensor_table;

    memory_scene_store store;
    tarvel::search::pair_columns pairs;
    const tarvel::search::parts parts{
        store, [](const std::vector<std::string>& words) { return std::make_unique<tarvel::search::in_process_engine>(words); },
        pairs};
    const std::string messages = with_context([&](run_context& ctx) {
        // As a run with a run parameter file: the term of classes ALL and M.
        if (s.com_class != CLASS_AUTO) {
            r.term = set_up_term(s, ctx.out);
            if (s.com_class == CLASS_ALL && !s.scene_id.empty())
                say(ctx.out, msg::scene_id_neglected, s.scene_id.c_str());
        }
        tarvel::search::run(r, parts, ctx);
    });

    py::dict p;
    p["no"] = column(pairs.no);
    p["master"] = column(pairs.master);
    p["slave"] = column(pairs.slave);
    p["bpara"] = column(pairs.bpara_m);
    p["bperp"] = column(pairs.bperp_m);
    p["btemp"] = column(pairs.btemp_days);
    p["slant_range"] = column(pairs.slant_range_m);
    p["look_angle"] = column(pairs.look_deg);
    p["incidence_angle"] = column(pairs.incidence_deg);
    p["wavelength"] = column(pairs.wavelength_m);
    p["range_bandwidth"] = column(pairs.range_bandwidth_hz);
    p["height_of_ambiguity"] = column(pairs.height_of_ambiguity_m);
    p["critical_baseline"] = column(pairs.critical_baseline_m);
    p["bperp_critical_ratio"] = column(pairs.bperp_critical_ratio);
    p["coherence"] = column(pairs.coherence);

    const std::size_t n = pairs.scenes.size();
    std::vector<std::int64_t> rsp_of(n), frame_of(n), tbl_of(n), time_of(n);
    std::vector<double> lat_of(n), lon_of(n), nadir_of(n);
    py::list id, dir, orb, mode, pol, scan, burst, yaw;
    for (std::size_t i = 0; i < n; ++i) {
        const tarvel::search::pair_columns::scene& v = pairs.scenes[i];
        const tarvel::search::scene_numbers x = tarvel::search::numbers_of(v.summary, v.mode);
        rsp_of[i] = x.rsp;
        frame_of[i] = x.frame;
        tbl_of[i] = x.tbl;
        time_of[i] = x.time_ms;
        lat_of[i] = x.lat;
        lon_of[i] = x.lon;
        nadir_of[i] = x.nadir;
        id.append(v.id);
        dir.append(std::string(v.summary.direction()));
        orb.append(std::string(v.summary.orbit()));
        mode.append(std::string(v.summary.mode()));
        pol.append(v.mode.pol);
        scan.append(v.mode.scan);
        burst.append(v.mode.rate);
        yaw.append(std::string(v.summary.yaw()));
    }
    py::dict sc;
    sc["rsp"] = column(rsp_of);
    sc["frame"] = column(frame_of);
    sc["direction"] = dir;
    sc["time"] = column(time_of);
    sc["id"] = id;
    sc["lat"] = column(lat_of);
    sc["lon"] = column(lon_of);
    sc["orb"] = orb;
    sc["tbl"] = column(tbl_of);
    sc["mode"] = mode;
    sc["pol"] = pol;
    sc["nadir"] = column(nadir_of);
    sc["scan"] = scan;
    sc["burst"] = burst;
    sc["yaw"] = yaw;

    py::dict d;
    d["messages"] = messages;
    d["pairs"] = p;
    d["scenes"] = sc;
    return d;
}

// The scenes of a catalogue directory as the search takes them: a dict with the
// messages and the columns of the scenes. Raises TarvelError.
py::dict read_catalogue(const std::string& directory) {
    std::vector<tarvel::search::catalogue_scene> scenes;
    const std::string messages =
        with_context([&](run_context& ctx) { scenes = tarvel::search::read_catalogue(directory, ctx); });
    const std::size_t n = scenes.size();
    std::vector<std::int64_t> time(n);
    std::vector<double> lat(n), lon(n), state(n * 6);
    py::list id, path, tbl, direction, mode, orbit, nadir, frame, steering, footprint;
    for (std::size_t i = 0; i < n; ++i) {
        const tarvel::search::catalogue_scene& c = scenes[i];
        time[i] = c.time_ms;
        lat[i] = c.lat;
        lon[i] = c.lon;
        for (std::size_t k = 0; k < 6; ++k) state[i * 6 + k] = c.state[k];
        id.append(c.id);
        path.append(c.path);
        tbl.append(c.tbl);
        direction.append(c.direction);
        mode.append(c.mode);
        orbit.append(c.orbit);
        nadir.append(c.nadir);
        frame.append(c.frame);
        steering.append(c.steering);
        footprint.append(c.footprint);
    }
    py::dict d;
    d["messages"] = messages;
    d["id"] = id;
    d["time"] = column(time);
    d["lat"] = column(lat);
    d["lon"] = column(lon);
    d["path"] = path;
    d["tbl"] = tbl;
    d["direction"] = direction;
    d["mode"] = mode;
    d["orbit"] = orbit;
    d["nadir"] = nadir;
    d["frame"] = frame;
    d["steering"] = steering;
    d["footprint"] = footprint;
    d["state"] = py::array_t<double>({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(6)}, state.data());
    return d;
}

}  // namespace

void add_binding_search(py::module_& m) {
    m.def("search", &search, py::arg("directory"), py::arg("cls"), py::arg("scene_id"), py::arg("rsp"),
          py::arg("center_fram"), py::arg("opr_mode"), py::arg("tbl_no"), py::arg("direction"),
          py::arg("termcont_st"), py::arg("termcont_ed"), py::arg("termseasony"), py::arg("termseasond"),
          py::arg("geometry"), py::arg("mode_table"), py::arg("sensor_table"),
          "The pair search in process: a dict of messages, pair columns and scene columns.");
    m.def("read_catalogue", &read_catalogue, py::arg("directory"),
          "The scenes of a catalogue directory as the search takes them: a dict of columns.");
    m.def("orbit_status_code", [](const std::string& text) { return std::string(1, orbit_status_code(text)); },
          py::arg("orbitstat"), "The result table's orbit status code of an ORBITSTAT text.");
}

}  // namespace tarvel_python
