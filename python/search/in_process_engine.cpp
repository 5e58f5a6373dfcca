// Bindings of tarvel/search/in_process_engine.h: the baselines of pairs of states.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>

#include "python/bindings.h"
#include "tarvel/search/in_process_engine.h"

namespace py = pybind11;

namespace tarvel_python {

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
            throw py::value_error(std::string(name) + "[" + std::to_string(i / 6) +
                                  "] holds a value that is not finite: " +
                                  py::repr(py::float_(v[i])).cast<std::string>());
    return rows;
}

py::tuple baselines(const state_array& master, const state_array& slave, const std::string& geometry_name) {
    const tarvel::look_geometry g = geometry_by_name(geometry_name);
    const std::size_t m_rows = checked_rows(master, "master");
    const std::size_t s_rows = checked_rows(slave, "slave");
    if (m_rows != s_rows && m_rows != 1 && s_rows != 1)
        throw py::value_error("master and slave hold " + std::to_string(m_rows) + " and " + std::to_string(s_rows) +
                              " states: the same number, or one of them 1, expected");
    tarvel::search::pair_rows rows;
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
        tarvel::search::compute_baselines(rows, g, p, q);
    }
    return py::make_tuple(para, perp);
}

}  // namespace

tarvel::look_geometry geometry_by_name(const std::string& name) {
    if (const std::optional<tarvel::look_geometry> g = tarvel::geometry_of_name(name)) return *g;
    std::string known;
    for (const std::string_view n : tarvel::k_geometry_names) known += (known.empty() ? "'" : ", '") + std::string(n) + "'";
    throw py::value_error("unknown geometry '" + name + "' (known: " + known + ")");
}

void add_binding_in_process_engine(py::module_& m) {
    py::tuple names(tarvel::k_geometry_names.size());
    for (std::size_t i = 0; i < tarvel::k_geometry_names.size(); ++i) names[i] = py::str(std::string(tarvel::k_geometry_names[i]));
    m.attr("geometries") = names;
    py::register_exception<tarvel::search::engine_failure>(m, "EngineError", PyExc_RuntimeError);
    m.def("baselines", &baselines, py::arg("master"), py::arg("slave"), py::arg("geometry"),
          "Bpara and Bperp (m) of the pairs of rows of two float64 (n, 6) arrays.");
}

}  // namespace tarvel_python
