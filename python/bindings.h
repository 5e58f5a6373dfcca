// The bindings of the Python module tarvel._tarvel: one file per core module
// (python/<library>/<module>.cpp, each holding one add_binding_<module>), assembled by
// module.cpp. The bindings convert arguments and results; the work is the libraries'.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tarvel/network/options.h"
#include "tarvel/network/selection.h"
#include "tarvel/search/in_process_engine.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/tracks/track_model.h"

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



// The rows of a result table (with their figures where `slant_range` is a number) from
// the module's columns of it: a dict of lists named as SEARCH_FIELDS (times in ms).
// Rows are numbered as lines from 2 in the order given.
std::vector<tarvel::tracks::pair_row> pair_rows_of(const pybind11::dict& columns);

// The network's options of select_network's keyword arguments (a dict from each keyword,
// an option's name without "--" and '-' written '_', to its value; None for none),
// read by Tarvel_network's option reader (ValueError for what it refuses, naming the
// keyword); conditions_of: their conditions.
tarvel::network::network_options options_of(const pybind11::dict& conditions);
tarvel::network::conditions conditions_of(const pybind11::dict& conditions);

// The network of each track of `rows` as `chosen` (per row; the rows of a pair alike)
// gives it: every pair chosen or not, its components numbered as Tarvel_network numbers
// them.
struct track_and_network {
    tarvel::tracks::track_model track;
    tarvel::network::track_network net;
};
std::vector<track_and_network> networks_of(const std::vector<tarvel::tracks::pair_row>& rows,
                                           const std::vector<bool>& chosen);

void add_binding_in_process_engine(pybind11::module_& m);
void add_binding_tables(pybind11::module_& m);
void add_binding_pair_lists(pybind11::module_& m);
void add_binding_scene_map(pybind11::module_& m);
void add_binding_page(pybind11::module_& m);
void add_binding_search(pybind11::module_& m);
void add_binding_table_index(pybind11::module_& m);
void add_binding_network_selection(pybind11::module_& m);
#ifdef TARVEL_PYTHON_UMM_G
void add_binding_umm_g(pybind11::module_& m);
#endif

}  // namespace tarvel_python
