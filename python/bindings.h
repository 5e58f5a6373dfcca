// The bindings of the Python module tarvel._tarvel: one file per core module
// (python/<library>/<module>.cpp, each holding one add_binding_<module>), assembled by
// module.cpp. The bindings convert arguments and results; the work is the libraries'.
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

#include "tarvel/search/in_process_engine.h"

namespace tarvel_python {

// A run that ended with an error, raised in Python as tarvel.TarvelError: the
// program's message (whole lines), its exit status, the messages before it.
struct failure : std::runtime_error {
    failure(const std::string& message, int exit_status, std::string before)
        : std::runtime_error(message), status(exit_status), messages(std::move(before)) {}
    int status;
    std::string messages;
};

// The geometry of the engine by its name; ValueError for an unknown one.
tarvel::look_geometry geometry_by_name(const std::string& name);

void add_binding_in_process_engine(pybind11::module_& m);
void add_binding_search(pybind11::module_& m);
void add_binding_table_index(pybind11::module_& m);
void add_binding_network_selection(pybind11::module_& m);
#ifdef TARVEL_PYTHON_UMM_G
void add_binding_umm_g(pybind11::module_& m);
#endif

}  // namespace tarvel_python
