// The C++ part of the Python module `tarvel` (imported as tarvel._tarvel): the
// bindings of each core module (python/<library>/<module>.cpp) assembled, and the
// module's exceptions registered once.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <exception>
#include <string>

#include "python/bindings.h"

namespace py = pybind11;
using namespace tarvel_python;

namespace {

// TarvelError, made in the module so that every binding raises the one class.
constexpr char k_tarvel_error[] = R"(
class TarvelError(RuntimeError):
    """A search, catalogue read, table read or import that ended with an error, as the
    program would end: ``message`` is the program's message (whole lines, as printed;
    ``str()`` gives it without the last line end), ``status`` its exit status,
    ``messages`` the lines the run printed before it."""

    def __init__(self, message: str, status: int, messages: str = "") -> None:
        super().__init__(message.rstrip("\n"))
        self.message = message
        self.status = status
        self.messages = messages


TarvelError.__module__ = "tarvel"
)";

}  // namespace

PYBIND11_MODULE(_tarvel, m) {
    m.doc() = "C++ part of the tarvel module; use the tarvel package.";
    m.attr("__version__") = TARVEL_VERSION;
    py::exec(k_tarvel_error, m.attr("__dict__"));
    // The class lives as long as the interpreter; the translator raises it.
    static py::handle tarvel_error = py::object(m.attr("TarvelError")).release();
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const failure& e) {
            const py::object error =
                py::reinterpret_borrow<py::object>(tarvel_error)(std::string(e.what()), e.status, e.messages);
            PyErr_SetObject(tarvel_error.ptr(), error.ptr());
        }
    });
    add_binding_in_process_engine(m);
    add_binding_search(m);
    add_binding_table_index(m);
    add_binding_network_selection(m);
    add_binding_tables(m);
    add_binding_pair_lists(m);
    add_binding_scene_map(m);
    add_binding_page(m);
#ifdef TARVEL_PYTHON_UMM_G
    add_binding_umm_g(m);
#endif
}
