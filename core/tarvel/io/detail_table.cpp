/*
 * Makes, writes, reads and checks the rows of the pair detail table. A row is built with the
 * sensor's figures or without them, then written as one comma-separated line of k_detail_columns
 * fields. Reading goes the other way: the header line is compared whole, each row is parsed by
 * column position, and the row can then be held against its row in the result table. The checking
 * and parsing functions return an empty string when all is well and a message otherwise, while the
 * functions that build rows throw.
 */
#include "tarvel/io/detail_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"

namespace tarvel {

// The order of the titles is the order of the columns, and has to agree with the D_ indexes below,
// with format_detail_row and with detail_figure_texts.
const std::array<const char*, k_detail_columns> k_detail_titles = {
    "No",          "Master_SceneID",  "Slave_SceneID",       "Btemp",
    "Bpara",       "Bperp",           "Slant_Range",         "Look_Angle",
    "Incidence_Angle", "Wavelength",  "Range_Bandwidth",     "Height_of_Ambiguity",
    "Critical_Baseline", "Bperp_Critical_Ratio", "Coherence"};

namespace {

// Positions in a split row, counted from 0. D_WAVE to D_COH must stay the last six: the parser
// tests everything from D_WAVE to the end as one group.
enum : std::size_t { D_NO, D_MASTER, D_SLAVE, D_BTEMP, D_BPARA, D_BPERP, D_RANGE, D_LOOK, D_INC,
                     D_WAVE, D_BAND, D_HA, D_BC, D_RATIO, D_COH };

std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Fields are written without quoting, so a comma or a quote in an id would upset the columns.
// Blanks inside an id pass.
bool id_fits_csv(const std::string& id) {
    if (id.empty()) return false;
    for (const char c : id)
        if (c < ' ' || c > '~' || c == ',' || c == '"') return false;
    return true;
}

// Gives the fewest digits that read back as the same double, without an exponent: 0.25 stays
// "0.25". The buffer has room for any finite double, the largest having 309 digits before the
// point.
std::string shortest(double v) {
    char buf[400];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, p) : fixed(v, 6);
}

// Makes a field from a file fit for a one-line message: at most 80 bytes, with control and
// non-ASCII bytes shown as '?'.
std::string printable(std::string_view t) {
    std::string s(t.substr(0, 80));
    for (char& c : s)
        if (c < ' ' || c > '~') c = '?';
    return s;
}

// The row's pair and look figures, the part every row has.
detail_row pair_part(long no, std::string master_id, std::string slave_id, long btemp_days, double bpara_m,
                     double bperp_m, double slant_range_m, double look_deg, double incidence_deg) {
    detail_row r;
    r.no = no;
    r.master_id = std::move(master_id);
    r.slave_id = std::move(slave_id);
    r.btemp_days = btemp_days;
    r.bpara_m = bpara_m;
    r.bperp_m = bperp_m;
    r.slant_range_m = slant_range_m;
    r.look_deg = look_deg;
    r.incidence_deg = incidence_deg;
    return r;
}

}  // namespace

std::string detail_header() {
    std::string h;
    for (std::size_t i = 0; i < k_detail_columns; ++i) (h += i ? "," : "") += k_detail_titles[i];
    return h + "\n";
}

detail_row make_detail_row(long no, std::string master_id, std::string slave_id, long btemp_days,
                           double bpara_m, double bperp_m, double slant_range_m, double look_deg,
                           double incidence_deg, const sensor_entry& sensor, const coherence_model& model) {
    // The ids are checked before they are moved into the row, which would leave nothing here to
    // test.
    if (!id_fits_csv(master_id) || !id_fits_csv(slave_id))
        throw std::invalid_argument("a scene id must be printable ASCII without commas or quotes");
    // These two do not enter compute_figures, so they are checked here.
    if (!std::isfinite(bpara_m) || !std::isfinite(look_deg))
        throw figures_error("the parallel baseline and the look angle must be numbers");
    detail_row r = pair_part(no, std::move(master_id), std::move(slave_id), btemp_days, bpara_m, bperp_m,
                             slant_range_m, look_deg, incidence_deg);
    r.wavelength_m = sensor.wavelength_m;
    r.range_bandwidth_hz = sensor.range_bandwidth_hz;
    // The time between the scenes is passed as a double, in days; the baseline and the slant range
    // are in metres and the incidence angle in degrees.
    const pair_figures f = compute_figures({static_cast<double>(btemp_days), bperp_m, slant_range_m, incidence_deg},
                                           {sensor.wavelength_m, sensor.range_bandwidth_hz}, model);
    r.height_of_ambiguity_m = f.height_of_ambiguity_m;
    r.critical_baseline_m = f.critical_baseline_m;
    r.bperp_critical_ratio = f.bperp_critical_ratio;
    r.coherence = f.coherence;
    return r;
}

