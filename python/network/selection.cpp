// Bindings of tarvel/network/selection.h and options.h: the network selection over pairs
// given column by column, track by track as Tarvel_network selects, for conditions read
// by the network's option reader, with its messages kept as the search's are.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/run/report.h"
#include "python/bindings.h"
#include "tarvel/network/delaunay.h"
#include "tarvel/network/messages.h"
#include "tarvel/network/options.h"
#include "tarvel/network/selection.h"
#include "tarvel/io/detail_table.h"
#include "tarvel/network/table_check.h"
#include "tarvel/text/csv.h"
#include "tarvel/time/civil_time.h"
#include "tarvel/tracks/track_model.h"
using namespace tarvel;

namespace py = pybind11;

namespace tarvel_python {

// The network's options from the module's keyword arguments, by the core's option
// reader (tarvel/network/options.h): `conditions` maps each keyword (an option's name
// without "--", '-' written '_'; "seasons" for --season) to its value, None for none,
// in the order they are read: numbers and counts (checked by take_condition before),
// True or False, a text (star), lists of texts (seasons, and the lists each text an
// option's value), (days, metres) pairs (hierarchy). ValueError names the keyword.
tarvel::network::network_options options_of(const py::dict& conditions) {
    using tarvel::network::option_id;
    // Starts from the defaults of network_options, and a keyword that is absent or None leaves its
    // default in place. The conditions are applied one by one in the order of the dict, and the
    // first refused value ends the reading with ValueError, so no half-read options reach a
    // caller.
    tarvel::network::network_options o;
    for (const auto& [key_object, value] : conditions) {
        const std::string key = py::str(key_object);
        if (value.is_none()) continue;
        // For example "max_days" becomes "--max-days", and "seasons" becomes "--season", the one
        // keyword whose name differs from its option by more than the dashes.
        std::string name = "--" + (key == "seasons" ? std::string("season") : key);
        std::replace(name.begin(), name.end(), '_', '-');
        const tarvel::network::option_spec* option = tarvel::network::find_option(name);
        // An option that the table knows but that does not choose pairs is refused like an unknown
        // name, so such options cannot slip in through `conditions`.
        if (option == nullptr || !option->chooses) throw py::value_error("no condition '" + key + "'");
        // Throws on every call, so no case below needs to handle the flow after it. The text is
        // the keyword and the reason, as "max_ratio: <why>".
        const auto refused = [&key](const std::string& why) { throw py::value_error(key + ": " + why); };
        switch (option->id) {
            case option_id::connect:
            case option_id::delaunay:
            case option_id::spanning_tree:
                // A False is handed on too, not skipped as None is. There is no reason to test
                // here, since flags are not refused.
                tarvel::network::take_flag(o, option->id, value.cast<bool>());
                break;
            case option_id::nearest:
            case option_id::sequential:
                // The take_ functions of numbers, counts and steps return a null pointer for an
                // accepted value and the reason otherwise. take_condition hands counts over as
                // Python ints, which is what this cast expects.
                if (const char* why = tarvel::network::take_count(o, option->id, value.cast<std::size_t>()))
                    refused(why);
                break;
            case option_id::star: {
                // The text readers report differently from take_count: an empty string means
                // accepted, so the test is on empty() and not on null.
                const std::string why = tarvel::network::read_option_value(o, *option, value.cast<std::string>());
                if (!why.empty()) refused(why);
                break;
            }
            case option_id::season:
                // Each text is read as if the option had been given once more. The refusal quotes
                // the text instead of the keyword, so the user sees which entry of the list is
                // wrong.
                for (const std::string& text : value.cast<std::vector<std::string>>()) {
                    const std::string why = tarvel::network::read_option_value(o, *option, text);
                    if (!why.empty()) throw py::value_error("season '" + text + "': " + why);
                }
                break;
            case option_id::hierarchy:
                // The steps are handed over in list order, and the first one refused ends the
                // reading. A pair (12, 150) arrives as days = 12 and metres = 150.
                for (const auto& [days, metres] : value.cast<std::vector<std::pair<double, double>>>())
                    if (const char* why = tarvel::network::take_limit_step(o, days, metres)) refused(why);
                break;
            case option_id::exclude_scenes:
            case option_id::exclude_pairs:
            case option_id::include_pairs:
                // Each text an option's value (entries separated by commas; no @FILE).
                for (const std::string& text : value.cast<std::vector<std::string>>()) {
                    const std::string why =
                        tarvel::network::take_list(o, option->id, text, tarvel::network::list_form::option);
                    if (!why.empty()) refused(why);
                }
                break;
            case option_id::max_days:
            case option_id::max_bperp:
            case option_id::max_ratio:
            case option_id::min_coherence:
            case option_id::bridges:
                if (const char* why = tarvel::network::take_number(o, option->id, value.cast<double>())) refused(why);
                break;
            // An option that chooses pairs but has no case above ends here with the text of an
            // unknown keyword. A new choosing option in the core therefore needs its own case
            // before Python can use it.
            default:
                throw py::value_error("no condition '" + key + "'");
        }
    }
    return o;
}

// Keeps the conditions alone and drops what else the options hold. The refusals are those of
// options_of.
tarvel::network::conditions conditions_of(const py::dict& conditions) { return options_of(conditions).cond; }

namespace {

template <class T>
std::vector<T> column_of(const py::dict& columns, const char* name) {
    // A name missing from the dict raises KeyError. The list is converted element by element into
    // a new vector, so later changes to the Python list have no effect on it.
    return columns[name].cast<std::vector<T>>();
}

}  // namespace

// Turns columns back into table rows, reading the names that read_result_table writes. The length
// of "no" fixes the number of rows, and every other column must match it or ValueError names the
// column.
std::vector<tarvel::tracks::pair_row> pair_rows_of(const py::dict& columns) {
    const auto no = column_of<long>(columns, "no");
    const std::size_t n = no.size();
    // This lambda and the two after it check the length once per column, which is what lets the
    // loop below index with [] and no bounds check. A column read in another way would need its
    // own check.
    const auto ints = [&](const char* name) {
        auto v = column_of<long>(columns, name);
        if (v.size() != n) throw py::value_error(std::string(name) + " differs in length");
        return v;
    };
    const auto reals = [&](const char* name) {
        auto v = column_of<double>(columns, name);
        if (v.size() != n) throw py::value_error(std::string(name) + " differs in length");
        return v;
    };
    const auto texts = [&](const char* name) {
        auto v = column_of<std::string>(columns, name);
        if (v.size() != n) throw py::value_error(std::string(name) + " differs in length");
        return v;
    };
    const auto rsp = ints("rsp"), frame = ints("frame"), master_time = ints("master_time"),
               slave_time = ints("slave_time"), btemp = ints("btemp");
    const auto direction = texts("direction");
    const auto bpara = reals("bpara"), bperp = reals("bperp");
    const auto slant = reals("slant_range"), look = reals("look_angle"), incidence = reals("incidence_angle"),
               wavelength = reals("wavelength"), bandwidth = reals("range_bandwidth"),
               hoa = reals("height_of_ambiguity"), critical = reals("critical_baseline"),
               ratio = reals("bperp_critical_ratio"), coherence = reals("coherence");
    // The columns of one side of the pairs, where index i is the same row in each vector.
    struct scene_columns {
        std::vector<std::string> id, orb, mode, pol, scan, burst, yaw;
        std::vector<double> lat, lon, nadir;
        std::vector<long> tbl;
    };
    // Builds the names from the prefix, so "master_" and "id" read the column "master_id". The
    // joined string is a temporary that lives until its statement ends, long enough for the
    // c_str() passed on.
    const auto scenes = [&](const std::string& prefix) {
        scene_columns c;
        c.id = texts((prefix + "id").c_str());
        c.orb = texts((prefix + "orb").c_str());
        c.mode = texts((prefix + "mode").c_str());
        c.pol = texts((prefix + "pol").c_str());
        c.scan = texts((prefix + "scan").c_str());
        c.burst = texts((prefix + "burst").c_str());
        c.yaw = texts((prefix + "yaw").c_str());
        c.lat = reals((prefix + "lat").c_str());
        c.lon = reals((prefix + "lon").c_str());
        c.nadir = reals((prefix + "nadir").c_str());
        c.tbl = ints((prefix + "tbl").c_str());
        return c;
    };
    const scene_columns m = scenes("master_"), sl = scenes("slave_");
    // Gathers row i of one side into a scene. The names differ in one place: the burst column
    // fills the field `rate`, as read_result_table takes it from there.
    const auto scene = [](const scene_columns& c, std::size_t i) {
        tarvel::result_scene s;
        s.id = c.id[i];
        s.lat_deg = c.lat[i];
        s.lon_deg = c.lon[i];
        s.orbit = c.orb[i];
        s.tblno = static_cast<int>(c.tbl[i]);
        s.mode = c.mode[i];
        s.pol = c.pol[i];
        s.nadir_deg = c.nadir[i];
        s.scan = c.scan[i];
        s.rate = c.burst[i];
        s.yaw = c.yaw[i];
        return s;
    };
    std::vector<tarvel::tracks::pair_row> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        tarvel::tracks::pair_row& r = rows[i];
        r.line = i + 2;
        r.no = static_cast<int>(no[i]);
        r.rsp = static_cast<int>(rsp[i]);
        r.frame = static_cast<int>(frame[i]);
        r.direction = direction[i];
        r.bpara_m = bpara[i];
        r.bperp_m = bperp[i];
        r.master = scene(m, i);
        r.slave = scene(sl, i);
        r.master_time = tarvel::obs_time_of_ms(master_time[i]);
        r.slave_time = tarvel::obs_time_of_ms(slave_time[i]);
        // A NaN slant range marks a row without detail. Its `detail` stays empty, whatever the
        // other detail columns hold, and all fields of the row itself must be set before this
        // point.
        if (std::isnan(slant[i])) continue;
        tarvel::detail_row d;
        d.no = no[i];
        d.master_id = r.master.id;
        d.slave_id = r.slave.id;
        d.btemp_days = btemp[i];
        d.bpara_m = r.bpara_m;
        d.bperp_m = r.bperp_m;
        d.slant_range_m = slant[i];
        d.look_deg = look[i];
        d.incidence_deg = incidence[i];
        // The wavelength decides for the whole group of sensor figures. When it is NaN the detail
        // row still carries range and angles, while the fields below keep the defaults of
        // detail_row.
        d.sensor_figures = !std::isnan(wavelength[i]);
        if (d.sensor_figures) {
            d.wavelength_m = wavelength[i];
            d.range_bandwidth_hz = bandwidth[i];
            // The height of ambiguity is optional, so NaN becomes an empty value.
            // read_result_table does the reverse with value_or(nan), and the two must stay in step
            // for a table to survive the round trip.
            if (!std::isnan(hoa[i])) d.height_of_ambiguity_m = hoa[i];
            d.critical_baseline_m = critical[i];
            d.bperp_critical_ratio = ratio[i];
            d.coherence = coherence[i];
        }
        r.detail = d;
    }
    return rows;
}

