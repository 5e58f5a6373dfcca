// Bindings of explorer/page_writer.h: the page explorer's page, the single file that
// Tarvel_plot --html writes, of a result table (and its detail table) given as files or
// as texts, opening with a view of its own.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "explorer/page_writer.h"
#include "python/bindings.h"
#include "tarvel/run/report.h"
#include "tarvel/tracks/table_index.h"
using namespace tarvel;

namespace py = pybind11;

namespace tarvel_python {

namespace {

template <class F>
py::bytes page(F&& make) {
    std::string text, error;
    int status = 0;
    {
        py::gil_scoped_release unlocked;
        try {
            text = make();
        } catch (const driver_error& e) {
            error = e.what();
            status = e.status();
        }
    }
    if (!error.empty()) throw failure(error, status, "");
    return py::bytes(text);
}

}  // namespace

void add_binding_page(py::module_& m) {
    m.attr("page_built") = explorer::k_page_built;
    m.def(
        "page_of_files",
        [](const std::string& result, const std::string& detail, const std::string& view) {
            return page([&] {
                const std::optional<std::string> detail_path =
                    detail.empty() ? std::nullopt : std::optional<std::string>(detail);
                const tarvel::tracks::table_index index = tarvel::tracks::index_table(result, detail_path);
                return explorer::page_of(index, &view);
            });
        },
        py::arg("result"), py::arg("detail"), py::arg("view"),
        "The page of a result table file (and its detail table), opening with `view`.");
    m.def(
        "page_of_texts",
        [](const std::string& title, const std::string& result, std::optional<std::string> detail, std::size_t rows,
           const std::string& view) {
            return page([&] { return explorer::page_of_texts(title, result, detail ? &*detail : nullptr, rows, &view); });
        },
        py::arg("title"), py::arg("result"), py::arg("detail"), py::arg("rows"), py::arg("view"),
        "The page of a result table's text (and its detail table's), opening with `view`.");
}

}  // namespace tarvel_python
