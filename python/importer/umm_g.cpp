// Bindings of the importer's UMM-G reader (python/umm_g.h): archive records read as
// Tarvel_import reads them.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "python/bindings.h"
#include "python/umm_g.h"

namespace py = pybind11;

namespace tarvel_python {

namespace {

// A dict with the catalogue texts, the grown mode table text and the messages.
// Raises TarvelError with the importer's message.
py::dict import_umm_g_texts(const std::vector<std::string>& paths, const std::string& table,
                            const std::string& table_path) {
    umm_g_outcome out;
    try {
        py::gil_scoped_release unlocked;
        out = import_umm_g(paths, table, table_path);
    } catch (const umm_g_failure& e) {
        throw failure(e.what(), e.status, e.messages);
    }
    py::dict d;
    d["csv"] = out.csv;
    d["mode_table"] = out.mode_table;
    d["messages"] = out.messages;
    return d;
}

}  // namespace

void add_binding_umm_g(py::module_& m) {
    m.def("import_umm_g", &import_umm_g_texts, py::arg("paths"), py::arg("table"), py::arg("table_path"),
          "UMM-G files read as Tarvel_import reads them.");
}

}  // namespace tarvel_python
