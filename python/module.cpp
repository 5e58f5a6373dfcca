// The C++ part of the Python module `tarvel` (imported as tarvel._tarvel): checks the
// arrays it is given and hands them to the engine through engine_adapter.h.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "python/engine_adapter.h"
#include "python/search.h"
#include "driver/selection/scene_files.h"
#ifdef TARVEL_PYTHON_UMM_G
#include "python/umm_g.h"
#endif
#include "plot/table_index.h"
#include "plot/track_model.h"
#include "network/selection.h"

namespace py = pybind11;
using namespace tarvel_python;

namespace {

using state_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

std::string shape_text(const state_array& a) {
    std::string text = "(";
    for (py::ssize_t d = 0; d < a.ndim(); ++d) text += (d > 0 ? ", " : "") + std::to_string(a.shape(d));
    return text + (a.ndim() == 1 ? ",)" : ")");
}

// Rows of an (n, 6) array of finite states; `name` for the messages.
std::size_t checked_rows(const state_array& a, const char* name) {
    if (a.ndim() != 2 || a.shape(1) != 6)
        throw py::value_error(std::string(name) + " must be an array of shape (n, 6), not " + shape_text(a));
    const double* v = a.data();
    const auto rows = static_cast<std::size_t>(a.shape(0));
    for (std::size_t i = 0; i < rows * 6; ++i)
        if (!std::isfinite(v[i]))
            throw py::value_error(std::string(name) + "[" + std::to_string(i / 6) + "] holds a value that is not finite: " +
                                  py::repr(py::float_(v[i])).cast<std::string>());
    return rows;
}

geometry geometry_by_name(const std::string& name) {
    const auto& names = geometry_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<geometry>(i);
    std::string known;
    for (const auto& n : names) known += (known.empty() ? "'" : ", '") + n + "'";
    throw py::value_error("unknown geometry '" + name + "' (known: " + known + ")");
}

py::tuple baselines(const state_array& master, const state_array& slave, const std::string& geometry_name) {
    const geometry g = geometry_by_name(geometry_name);
    const std::size_t m_rows = checked_rows(master, "master");
    const std::size_t s_rows = checked_rows(slave, "slave");
    if (m_rows != s_rows && m_rows != 1 && s_rows != 1)
        throw py::value_error("master and slave hold " + std::to_string(m_rows) + " and " + std::to_string(s_rows) +
                              " states: the same number, or one of them 1, expected");
    pair_rows rows;
    rows.master = master.data();
    rows.master_step = m_rows == 1 ? 0 : 6;
    rows.slave = slave.data();
    rows.slave_step = s_rows == 1 ? 0 : 6;
    rows.count = m_rows == 1 ? s_rows : m_rows;
    if (m_rows == 0 || s_rows == 0) rows.count = 0;

    py::array_t<double> para(static_cast<py::ssize_t>(rows.count));
    py::array_t<double> perp(static_cast<py::ssize_t>(rows.count));
    double* p = para.mutable_data();
    double* q = perp.mutable_data();
    {
        py::gil_scoped_release unlocked;
        compute_baselines(rows, g, p, q);
    }
    for (std::size_t i = 0; i < rows.count; ++i) {
        // km to m; a zero baseline stays 0, never -0.
        p[i] = p[i] * 1000.0 + 0.0;
        q[i] = q[i] * 1000.0 + 0.0;
    }
    return py::make_tuple(para, perp);
}

py::dict failure_dict(const search_failure& e) {
    py::dict d;
    d["error"] = std::string(e.what());
    d["status"] = e.status;
    d["messages"] = e.messages;
    return d;
}

// The search: a dict with the run's messages, the result table text and the
// figures (n, 10) of its rows, or with the driver's error, status and messages.
py::dict search(const std::string& directory, const std::string& cls, const std::string& scene_id,
                const std::string& rsp, const std::string& center_fram, const std::string& opr_mode,
                const std::string& tbl_no, const std::string& direction, const std::string& termcont_st,
                const std::string& termcont_ed, const std::string& termseasony, const std::string& termseasond,
                const std::string& geometry_name, const std::string& mode_table, const std::string& sensor_table) {
    search_request r;
    r.directory = directory;
    if (cls == "ALL") r.cls = search_class::all;
    else if (cls == "M") r.cls = search_class::m;
    else if (cls == "AUTO") r.cls = search_class::automatic;
    else throw py::value_error("unknown class '" + cls + "' (known: 'AUTO', 'ALL', 'M')");
    if (direction == "A") r.direction = search_direction::ascending;
    else if (direction == "D") r.direction = search_direction::descending;
    else if (direction.empty()) r.direction = search_direction::both;
    else throw py::value_error("unknown direction '" + direction + "' (known: 'A', 'D')");
    r.scene_id = scene_id;
    r.rsp = rsp;
    r.center_fram = center_fram;
    r.opr_mode = opr_mode;
    r.tbl_no = tbl_no;
    r.termcont_st = termcont_st;
    r.termcont_ed = termcont_ed;
    r.termseasony = termseasony;
    r.termseasond = termseasond;
    r.geo = geometry_by_name(geometry_name);
    r.mode_table = mode_table;
    r.sensor_table = sensor_table;
    search_outcome out;
    try {
        py::gil_scoped_release unlocked;
        out = run_search(r);
    } catch (const search_failure& e) {
        return failure_dict(e);
    }
    py::array_t<double> figures({static_cast<py::ssize_t>(out.figures.size()), static_cast<py::ssize_t>(10)});
    double* f = figures.mutable_data();
    for (const search_figures& x : out.figures) {
        for (const double v : {static_cast<double>(x.btemp_days), x.slant_range_m, x.look_deg, x.incidence_deg,
                               x.wavelength_m, x.range_bandwidth_hz, x.height_of_ambiguity_m, x.critical_baseline_m,
                               x.bperp_critical_ratio, x.coherence})
            *f++ = v;
    }
    py::dict d;
    d["messages"] = out.messages;
    d["table"] = out.table;
    d["figures"] = figures;
    return d;
}

// The scenes of a catalogue directory as the driver takes them: a dict with the
// messages and a list of (id, summary text, state text), or the driver's error.
py::dict read_catalogue_texts(const std::string& directory) {
    std::string messages;
    std::vector<catalogue_scene> scenes;
    try {
        py::gil_scoped_release unlocked;
        scenes = read_catalogue(directory, messages);
    } catch (const search_failure& e) {
        return failure_dict(e);
    }
    py::list list;
    for (const auto& s : scenes) list.append(py::make_tuple(s.id, s.summary, s.state));
    py::dict d;
    d["messages"] = messages;
    d["scenes"] = list;
    return d;
}

// A result table (and its detail table) read with the plot program's reader and
// checks: a dict of columns in table order (times as ISO 8601 texts, figures NaN
// without a detail table), or of the plot program's error message.
py::dict read_result_table(const std::string& path, const std::string& detail) {
    std::vector<plot::pair_row> rows;
    try {
        py::gil_scoped_release unlocked;
        const plot::table_index index =
            plot::index_table(path, detail.empty() ? std::nullopt : std::optional<std::string>(detail));
        plot::for_each_row(index, [&rows](const plot::pair_row& r) { rows.push_back(r); });
    } catch (const plot::input_error& e) {
        py::dict d;
        d["error"] = std::string(e.what());
        d["status"] = 1;
        d["messages"] = std::string();
        return d;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    py::dict d;
    std::vector<std::string> names = {"no", "rsp", "frame", "direction", "master_time", "slave_time", "bpara", "bperp"};
    std::vector<py::list> lists(40);
    std::size_t k = 0;
    auto add_scene_names = [&names](const char* prefix) {
        for (const char* n : {"id", "lat", "lon", "orb", "tbl", "mode", "pol", "nadir", "scan", "burst", "yaw"})
            names.push_back(std::string(prefix) + n);
    };
    add_scene_names("master_");
    add_scene_names("slave_");
    for (const char* n : {"btemp", "slant_range", "look_angle", "incidence_angle", "wavelength", "range_bandwidth",
                          "height_of_ambiguity", "critical_baseline", "bperp_critical_ratio", "coherence"})
        names.push_back(n);
    for (const plot::pair_row& r : rows) {
        k = 0;
        lists[k++].append(r.no);
        lists[k++].append(r.rsp);
        lists[k++].append(r.frame);
        lists[k++].append(r.direction);
        lists[k++].append(tarvel::iso_8601(r.master.time));
        lists[k++].append(tarvel::iso_8601(r.slave.time));
        lists[k++].append(r.bpara_m);
        lists[k++].append(r.bperp_m);
        for (const plot::scene_info* s : {&r.master, &r.slave}) {
            lists[k++].append(s->id);
            lists[k++].append(s->lat);
            lists[k++].append(s->lon);
            lists[k++].append(s->orb);
            lists[k++].append(s->tbl);
            lists[k++].append(s->mode);
            lists[k++].append(s->pol);
            lists[k++].append(s->nadir);
            lists[k++].append(s->scan);
            lists[k++].append(s->burst);
            lists[k++].append(s->yaw);
        }
        lists[k++].append(plot::temporal_baseline_days(r));
        const tarvel::detail_row* f = r.detail ? &*r.detail : nullptr;
        lists[k++].append(f ? f->slant_range_m : nan);
        lists[k++].append(f ? f->look_deg : nan);
        lists[k++].append(f ? f->incidence_deg : nan);
        lists[k++].append(f ? f->wavelength_m : nan);
        lists[k++].append(f ? f->range_bandwidth_hz : nan);
        lists[k++].append(f ? f->height_of_ambiguity_m.value_or(nan) : nan);
        lists[k++].append(f ? f->critical_baseline_m : nan);
        lists[k++].append(f ? f->bperp_critical_ratio : nan);
        lists[k++].append(f ? f->coherence : nan);
    }
    for (std::size_t i = 0; i < names.size(); ++i) d[names[i].c_str()] = lists[i];
    return d;
}

// The network selection over pairs given column by column (the fields of
// tarvel.SEARCH_FIELDS that it reads), track by track as Tarvel_network selects:
// per pair the reason bits (0: not chosen) and the component in its track (-1: not
// chosen). Seasons as "MMDD-MMDD" texts; a bad one raises ValueError.
py::tuple select_network(const std::vector<long>& no, const std::vector<int>& rsp, const std::vector<int>& frame,
                         const std::vector<std::string>& direction, const std::vector<std::string>& master_id,
                         const std::vector<std::string>& master_time, const std::vector<std::string>& slave_id,
                         const std::vector<std::string>& slave_time, const std::vector<double>& bpara,
                         const std::vector<double>& bperp, const std::vector<double>& critical_baseline,
                         const std::vector<double>& ratio, const std::vector<double>& coherence,
                         std::optional<double> max_days, std::optional<double> max_bperp,
                         std::optional<double> max_ratio, std::optional<double> min_coherence,
                         const std::vector<std::string>& seasons, std::optional<std::size_t> nearest,
                         std::optional<double> bridges, bool connect) {
    network::conditions c;
    c.max_days = max_days;
    c.max_bperp_m = max_bperp;
    c.max_ratio = max_ratio;
    c.min_coherence = min_coherence;
    c.nearest = nearest;
    c.bridge_tolerance = bridges;
    c.connect = connect;
    for (const std::string& text : seasons) {
        network::season_window w;
        const std::string why = network::parse_season(text, w);
        if (!why.empty()) throw py::value_error("season '" + text + "': " + why);
        c.seasons.push_back(w);
    }
    const std::size_t n = no.size();
    std::vector<plot::pair_row> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        plot::pair_row& r = rows[i];
        r.line = i + 2;
        r.no = static_cast<int>(no[i]);
        r.rsp = rsp.at(i);
        r.frame = frame.at(i);
        r.direction = direction.at(i);
        r.bpara_m = bpara.at(i);
        r.bperp_m = bperp.at(i);
        r.master.id = master_id.at(i);
        r.slave.id = slave_id.at(i);
        for (auto [text, time] : {std::pair{&master_time.at(i), &r.master.time}, {&slave_time.at(i), &r.slave.time}}) {
            if (std::sscanf(text->c_str(), "%d-%d-%dT%d:%d:%d.%d", &time->year, &time->month, &time->day, &time->hour,
                            &time->minute, &time->second, &time->millisecond) != 7)
                throw py::value_error("pair " + std::to_string(i) + ": time '" + *text + "' is not a time");
        }
        if (!std::isnan(critical_baseline.at(i)) && !std::isnan(ratio.at(i)) && !std::isnan(coherence.at(i))) {
            tarvel::detail_row d;
            d.no = no[i];
            d.master_id = r.master.id;
            d.slave_id = r.slave.id;
            d.bpara_m = r.bpara_m;
            d.bperp_m = r.bperp_m;
            d.critical_baseline_m = critical_baseline[i];
            d.bperp_critical_ratio = ratio[i];
            d.coherence = coherence[i];
            r.detail = d;
        }
    }
    std::vector<long> reasons(n, 0), component(n, -1);
    {
        py::gil_scoped_release unlocked;
        for (const plot::track_model& t : plot::build_tracks(rows)) {
            const network::track_network net = network::select_network(t, c);
            for (std::size_t k = 0; k < t.pairs.size(); ++k) {
                if (net.reasons[k] == 0) continue;
                for (const plot::pair_row* r : t.pairs[k].rows) {
                    const auto i = static_cast<std::size_t>(r - rows.data());
                    reasons[i] = net.reasons[k];
                    component[i] = static_cast<long>(net.component[t.pairs[k].master]);
                }
            }
        }
    }
    return py::make_tuple(py::array_t<long>(static_cast<py::ssize_t>(n), reasons.data()),
                          py::array_t<long>(static_cast<py::ssize_t>(n), component.data()));
}

#ifdef TARVEL_PYTHON_UMM_G
// UMM-G files read as Tarvel_import reads them: a dict with the catalogue texts, the
// grown mode table text and the messages, or the importer's error.
py::dict import_umm_g_texts(const std::vector<std::string>& paths, const std::string& table,
                            const std::string& table_path) {
    umm_g_outcome out;
    try {
        py::gil_scoped_release unlocked;
        out = import_umm_g(paths, table, table_path);
    } catch (const umm_g_failure& e) {
        py::dict d;
        d["error"] = std::string(e.what());
        d["status"] = e.status;
        d["messages"] = e.messages;
        return d;
    }
    py::dict d;
    d["csv"] = out.csv;
    d["mode_table"] = out.mode_table;
    d["messages"] = out.messages;
    return d;
}
#endif

}  // namespace