detail_row make_detail_row_without_sensor(long no, std::string master_id, std::string slave_id, long btemp_days,
                                          double bpara_m, double bperp_m, double slant_range_m, double look_deg,
                                          double incidence_deg) {
    if (!id_fits_csv(master_id) || !id_fits_csv(slave_id))
        throw std::invalid_argument("a scene id must be printable ASCII without commas or quotes");
    // No figures are computed from these numbers here, so all five are checked at this point.
    for (const double v : {bpara_m, bperp_m, slant_range_m, look_deg, incidence_deg})
        if (!std::isfinite(v)) throw figures_error("the baselines and the look figures must be numbers");
    detail_row r = pair_part(no, std::move(master_id), std::move(slave_id), btemp_days, bpara_m, bperp_m,
                             slant_range_m, look_deg, incidence_deg);
    // Makes the writer leave the last six columns empty, which parse_detail_row reads back as a
    // row without sensor figures.
    r.sensor_figures = false;
    return r;
}

// Texts of the columns from D_RANGE on, so t[i] belongs to column D_RANGE + i: t[3] is the
// wavelength, column 9 counted from 0. Texts that are not set stay empty but still take their
// place in the row.
std::array<std::string, k_detail_figures> detail_figure_texts(const detail_row& r) {
    std::array<std::string, k_detail_figures> t;
    t[0] = fixed(r.slant_range_m, 3);
    t[1] = fixed(r.look_deg, 6);
    t[2] = fixed(r.incidence_deg, 6);
    if (!r.sensor_figures) return t;
    // The sensor's own values are written in full, where a fixed number of decimals could lose
    // digits.
    t[3] = shortest(r.wavelength_m);
    t[4] = shortest(r.range_bandwidth_hz);
    // A pair without a height of ambiguity gets an empty field here, while the other sensor
    // figures are still written.
    if (r.height_of_ambiguity_m) t[5] = fixed(*r.height_of_ambiguity_m, 2);
    t[6] = fixed(r.critical_baseline_m, 2);
    t[7] = fixed(r.bperp_critical_ratio, 6);
    t[8] = fixed(r.coherence, 4);
    return t;
}

std::string format_detail_row(const detail_row& r) {
    std::string line = std::to_string(r.no);
    const auto add = [&line](const std::string& field) { (line += ',') += field; };
    add(r.master_id);
    add(r.slave_id);
    add(std::to_string(r.btemp_days));
    add(fixed(r.bpara_m, 2));
    add(fixed(r.bperp_m, 2));
    // Six fields are in the line by now and nine follow, which makes the 15 columns. Empty texts
    // are added too, so a row without sensor figures ends in six commas.
    for (const std::string& figure : detail_figure_texts(r)) add(figure);
    return line + "\n";
}

std::string check_detail_header(std::string_view line) {
    std::string header = detail_header();
    // The line to compare comes without its line feed, so the header's own is dropped. The match
    // is exact, letter case and blanks included.
    header.pop_back();
    if (without_cr(line) == header) return {};
    return "the header line " + header + " is expected";
}