// Builds the networks for a choice made elsewhere: a pair is in the network when one of its rows
// is marked in `chosen`, which has one entry per row. The tracks returned point into `rows`, so
// the caller must keep that vector alive and unchanged while using them.
std::vector<track_and_network> networks_of(const std::vector<tarvel::tracks::pair_row>& rows,
                                           const std::vector<bool>& chosen) {
    std::vector<track_and_network> out;
    for (tarvel::tracks::track_model& t : tarvel::tracks::build_tracks(rows)) {
        tarvel::network::track_network net;
        // One entry per pair of the track, where 0 means not chosen.
        net.reasons.assign(t.pairs.size(), 0);
        // A row's index is its distance from the start of `rows`, which works because the tracks
        // hold pointers into that vector and not copies. If a pair has rows 4 and 9 and only
        // chosen[9] is true, the pair is still listed. A `chosen` that is too short throws in
        // at().
        for (std::size_t k = 0; k < t.pairs.size(); ++k)
            for (const tarvel::tracks::pair_row* r : t.pairs[k].rows)
                if (chosen.at(static_cast<std::size_t>(r - rows.data()))) net.reasons[k] = tarvel::network::listed;
        // Comes after the reasons are filled in, and before both objects are moved into the
        // result.
        tarvel::network::number_components(t, net);
        out.push_back({std::move(t), std::move(net)});
    }
    return out;
}