PYBIND11_MODULE(_tarvel, m) {
    m.doc() = "C++ part of the tarvel module; use the tarvel package.";
    m.attr("__version__") = TARVEL_VERSION;
    m.attr("geometries") = py::tuple(py::cast(geometry_names()));
    py::register_exception<engine_failure>(m, "EngineError", PyExc_RuntimeError);
    m.def("baselines", &baselines, py::arg("master"), py::arg("slave"), py::arg("geometry"),
          "Bpara and Bperp (m) of the pairs of rows of two float64 (n, 6) arrays.");
    m.def("search", &search, py::arg("directory"), py::arg("cls"), py::arg("scene_id"), py::arg("rsp"),
          py::arg("center_fram"), py::arg("opr_mode"), py::arg("tbl_no"), py::arg("direction"),
          py::arg("termcont_st"), py::arg("termcont_ed"), py::arg("termseasony"), py::arg("termseasond"),
          py::arg("geometry"), py::arg("mode_table"), py::arg("sensor_table"),
          "The pair search in process; a dict of messages, table text and figures, or of the error.");
    m.def("read_result_table", &read_result_table, py::arg("path"), py::arg("detail"),
          "A result table (and detail table, or '') with the plot program's reader.");
    m.def("select_network", &select_network, "The network selection over pairs given column by column.");
    m.def("reason_text", &network::reason_text, py::arg("reasons"), "The reason bits as text.");
#ifdef TARVEL_PYTHON_UMM_G
    m.def("import_umm_g", &import_umm_g_texts, py::arg("paths"), py::arg("table"), py::arg("table_path"),
          "UMM-G files read as Tarvel_import reads them.");
#endif
    m.def("orbit_status_code", [](const std::string& text) { return std::string(1, orbit_status_code(text)); },
          py::arg("orbitstat"), "The result table's orbit status code of an ORBITSTAT text.");
    m.def("read_catalogue", &read_catalogue_texts, py::arg("directory"),
          "The scenes of a catalogue directory as the driver takes them.");
}