// Fills r as it goes, so after a message r may hold part of the new row and part of what it held
// before.
std::string parse_detail_row(std::string_view line, detail_row& r) {
    std::array<std::string_view, k_detail_columns> f;
    const std::size_t count = split_fields(without_cr(line), f);
    if (count != k_detail_columns)
        return std::to_string(count) + " fields found, " + std::to_string(k_detail_columns) + " expected";
    const auto bad = [&f](std::size_t i, const char* what) {
        // Columns are counted from 1 in messages: a bad D_BTEMP, index 3, is reported as column 4
        // (Btemp).
        return "column " + std::to_string(i + 1) + " (" + k_detail_titles[i] + "): '" + printable(f[i]) + "' is not " +
               what;
    };
    if (!read_field_integer(f[D_NO], r.no)) return bad(D_NO, "an integer");
    r.master_id.assign(trim(f[D_MASTER]));
    r.slave_id.assign(trim(f[D_SLAVE]));
    // Tested after trimming, so an id of blanks alone is refused as well.
    if (r.master_id.empty()) return bad(D_MASTER, "a scene id");
    if (r.slave_id.empty()) return bad(D_SLAVE, "a scene id");
    if (!read_field_integer(f[D_BTEMP], r.btemp_days)) return bad(D_BTEMP, "an integer");
    struct num { std::size_t col; double* v; };
    for (const num& n : {num{D_BPARA, &r.bpara_m}, num{D_BPERP, &r.bperp_m}, num{D_RANGE, &r.slant_range_m},
                         num{D_LOOK, &r.look_deg}, num{D_INC, &r.incidence_deg}})
        if (!read_field_decimal(f[n.col], *n.v)) return bad(n.col, "a number");
    // The figures that need the sensor: all six empty (a mode the sensor table
    // does not know), or all there.
    r.sensor_figures = false;
    // A row object may be used again for the next line, so the old height must not survive the
    // early return below. The other sensor figures do keep their old values then, and count only
    // when sensor_figures is true.
    r.height_of_ambiguity_m.reset();
    if (std::all_of(f.begin() + static_cast<std::ptrdiff_t>(D_WAVE), f.end(), [](std::string_view t) { return t.empty(); })) return {};
    r.sensor_figures = true;
    // D_HA is left out of this list because it alone may be empty when the others are given. A row
    // with some but not all of these five is refused.
    for (const num& n : {num{D_WAVE, &r.wavelength_m},
                         num{D_BAND, &r.range_bandwidth_hz}, num{D_BC, &r.critical_baseline_m},
                         num{D_RATIO, &r.bperp_critical_ratio}, num{D_COH, &r.coherence}})
        if (!read_field_decimal(f[n.col], *n.v)) return bad(n.col, "a number");
    r.height_of_ambiguity_m.reset();
    if (!f[D_HA].empty()) {
        double ha = 0;
        if (!read_field_decimal(f[D_HA], ha)) return bad(D_HA, "a number or empty");
        r.height_of_ambiguity_m = ha;
    }
    // Both ends are allowed: 0 and 1 pass.
    if (r.coherence < 0 || r.coherence > 1) return bad(D_COH, "a coherence between 0 and 1");
    return {};
}

// Reports the first difference found: the pair number, then the ids, then the baselines.
std::string detail_mismatch(const detail_row& d, const result_row& r) {
    if (d.no != r.no) return "pair number " + std::to_string(d.no) + ", " + std::to_string(r.no) + " in the result table";
    if (d.master_id != r.master.id || d.slave_id != r.slave.id)
        return "pair " + d.master_id + " - " + d.slave_id + ", " + r.master.id + " - " + r.slave.id +
               " in the result table";
    // Equal numbers of one sign are written alike: the texts are made only for the others.
    const auto same_text = [](double a, double b) {
        // Baselines are compared as the table writes them, to two decimals, so 12.34 read from the
        // file agrees with a computed 12.3412. The signs are looked at because 0.0 and -0.0
        // compare equal but may be written differently.
        return (a == b && std::signbit(a) == std::signbit(b)) || fixed(a, 2) == fixed(b, 2);
    };
    if (!same_text(d.bpara_m, r.bpara_m) || !same_text(d.bperp_m, r.bperp_m))
        return "baselines " + fixed(d.bpara_m, 2) + " m, " + fixed(d.bperp_m, 2) + " m; " + fixed(r.bpara_m, 2) +
               " m, " + fixed(r.bperp_m, 2) + " m in the result table";
    return {};
}

}  // namespace tarvel