namespace {

// A column of `pairs` (a dict of lists) as a vector.
template <class T>
std::vector<T> column(const py::dict& pairs, const char* name) {
    // Does not compare lengths; select_network reads the columns with at() for that reason.
    return pairs[name].cast<std::vector<T>>();
}

// A dict: per pair the reason bits (0: not chosen) and the component in its track (-1:
// not chosen), and the messages of every track's choice. `pairs` holds the columns (no,
// rsp, frame, direction, master_id, master_time, slave_id, slave_time, bpara, bperp,
// critical_baseline, bperp_critical_ratio, coherence), times in ms from 1970-01-01;
// `conditions` the keyword arguments (options_of). The conditions are checked against
// the whole table first, as Tarvel_network checks them (table_check.h), the table named
// `table` in the refusal: TarvelError.
py::dict select_network(const py::dict& pairs, const py::dict& conditions, const std::string& table) {
    // Read before any column, so a wrong condition is reported ahead of a wrong table. `c` below
    // is a reference into this object, which must live as long as it is used.
    const tarvel::network::network_options options = options_of(conditions);
    const tarvel::network::conditions& c = options.cond;
    const std::vector<long> no = column<long>(pairs, "no");
    const std::vector<int> rsp = column<int>(pairs, "rsp"), frame = column<int>(pairs, "frame");
    const std::vector<std::string> direction = column<std::string>(pairs, "direction");
    const std::vector<std::string> master_id = column<std::string>(pairs, "master_id");
    const std::vector<std::string> slave_id = column<std::string>(pairs, "slave_id");
    const std::vector<std::int64_t> master_time = column<std::int64_t>(pairs, "master_time");
    const std::vector<std::int64_t> slave_time = column<std::int64_t>(pairs, "slave_time");
    const std::vector<double> bpara = column<double>(pairs, "bpara"), bperp = column<double>(pairs, "bperp");
    const std::vector<double> critical_baseline = column<double>(pairs, "critical_baseline");
    const std::vector<double> ratio = column<double>(pairs, "bperp_critical_ratio");
    const std::vector<double> coherence = column<double>(pairs, "coherence");
    // The length of "no" sets the number of rows. A shorter column makes at() throw, which reaches
    // Python as IndexError.
    const std::size_t n = no.size();
    std::vector<tarvel::tracks::pair_row> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        tarvel::tracks::pair_row& r = rows[i];
        r.line = i + 2;
        r.no = static_cast<int>(no[i]);
        r.rsp = rsp.at(i);
        r.frame = frame.at(i);
        r.direction = direction.at(i);
        r.bpara_m = bpara.at(i);
        r.bperp_m = bperp.at(i);
        r.master.id = master_id.at(i);
        r.slave.id = slave_id.at(i);
        r.master_time = tarvel::obs_time_of_ms(master_time.at(i));
        r.slave_time = tarvel::obs_time_of_ms(slave_time.at(i));
        // The detail is attached only if all three figures are numbers; with a ratio of 0.2 and a
        // coherence of NaN the row has none. The fields not set here keep their defaults, since
        // this dict carries no other detail columns.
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
    // Filled with the values for "not chosen", so the loop below writes only the rows of chosen
    // pairs.
    std::vector<long> reasons(n, 0), component(n, -1);
    string_sink sink;
    {
        // Other Python threads may run during the selection. Nothing in this block may touch a
        // Python object, which is why the columns were copied into C++ vectors first and the
        // arrays are built after the block.
        py::gil_scoped_release unlocked;
        try {
            tarvel::network::check_table(rows, c, table);
        } catch (const driver_error& e) {
            // The messages are empty because the table check comes before the first write to the
            // sink.
            throw failure(e.what(), e.status(), "");
        }
        for (const tarvel::tracks::track_model& t : tarvel::tracks::build_tracks(rows)) {
            // The tracks are chosen independently but share one sink, so their messages follow
            // each other in track order.
            const tarvel::network::track_network net = tarvel::network::choose_track(t, c, sink);
            for (std::size_t k = 0; k < t.pairs.size(); ++k) {
                if (net.reasons[k] == 0) continue;
                for (const tarvel::tracks::pair_row* r : t.pairs[k].rows) {
                    // `rows` must not be resized once the tracks are built, as the index comes
                    // from the pointer. Every row of a pair gets the same values: a pair with rows
                    // 3 and 8 fills both entries.
                    const auto i = static_cast<std::size_t>(r - rows.data());
                    reasons[i] = net.reasons[k];
                    // The component is looked up by the pair's master scene. It counts within its
                    // track, so the same number in two tracks does not mean one component.
                    component[i] = static_cast<long>(net.component[t.pairs[k].master]);
                }
            }
        }
    }
    py::dict d;
    // The array constructor copies the data, as no owner is passed, so the vectors may go out of
    // scope on return.
    d["reasons"] = py::array_t<long>(static_cast<py::ssize_t>(n), reasons.data());
    d["component"] = py::array_t<long>(static_cast<py::ssize_t>(n), component.data());
    d["messages"] = sink.text();
    return d;
}

// The value of the condition `name` as Tarvel_network's option takes it (a float, or
// for `nearest` and `sequential` an int), from a Python number (the caller has checked
// that it is one). Raises ValueError "<name>: <what is expected>, not <value>" when the
// option would refuse it: as the option, a number too large for a double (2**1024) is
// no finite number, and a count too large for the program's whole numbers is no count.
py::object take_condition(const std::string& name, const py::object& value) {
    using tarvel::network::condition;
    // "sequential" shares the entry of `nearest` because both are counts under the same rule. The
    // error texts still show the name the caller gave.
    static const std::pair<const char*, condition> k_names[] = {
        {"max_days", condition::max_days},           {"max_bperp", condition::max_bperp},
        {"max_ratio", condition::max_ratio},         {"min_coherence", condition::min_coherence},
        {"nearest", condition::nearest},             {"bridges", condition::bridges},
        {"sequential", condition::nearest}};
    const auto* found = std::find_if(std::begin(k_names), std::end(k_names),
                                     [&name](const auto& n) { return name == n.first; });
    if (found == std::end(k_names)) throw py::value_error("no condition '" + name + "'");
    const condition which = found->second;
    // The value as a double; beyond the doubles (an int of 2**1024), an infinity.
    double v = PyFloat_AsDouble(value.ptr());
    std::string shown;
    // -1.0 is both a valid result and the sign of a failure, so only a pending Python error tells
    // them apart. A plain -1 goes on to the check of the condition.
    if (v == -1.0 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
        PyErr_Clear();
        // The sign is taken by comparing in Python, since the number does not fit a double:
        // 2**1024 becomes plus infinity and -(2**1024) minus infinity. The text shown keeps the
        // number as the caller gave it. The pending error must be cleared before these calls into
        // Python.
        v = value < py::int_(0) ? -HUGE_VAL : HUGE_VAL;
        shown = py::repr(value).cast<std::string>();
    } else {
        // Shown as a float even for an int, so a refused -3 reads "not -3.0".
        shown = py::repr(py::float_(v)).cast<std::string>();
    }
    const char* why = tarvel::network::condition_problem(which, v);
    // Only a count that passed the check as a double gets here. The double may have been rounded,
    // so the range is tested again on the exact integer.
    if (why == nullptr && which == condition::nearest) {
        // A count the program reads into its whole numbers (std::size_t).
        const py::int_ whole(value);
        const unsigned long long n = PyLong_AsUnsignedLongLong(whole.ptr());
        // The conversion reports a number above the range as a Python error: 2**64 does not fit
        // and lands here. The error is cleared because it is replaced by this function's own
        // ValueError. The text becomes 18446744073709551616, not the rounded float form.
        if (PyErr_Occurred()) {
            PyErr_Clear();
            why = tarvel::network::msg::expect_count;
            shown = py::repr(whole).cast<std::string>();
        } else if (n > std::numeric_limits<std::size_t>::max()) {
            why = tarvel::network::msg::expect_count;
            shown = py::repr(whole).cast<std::string>();
        } else {
            // Counts return as an int, so that options_of can cast them to std::size_t.
            return whole;
        }
    }
    if (why != nullptr) throw py::value_error(name + ": " + why + ", not " + shown);
    return py::float_(v);
}

}  // namespace

