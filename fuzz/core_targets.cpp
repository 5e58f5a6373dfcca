// Fuzz targets over the core's readers: the result table, the detail table, the sensor
// table, the scene catalogue, the observation mode table and the engine's batch
// protocol on both sides. Each checks what its reader promises.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets.h"
#include "tarvel/io/batch_protocol.h"
#include "tarvel/io/catalogue.h"
#include "tarvel/io/detail_table.h"
#include "tarvel/io/footprint_table.h"
#include "tarvel/io/mode_table.h"
#include "tarvel/io/result_table.h"
#include "tarvel/io/sensor_table.h"
#include "tarvel/map/footprint.h"
#include "tarvel/map/geojson.h"
#include "tarvel/network/delaunay.h"
#include "tarvel/network/designs.h"
#include "tarvel/network/selection.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/field_number.h"
#include "tarvel/tracks/track_model.h"

namespace {

std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

bool printable(std::string_view s) {
    for (const char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// The rows of a result table text up to its first fault.
std::vector<tarvel::result_row> result_rows_of(std::string_view text) {
    std::vector<tarvel::result_row> rows;
    tarvel::result_reader reader("fuzz");
    try {
        for (std::string_view rest = text; !rest.empty();) {
            const std::size_t eol = rest.find('\n');
            tarvel::result_row row;
            if (reader.next(rest.substr(0, eol), row)) rows.push_back(std::move(row));
            rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        }
    } catch (const tarvel::result_table_error&) {
    }
    return rows;
}

// A whole result table: every row it accepts has finite baselines, non-empty printable
// scene ids and valid times, and no more rows than the text has lines.
int result_table(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = as_text(data, size);
    const std::vector<tarvel::result_row> rows = result_rows_of(text);
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    if (rows.size() > lines) __builtin_trap();
    for (const tarvel::result_row& r : rows) {
        if (!std::isfinite(r.bpara_m) || !std::isfinite(r.bperp_m)) __builtin_trap();
        if (r.master.id.empty() || r.slave.id.empty()) __builtin_trap();
        if (!printable(r.master.id) || !printable(r.slave.id)) __builtin_trap();
        for (const tarvel::obs_time* t : {&r.master_time, &r.slave_time})
            if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->hour > 23 || t->minute > 59 ||
                t->second > 60)
                __builtin_trap();
    }
    return 0;
}

// Tracks from a result table (the first byte steers the network conditions): every
// placed scene has a finite position, the reference is placed at 0, every pair names two
// scenes of its track, and a network has a reason per pair and a component per scene.
int tracks(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned steer = data[0];
    std::vector<tarvel::tracks::pair_row> rows;
    for (tarvel::result_row& r : result_rows_of(as_text(data + 1, size - 1))) rows.push_back({std::move(r), {}});
    tarvel::network::conditions c;
    if ((steer & 1U) != 0) c.nearest = 1 + (steer >> 4);
    if ((steer & 2U) != 0) c.bridge_tolerance = 30;
    if ((steer & 4U) != 0) c.max_days = 48;
    if ((steer & 8U) != 0) c.max_bperp_m = 150;
    c.connect = (steer & 0x80U) != 0;
    for (const tarvel::tracks::track_model& t : tarvel::tracks::build_tracks(rows)) {
        if (t.scenes.empty() || t.reference >= t.scenes.size()) __builtin_trap();
        if (!t.scenes[t.reference].placed || t.scenes[t.reference].bperp_m != 0) __builtin_trap();
        for (const tarvel::tracks::scene_node& s : t.scenes)
            if (s.placed && !std::isfinite(s.bperp_m)) __builtin_trap();
        for (const tarvel::tracks::track_pair& p : t.pairs)
            if (p.master >= t.scenes.size() || p.slave >= t.scenes.size() || p.master == p.slave || p.rows.empty())
                __builtin_trap();
        const tarvel::network::track_network n = tarvel::network::select_network(t, c);
        if (n.reasons.size() != t.pairs.size() || n.component.size() != t.scenes.size()) __builtin_trap();
    }
    return 0;
}

// The network designs over the tracks of a result table (the first byte steers the
// designs, the second the scenes and pairs left out or taken): every pair a design
// chooses is a pair of the table between scenes not left out, and the spanning tree
// joins no scene to itself twice (at most scenes - 1 of its pairs).
int designs(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned steer = data[0], choose = data[1];
    std::vector<tarvel::tracks::pair_row> rows;
    for (tarvel::result_row& r : result_rows_of(as_text(data + 2, size - 2))) rows.push_back({std::move(r), {}});
    for (const tarvel::tracks::track_model& t : tarvel::tracks::build_tracks(rows)) {
        tarvel::network::conditions c;
        if ((steer & 1U) != 0) c.design.sequential = (steer >> 5) & 3U;
        if ((steer & 2U) != 0) c.design.star = (steer & 0x80U) != 0 ? tarvel::network::scene_date(t.scenes.back())
                                                                     : t.scenes.front().id;
        c.design.delaunay = (steer & 4U) != 0;
        c.design.spanning_tree = (steer & 8U) != 0;
        if ((steer & 16U) != 0) c.design.hierarchy = {{48, 150}, {96, 75}};
        if ((choose & 1U) != 0) c.max_days = 48 + (choose >> 4);
        if ((choose & 2U) != 0) c.choices.left_out_scenes.insert(t.scenes[t.reference].id);
        if ((choose & 4U) != 0 && !t.pairs.empty()) {
            const tarvel::tracks::track_pair& p = t.pairs[choose % t.pairs.size()];
            c.choices.left_out_pairs.insert(
                tarvel::network::make_scene_pair(t.scenes[p.master].id, tarvel::network::scene_date(t.scenes[p.slave])));
        }
        if ((choose & 8U) != 0 && !t.pairs.empty())
            c.choices.taken_pairs.insert(tarvel::network::make_scene_pair(t.scenes[t.pairs.back().master].id,
                                                                          t.scenes[t.pairs.back().slave].id));
        c.connect = (choose & 0x80U) != 0;
        const tarvel::network::track_network n = tarvel::network::select_network(t, c);
        if (n.reasons.size() != t.pairs.size() || n.component.size() != t.scenes.size()) __builtin_trap();
        std::size_t tree = 0;
        for (std::size_t k = 0; k < t.pairs.size(); ++k) {
            const tarvel::tracks::track_pair& p = t.pairs[k];
            const bool left_out = !n.left_out.empty() && (n.left_out[p.master] || n.left_out[p.slave]);
            if (left_out && n.reasons[k] != 0) __builtin_trap();
            if ((n.reasons[k] & tarvel::network::tree_design) != 0) ++tree;
        }
        if (tree >= t.scenes.size() && tree != 0) __builtin_trap();
    }
    return 0;
}

// Points in the plane from pairs of 16-bit numbers (a third of them pulled onto a few
// values, for lines and repeated points): every edge joins two points, the smaller index
// first, no edge twice, and without repeated points no more edges than a planar graph
// has (3n - 6, or n - 1 for points on one line).
int delaunay(const std::uint8_t* data, std::size_t size) {
    std::vector<tarvel::network::plane_point> points;
    for (std::size_t i = 0; i + 4 <= size && points.size() < 400; i += 4) {
        const auto at = [data, i](std::size_t k) {
            return static_cast<double>(static_cast<std::int16_t>(data[i + k] | (data[i + k + 1] << 8)));
        };
        double x = at(0), y = at(2);
        if ((data[i] % 3) == 0) x = static_cast<double>(data[i] % 4);
        points.push_back({x, y});
    }
    const auto edges = tarvel::network::delaunay_edges(points);
    std::set<std::pair<std::size_t, std::size_t>> seen;
    for (const auto& [a, b] : edges) {
        if (a >= b || b >= points.size() || !seen.insert({a, b}).second) __builtin_trap();
    }
    std::set<std::pair<double, double>> distinct;
    for (const auto& q : points) distinct.insert({q.x, q.y});
    const std::size_t n = points.size();
    if (n >= 3 && distinct.size() == n && edges.size() > std::max<std::size_t>(3 * n - 6, n - 1)) __builtin_trap();
    return 0;
}

// Detail table lines: the header check never throws; a row read and written again reads
// back to the same text (the writer's text is a fixed point of reading and writing).
int detail_table(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = as_text(data, size);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        (void)tarvel::check_detail_header(line);
        tarvel::detail_row row;
        if (tarvel::parse_detail_row(line, row).empty()) {
            std::string once;
            try {
                once = tarvel::format_detail_row(row);
            } catch (const std::exception&) {
                start = end + 1;
                continue;  // values the writer refuses (none it wrote itself)
            }
            tarvel::detail_row again;
            if (!tarvel::parse_detail_row(std::string_view(once).substr(0, once.size() - 1), again).empty())
                __builtin_trap();
            if (tarvel::format_detail_row(again) != once) __builtin_trap();
        }
        start = end + 1;
    }
    return 0;
}

// The sensor table: a table it accepts has unique modes with positive finite
// wavelengths and bandwidths, each found by its mode.
int sensor_table(const std::uint8_t* data, std::size_t size) {
    try {
        const tarvel::sensor_table table = tarvel::sensor_table::parse(as_text(data, size), "fuzz");
        std::set<std::string> modes;
        for (const tarvel::sensor_entry& e : table.entries()) {
            if (!modes.insert(e.mode).second) __builtin_trap();
            if (!(e.wavelength_m > 0) || !std::isfinite(e.wavelength_m)) __builtin_trap();
            if (!(e.range_bandwidth_hz > 0) || !std::isfinite(e.range_bandwidth_hz)) __builtin_trap();
            if (table.find(e.mode) != &e) __builtin_trap();
        }
    } catch (const tarvel::sensor_table_error&) {
        // refused, with its message
    }
    return 0;
}

// An anonymous in-memory file holding `text`, named by a path the readers open.
class memory_file {
public:
    explicit memory_file(std::string_view text) : fd_(memfd_create("fuzz", 0)) {
        if (fd_ < 0) return;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~memory_file() {
        if (fd_ >= 0) ::close(fd_);
    }
    memory_file(const memory_file&) = delete;
    memory_file& operator=(const memory_file&) = delete;
    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};

std::size_t lines_in(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
           (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The catalogue reader over two files (the input cut at its first NUL byte, the rest the
// second file): each row is cut at its line end, split into at most k_max_fields fields,
// numbered from 2 in its file; every column found names a header field equal to it
// ignoring case; no more rows than the files have lines after their headers.
int catalogue_rows(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = as_text(data, size);
    const std::size_t cut = std::min(text.find('\0'), text.size());
    const std::string_view parts[2] = {text.substr(0, cut), cut < text.size() ? text.substr(cut + 1) : ""};
    memory_file first(parts[0]), second(parts[1]);
    if (!first.ok() || !second.ok()) return 0;
    const std::vector<std::string> files{first.path(), second.path()};
    tarvel::catalogue_reader reader(files);
    std::size_t rows[2] = {0, 0};
    int last_line = 1;
    std::string last_file;
    for (;;) {
        const tarvel::catalogue_reader::step s = reader.next();
        if (s == tarvel::catalogue_reader::step::end) break;
        if (s == tarvel::catalogue_reader::step::cannot_open) __builtin_trap();
        if (s == tarvel::catalogue_reader::step::no_header) {
            if (!parts[reader.file() == files[0] ? 0 : 1].empty()) __builtin_trap();
            break;
        }
        const std::size_t in = reader.file() == files[0] ? 0 : 1;
        if (reader.file() != last_file) last_line = 1;
        last_file = reader.file();
        if (reader.line_no() != last_line + 1) __builtin_trap();
        last_line = reader.line_no();
        ++rows[in];
        const std::string& line = reader.line();
        if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        for (const auto& columns : {tarvel::catalogue::k_import_columns})
            for (const char* name : columns) {
                const int index = reader.column(name);
                if (index != reader.column(name)) __builtin_trap();  // looked up once, the same
                const auto field = reader.field(index);
                if (index < 0 && field) __builtin_trap();
                if (field && line.find(*field) == std::string::npos) __builtin_trap();
            }
        std::size_t fields = 0;
        while (reader.field(static_cast<int>(fields))) ++fields;
        if (fields == 0 || fields > tarvel::k_max_fields) __builtin_trap();
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t lines = lines_in(parts[i]);
        if (rows[i] + (lines > 0 ? 1 : 0) > lines) __builtin_trap();
    }
    return 0;
}

// The mode table: grown for a few scenes, every number given is one the driver's lookup
// finds in the grown text with the scene's mode and polarisation and an off-nadir angle
// it shows as a finite number (the scene's, when the angle counts), the same combination
// always gets the same number, and the table's text keeps the original at its start.
int mode_table_rows(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = as_text(data, size);
    tarvel::mode_table table(text);
    struct scene {
        const char* mode;
        const char* polarisation;
        double off_nadir_deg;
        bool angle_counts;
    };
    static constexpr scene scenes[] = {{"FBS", "HH", 34.3, true},  {"WD1", "HH+HV", 34.9, true},
                                       {"IW", "VV+VH", 36.1, false}, {"SM1", "HH", 30.0, true},
                                       {"FBS", "HH", 34.3, true},  {"PLR", "QUAD", 21.5, true}};
    std::vector<std::pair<const scene*, int>> given;
    for (const scene& s : scenes) {
        const auto number = table.number_for(s.mode, s.polarisation, s.off_nadir_deg, s.angle_counts);
        if (!number) continue;
        if (*number < 0) __builtin_trap();
        given.emplace_back(&s, *number);
    }
    const std::string grown = table.text();
    if (grown.compare(0, text.size(), text) != 0) __builtin_trap();
    for (const auto& [s, number] : given) {
        tarvel::ondrel_entry e;
        if (!tarvel::find_ondrel_entry(grown, std::to_string(number), e)) __builtin_trap();
        if (e.mode != s->mode) __builtin_trap();
        if (e.mode != "PLR" && e.pol != s->polarisation) __builtin_trap();
        std::string_view shown = e.nadir;
        if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
        double deg = 0;
        if (!tarvel::read_field_decimal(shown, deg)) __builtin_trap();
        if (s->angle_counts && !(std::fabs(deg - s->off_nadir_deg) <= tarvel::k_angle_match_deg)) __builtin_trap();
        for (const auto& [other, other_number] : given)
            if (std::string_view(other->mode) == s->mode && std::string_view(other->polarisation) == s->polarisation &&
                other->off_nadir_deg == s->off_nadir_deg && other_number != number)
                __builtin_trap();
    }
    for (const tarvel::mode_row& r : table.added()) {
        std::array<std::string_view, tarvel::MODE_FIELDS> f{};
        std::string row = tarvel::mode_table_row(r);
        row.pop_back();
        if (!tarvel::split_mode_line(row, f) || f[tarvel::MODE_NUMBER] != std::to_string(r.number)) __builtin_trap();
    }
    return 0;
}

// The engine's side: a request stream cut into requests of three NUL-ended fields, the
// option field split into words; the words joined and the request written again give
// back the bytes read.
int batch_requests(const std::uint8_t* data, std::size_t size) {
    std::string_view text = as_text(data, size);
    std::string again;
    std::string_view fields[3];
    std::size_t consumed = 0;
    for (;;) {
        std::size_t n = 0;
        std::string_view rest = text;
        for (; n < 3; ++n) {
            const std::size_t end = rest.find(tarvel::k_request_field_end);
            if (end == std::string_view::npos) break;
            fields[n] = rest.substr(0, end);
            rest.remove_prefix(end + 1);
        }
        if (n < 3) break;
        const std::vector<std::string_view> words = tarvel::option_field_words(fields[0]);
        std::vector<std::string> owned(words.begin(), words.end());
        if (fields[0].empty() != words.empty()) __builtin_trap();
        const std::string field = tarvel::option_field(owned);
        if (field != fields[0]) __builtin_trap();
        tarvel::append_request(again, field, fields[1], fields[2]);
        consumed += text.size() - rest.size();
        text = rest;
    }
    if (again != as_text(data, consumed)) __builtin_trap();
    return 0;
}

// The client's side: a reply stream read frame after frame (header line, then its
// text); a header it accepts is the one the engine writes for that status and length,
// blanks aside, and writing each frame again gives back the bytes read.
int batch_frames(const std::uint8_t* data, std::size_t size) {
    std::string_view text = as_text(data, size);
    std::string again;
    for (;;) {
        const std::size_t eol = text.find('\n');
        if (eol == std::string_view::npos) break;
        const std::string_view line = text.substr(0, eol);
        tarvel::frame_header h;
        if (!tarvel::read_frame_header(line, h)) break;
        if (h.length > tarvel::k_reply_max) __builtin_trap();
        // Two numbers between blanks, the status as written (not wrapped into an int).
        std::vector<std::string> words;
        std::string word;
        for (const char c : std::string(line) + ' ') {
            if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (words.size() != 2) __builtin_trap();
        if (std::strtoll(words[0].c_str(), nullptr, 10) != h.status) __builtin_trap();
        if (std::strtoull(words[1].c_str(), nullptr, 10) != h.length) __builtin_trap();
        if (text.size() - eol - 1 < h.length) break;
        const std::string_view body = text.substr(eol + 1, h.length);
        tarvel::append_frame(again, h.status, body);
        if (again.compare(again.size() - h.length, h.length, body) != 0) __builtin_trap();
        text.remove_prefix(eol + 1 + h.length);
    }
    return 0;
}

// A footprint table and every footprint in it: a footprint read is written again as the
// same text; its polygons on the map are closed, counter-clockwise rings within
// -180..180 whose edges never cross the antimeridian; its GeoJSON geometry holds no byte
// that a JSON text may not.
int footprint_table(const std::uint8_t* data, std::size_t size) {
    std::vector<tarvel::footprint_entry> rows;
    try {
        rows = tarvel::read_footprint_table(as_text(data, size), "fuzz");
    } catch (const tarvel::footprint_table_error&) {
        return 0;
    }
    for (const tarvel::footprint_entry& row : rows) {
        if (row.scene_id.empty() || row.scene_id.find(',') != std::string::npos) __builtin_trap();
        std::string why;
        const auto f = tarvel::map::parse_footprint(row.footprint, why);
        if (!f) {
            if (why.empty()) __builtin_trap();
            continue;
        }
        const std::string text = tarvel::map::footprint_text(*f);
        std::string again_why;
        const auto again = tarvel::map::parse_footprint(text, again_why);
        if (!again || tarvel::map::footprint_text(*again) != text) __builtin_trap();
        for (const tarvel::map::closed_ring& r : tarvel::map::map_polygons(*f)) {
            if (r.size() < 4 || !(r.front() == r.back())) __builtin_trap();
            double area = 0;
            for (std::size_t i = 0; i + 1 < r.size(); ++i) {
                if (!(r[i].lon >= -180 && r[i].lon <= 180 && r[i].lat >= -90 && r[i].lat <= 90)) __builtin_trap();
                if (std::fabs(r[i].lon - r[i + 1].lon) > 180) __builtin_trap();
                area += r[i].lon * r[i + 1].lat - r[i + 1].lon * r[i].lat;
            }
            if (!(area > 0)) __builtin_trap();
        }
        for (const char c : tarvel::map::scene_geometry(&*f, {0, 0}))
            if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    }
    return 0;
}

}  // namespace

const fuzz_target core_fuzz_targets[] = {
    {"result_table", result_table},       {"detail_table", detail_table},   {"sensor_table", sensor_table},
    {"catalogue_rows", catalogue_rows},   {"mode_table_rows", mode_table_rows},
    {"batch_requests", batch_requests},   {"batch_frames", batch_frames},       {"tracks", tracks},
    {"designs", designs},                 {"delaunay", delaunay},               {"footprint_table", footprint_table}};
const std::size_t core_fuzz_target_count = std::size(core_fuzz_targets);
