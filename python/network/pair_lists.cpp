// Bindings of tarvel/network/pair_lists.h: the pair lists of processing tools written
// from the module's network, by Tarvel_network's own writer (--lists), into a directory,
// every file whole and all of them or none.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "python/bindings.h"
#include "tarvel/network/condition_lines.h"
#include "tarvel/network/messages.h"
#include "tarvel/network/pair_lists.h"
#include "tarvel/run/report.h"
#include "tarvel/text/output_set.h"
#include "tarvel/tracks/pair_export.h"
using namespace tarvel;

namespace py = pybind11;

namespace tarvel_python {

namespace {

// The lists `kinds` ("date12,alos,..." or "all") of the pairs `columns` marks `chosen`,
// their comment of provenance stating the conditions as Tarvel_network states them,
// written into `directory` (made when missing). A dict: the files written and the
// messages (the warnings of pairs left out of job requests).
py::dict write_lists(const py::dict& columns, const std::vector<bool>& chosen, const std::string& kinds,
                     const std::string& stem, const std::string& directory, const py::dict& conditions) {
    tarvel::network::list_request request;
    if (const std::string why = tarvel::network::parse_pair_lists(kinds, request.lists); !why.empty())
        throw py::value_error("kinds: " + why);
    if (const std::string why = tarvel::network::parse_stem_pattern(stem); !why.empty())
        throw py::value_error("stem: " + why);
    request.stem_pattern = stem;
    const tarvel::network::conditions c = conditions_of(conditions);
    request.provenance = tarvel::network::list_provenance(tarvel::network::condition_lines(c, std::nullopt));
    const std::vector<tarvel::tracks::pair_row> rows = pair_rows_of(columns);
    if (chosen.size() != rows.size()) throw py::value_error("chosen differs in length");
    std::vector<std::string> written;
    string_sink sink;
    std::string error;
    int status = 0;
    {
        py::gil_scoped_release unlocked;
        try {
            const std::filesystem::path dir = tarvel::tracks::make_output_dir(directory);
            tarvel::output_set outputs;
            for (const track_and_network& tn : networks_of(rows, chosen)) {
                const tarvel::network::track_lists lists = make_pair_lists(tn.track, tn.net, request);
                for (const tarvel::network::list_file& f : lists.files) {
                    const std::string path = (dir / f.name).string();
                    tarvel::tracks::write_output(outputs, path, f.text);
                    written.push_back(path);
                }
                if (lists.refused > 0)
                    say(sink, tarvel::network::msg::refused_jobs, tn.track.name.c_str(), lists.refused,
                        lists.refused_scene.c_str());
            }
            tarvel::tracks::commit_outputs(outputs);
        } catch (const driver_error& e) {
            error = e.what();
            status = e.status();
        }
    }
    if (!error.empty()) throw failure(error, status, sink.text());
    py::dict d;
    d["files"] = written;
    d["messages"] = sink.text();
    return d;
}

}  // namespace

void add_binding_pair_lists(py::module_& m) {
    m.def("write_lists", &write_lists,
          "The pair lists of the chosen pairs, written by Tarvel_network's writer: a dict of files and messages.");
}

}  // namespace tarvel_python