void add_binding_network_selection(py::module_& m) {
    m.def("select_network", &select_network, py::arg("pairs"), py::arg("conditions"), py::arg("table"),
          "The network selection over pairs given column by column (a dict of lists) for the conditions (a dict "
          "of the keyword arguments): a dict of reasons, components and messages.");
    m.def("take_condition", &take_condition, py::arg("name"), py::arg("value"),
          "The condition's value as Tarvel_network's option takes it; ValueError when the option refuses it.");
    m.def("reason_text", &tarvel::network::reason_text, py::arg("reasons"), "The reason bits as text.");
    m.def(
        "delaunay_edges",
        [](const std::vector<double>& x, const std::vector<double>& y) {
            // Must come first, as the loop runs over x and indexes y with the same i.
            if (x.size() != y.size()) throw py::value_error("x and y differ in length");
            std::vector<tarvel::network::plane_point> points;
            for (std::size_t i = 0; i < x.size(); ++i) {
                // The triangulation scales each axis by its range, which a NaN or an infinity
                // would make meaningless.
                if (!std::isfinite(x[i]) || !std::isfinite(y[i])) throw py::value_error("coordinates must be finite");
                // The points keep the order of the input, so the indices in the returned edges
                // refer to positions in x and y.
                points.push_back({x[i], y[i]});
            }
            return tarvel::network::delaunay_edges(points);
        },
        py::arg("x"), py::arg("y"),
        "The edges (i, j), i < j, of the Delaunay triangulation of the points, each axis scaled by its range.");
}

}  // namespace tarvel_python
