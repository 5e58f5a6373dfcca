// Bindings of tarvel/tracks/table_index.h: a result table (and its detail table) read
// with the core's reader and the checks of Tarvel_plot, as NumPy columns; its messages
// kept as the search's are.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/run/report.h"
#include "python/bindings.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/tracks/table_index.h"
using namespace tarvel;

namespace py = pybind11;

namespace tarvel_python {

namespace {

// The columns of the table in table order: times in ms from 1970-01-01, figures NaN
// without a detail table, and the messages of the read. Raises TarvelError with the
// plot program's message and the messages before it.
py::dict read_result_table(const std::string& path, const std::string& detail) {
    using tarvel::tracks::pair_row;
    std::vector<pair_row> rows;
    // Declared outside the try block so that the messages written before a failure are still there
    // for the exception.
    string_sink sink;
    try {
        // The read runs without the interpreter lock and fills C++ objects only. The lock is taken
        // back when this object is destroyed, also when an exception leaves the block, so the
        // handler below runs with it held.
        py::gil_scoped_release unlocked;
        const tarvel::tracks::table_index index = tarvel::tracks::open_table(
            path, detail.empty() ? std::nullopt : std::optional<std::string>(detail), sink);
        // Rows are handed over one at a time and copied, because they are needed after the index
        // is gone. The whole table is therefore in memory from here on.
        tarvel::tracks::for_each_row(index, [&rows](const pair_row& r) { rows.push_back(r); });
    } catch (const driver_error& e) {
        throw failure(e.what(), e.status(), sink.text());
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::size_t n = rows.size();
    std::vector<std::int64_t> no(n), rsp(n), frame(n), btemp(n), master_time(n), slave_time(n), master_tbl(n),
        slave_tbl(n);
    std::vector<double> bpara(n), bperp(n), master_lat(n), master_lon(n), master_nadir(n), slave_lat(n), slave_lon(n),
        slave_nadir(n);
    // Nine columns, filled with NaN so that a row without detail needs no further work. Their
    // order is shared by `values` in the loop and `names` at the end; a figure added or moved must
    // change in all three places.
    std::vector<std::vector<double>> figures(9, std::vector<double>(n, nan));
    // Texts go into Python lists, filled by append, so each needs exactly one append per row to
    // stay level with the numeric columns.
    py::list direction, master_id, master_orb, master_mode, master_pol, master_scan, master_burst, master_yaw,
        slave_id, slave_orb, slave_mode, slave_pol, slave_scan, slave_burst, slave_yaw;
    for (std::size_t i = 0; i < n; ++i) {
        const pair_row& r = rows[i];
        no[i] = r.no;
        rsp[i] = r.rsp;
        frame[i] = r.frame;
        direction.append(r.direction);
        // Milliseconds since 1970-01-01, the form from which pair_rows_of and select_network
        // rebuild the times with obs_time_of_ms.
        master_time[i] = tarvel::epoch_ms(r.master_time);
        slave_time[i] = tarvel::epoch_ms(r.slave_time);
        bpara[i] = r.bpara_m;
        bperp[i] = r.bperp_m;
        master_id.append(r.master.id);
        master_lat[i] = r.master.lat_deg;
        master_lon[i] = r.master.lon_deg;
        master_orb.append(r.master.orbit);
        master_tbl[i] = r.master.tblno;
        master_mode.append(r.master.mode);
        master_pol.append(r.master.pol);
        master_nadir[i] = r.master.nadir_deg;
        master_scan.append(r.master.scan);
        master_burst.append(r.master.rate);
        master_yaw.append(r.master.yaw);
        slave_id.append(r.slave.id);
        slave_lat[i] = r.slave.lat_deg;
        slave_lon[i] = r.slave.lon_deg;
        slave_orb.append(r.slave.orbit);
        slave_tbl[i] = r.slave.tblno;
        slave_mode.append(r.slave.mode);
        slave_pol.append(r.slave.pol);
        slave_nadir[i] = r.slave.nadir_deg;
        slave_scan.append(r.slave.scan);
        slave_burst.append(r.slave.rate);
        slave_yaw.append(r.slave.yaw);
        // Computed from the row itself and not taken from the detail, so it is set for rows
        // without a detail table too.
        btemp[i] = tarvel::tracks::temporal_baseline_days(r);
        if (r.detail) {
            const tarvel::detail_row& f = *r.detail;
            // An absent height of ambiguity becomes NaN, which pair_rows_of turns back into an
            // empty value. The last three figures are those select_network needs for its detail.
            const double values[] = {f.slant_range_m, f.look_deg, f.incidence_deg, f.wavelength_m,
                                     f.range_bandwidth_hz, f.height_of_ambiguity_m.value_or(nan),
                                     f.critical_baseline_m, f.bperp_critical_ratio, f.coherence};
            for (std::size_t k = 0; k < std::size(values); ++k) figures[k][i] = values[k];
        }
    }
    // Copies a vector into a new NumPy array whose element type follows the vector's: int64 for
    // counts and times, float64 for figures. The vectors can then end with the function.
    const auto column = [](const auto& values) {
        using T = typename std::decay_t<decltype(values)>::value_type;
        return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
    };
    py::dict d;
    // The keys from here to the end are a contract with pair_rows_of, which looks them up by name.
    // Renaming one here makes that lookup raise KeyError.
    d["messages"] = sink.text();
    d["no"] = column(no);
    d["rsp"] = column(rsp);
    d["frame"] = column(frame);
    d["direction"] = direction;
    d["master_time"] = column(master_time);
    d["slave_time"] = column(slave_time);
    d["bpara"] = column(bpara);
    d["bperp"] = column(bperp);
    d["master_id"] = master_id;
    d["master_lat"] = column(master_lat);
    d["master_lon"] = column(master_lon);
    d["master_orb"] = master_orb;
    d["master_tbl"] = column(master_tbl);
    d["master_mode"] = master_mode;
    d["master_pol"] = master_pol;
    d["master_nadir"] = column(master_nadir);
    d["master_scan"] = master_scan;
    d["master_burst"] = master_burst;
    d["master_yaw"] = master_yaw;
    d["slave_id"] = slave_id;
    d["slave_lat"] = column(slave_lat);
    d["slave_lon"] = column(slave_lon);
    d["slave_orb"] = slave_orb;
    d["slave_tbl"] = column(slave_tbl);
    d["slave_mode"] = slave_mode;
    d["slave_pol"] = slave_pol;
    d["slave_nadir"] = column(slave_nadir);
    d["slave_scan"] = slave_scan;
    d["slave_burst"] = slave_burst;
    d["slave_yaw"] = slave_yaw;
    d["btemp"] = column(btemp);
    // Position k names figures[k], so "slant_range" belongs to column 0 and "coherence" to column
    // 8. pair_rows_of takes a NaN under "slant_range" as a row without detail.
    const char* names[] = {"slant_range", "look_angle", "incidence_angle", "wavelength", "range_bandwidth",
                           "height_of_ambiguity", "critical_baseline", "bperp_critical_ratio", "coherence"};
    for (std::size_t k = 0; k < std::size(names); ++k) d[names[k]] = column(figures[k]);
    return d;
}

}  // namespace

// Both arguments are required from Python: a call without a detail table passes the empty string,
// which becomes "no detail" in the read.
void add_binding_table_index(py::module_& m) {
    m.def("read_result_table", &read_result_table, py::arg("path"), py::arg("detail"),
          "A result table (and detail table, or '') with the core's reader: a dict of columns and messages.");
}

}  // namespace tarvel_python
