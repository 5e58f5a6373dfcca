// Catalogue generator: layout of a run, the scenes on the repeat orbit, and the
// inventory and offset files.
#include "tools/catalog.h"

#include "tarvel/io/catalogue.h"
#include "tarvel/text/format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <system_error>

#include "tarvel/geo/ellipsoid.h"
#include "tarvel/geo/geodetic.h"
#include "tarvel/geo/look_angles.h"

namespace catgen {

namespace {

using tarvel::format_text;

// Fixed-point text without a sign on zero ("-0.000" would read oddly).
std::string unsigned_zero_fixed(double v, int decimals) {
    // Drops the sign if the digits are zeros throughout: -0.0004 at 3 decimals is "-0.000" and
    // becomes "0.000", while "-0.001" holds another digit and keeps its sign.
    std::string s = tarvel::fixed(v, decimals);
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// ---- deterministic random numbers -------------------------------------------
// SplitMix64 finaliser; the draws of a pass depend only on the seed and the pass,
// not on which other scenes a run makes, nor on the standard library.
std::uint64_t mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t hash_of(std::uint64_t seed, std::initializer_list<std::uint64_t> keys) {
    // Folds the keys in one after another, so their order counts: {1, 2} and {2, 1} give different
    // values in general. Callers put the kind of draw first, which gives a pass separate numbers
    // for offset size, angle and steering.
    std::uint64_t h = mix(seed);
    for (const std::uint64_t k : keys) h = mix(h ^ k);
    return h;
}
// Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53. The largest
// result is 1 - 2^-53, so 1 is not reached; column_order relies on that.
double unit_draw(std::uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }  // [0,1)

// These numbers go into the hash. Changing or reordering them changes what a seed produces, the
// bundled sample catalogue included, so a new kind of draw belongs at the end.
enum : std::uint64_t { DRAW_OFFSET_SIZE = 1, DRAW_OFFSET_ANGLE, DRAW_STEERING, DRAW_COLUMNS };

// ---- command line --------------------------------------------------------------
bool to_integer(const std::string& text, long long lo, long long hi, long long& value) {
    // from_chars takes no leading blank or plus sign and stops at the first character that does
    // not fit; the test p == last turns "2x" away. A number outside lo to hi is refused although
    // value has been set by then.
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [p, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && p == last && value >= lo && value <= hi;
}

bool parse_date(const std::string& text, civil_date& d) {
    const std::optional<civil_date> date = tarvel::parse_iso_date(text);
    if (!date) return false;
    d = *date;
    return true;
}

// Reads a comma-separated list of items such as "FBS:7": three capitals or digits, a colon, a
// table number. With pos <= size a trailing comma yields one more, empty item, which the colon
// test refuses, as it does an empty text. On failure modes may hold the items read so far.
bool parse_modes(const std::string& text, std::vector<obs_mode>& modes) {
    modes.clear();
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find(',', pos), text.size());
        const std::string item = text.substr(pos, end - pos);
        const std::size_t colon = item.find(':');
        if (colon != 3) return false;
        const std::string name = item.substr(0, 3);
        if (!std::all_of(name.begin(), name.end(),
                         [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
            return false;
        long long tbl = 0;
        if (!to_integer(item.substr(4), 0, k_max_tblno, tbl)) return false;
        modes.push_back({name, static_cast<int>(tbl)});
        pos = end + 1;
    }
    return !modes.empty();
}

// ---- orbit geometry of one scene ----------------------------------------------------
long long days_since_1970(const civil_date& d) { return tarvel::days_from_civil(d.year, d.month, d.day); }

// Revolution of a cycle on which path p is flown: revolution k crosses the equator
// k·D·360/N degrees west of revolution 0, path p lies (p−1)·360/N degrees west of
// path 1, so k·D ≡ p−1 (mod N).
int revolution_of_path(int path) {
    // Searches k from 0 up, since the relation cannot be solved for k by plain division. Path 1
    // gives k = 0 at once; the product is formed in long long before the remainder is taken.
    for (int k = 0; k < k_revolutions; ++k)
        if ((static_cast<long long>(k) * k_repeat_days) % k_revolutions == path - 1) return k;
    return -1;  // not reached: D and N have no common factor
}

// k-th frame of a track: from the first frame onwards in steps, and on reaching the
// end of the half revolution, on from its beginning.
int frame_of(char dir, int k) {
    // Each direction owns half a revolution, which begins at its turning point: 5400 in the south
    // for ascending frames, 1800 in the north for descending ones. The count runs within that half
    // and is then moved to its beginning. The added k_frames_per_rev keeps the first remainder
    // from going negative where the frame numbers have started again from 0.
    const int half_begin = dir == 'A' ? 5400 : 1800;
    const int first = dir == 'A' ? k_first_frame_asc : k_first_frame_desc;
    const int from_begin = ((first - half_begin + k_frames_per_rev) % k_frames_per_rev +
                            k * k_frame_step) % (k_frames_per_rev / 2);
    return (half_begin + from_begin) % k_frames_per_rev;
}

// The catalogue's date of a scene, its parts joined by `sep`, and its time of day.
std::string date_text(long long epoch_ms, char sep) {
    std::string date = tarvel::catalogue_time_of_ms(epoch_ms).date;
    std::replace(date.begin(), date.end(), '-', sep);
    return date;
}

std::string time_text(long long epoch_ms) { return tarvel::catalogue_time_of_ms(epoch_ms).time; }

const char* polarisation_of(const std::string& mode) {
    if (mode == "FBD") return "HH+HV";
    if (mode == "PLR") return "QUAD";
    return "HH";
}

}  // namespace

// Walks the arguments once and returns at the first error or at --help, so an error standing
// before --help wins. An option given twice keeps its last value. The checks that concern the
// whole command line wait until the loop has ended, because the options may come in any order.
parse_result parse_options(const std::vector<std::string>& args) {
    parse_result res;
    options& o = res.opt;
    auto fail = [&res](std::string text) {
        res.status = parse_status::error;
        res.error = std::move(text);
        return res;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            res.status = parse_status::help;
            return res;
        }
        if (a == "--shuffle-columns") { o.shuffle_columns = true; continue; }
        if (a == "--mix-date-separators") { o.mix_date_separators = true; continue; }

        // Looked up before a value is fetched, so an unknown option at the end of the line is
        // reported as unknown and not as lacking its value. A new option with a value needs an
        // entry here and a branch below; with the entry alone its value is read and dropped.
        static const char* const with_value[] = {
            "--out", "--scenes", "--paths", "--first-path", "--frames", "--directions",
            "--dates", "--cycle-step", "--start", "--files", "--modes", "--min-offset",
            "--max-offset", "--seed", "--offsets"};
        if (std::find_if(std::begin(with_value), std::end(with_value),
                         [&a](const char* w) { return a == w; }) == std::end(with_value))
            return fail(format_text(msg::unknown_option, a.c_str()));
        if (i + 1 >= args.size()) return fail(format_text(msg::missing_value, a.c_str()));
        const std::string& v = args[++i];

        long long n = 0;
        auto integer = [&](long long lo, long long hi) {
            if (to_integer(v, lo, hi, n)) return true;
            res.status = parse_status::error;
            res.error = format_text(msg::bad_integer, a.c_str(), lo, hi, v.c_str());
            return false;
        };
        if (a == "--out") {
            o.out_dir = v;
        } else if (a == "--offsets") {
            o.offsets_file = v;
        } else if (a == "--scenes") {
            if (!integer(1, k_max_scenes)) return res;
            o.scenes = n;
        } else if (a == "--paths") {
            if (!integer(1, k_revolutions)) return res;
            o.paths = static_cast<int>(n);
        } else if (a == "--first-path") {
            if (!integer(1, k_revolutions)) return res;
            o.first_path = static_cast<int>(n);
        } else if (a == "--frames") {
            if (!integer(1, k_max_frames_per_track)) return res;
            o.frames = static_cast<int>(n);
        } else if (a == "--dates") {
            if (!integer(1, k_max_dates)) return res;
            o.dates = static_cast<int>(n);
        } else if (a == "--cycle-step") {
            if (!integer(1, k_max_cycle_step)) return res;
            o.cycle_step = static_cast<int>(n);
        } else if (a == "--files") {
            if (!integer(1, k_max_files)) return res;
            o.files = static_cast<int>(n);
        } else if (a == "--min-offset") {
            if (!integer(0, k_max_offset_m)) return res;
            o.min_offset_m = static_cast<int>(n);
        } else if (a == "--max-offset") {
            if (!integer(0, k_max_offset_m)) return res;
            o.max_offset_m = static_cast<int>(n);
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            if (ec != std::errc() || p != v.data() + v.size())
                return fail(format_text(msg::bad_integer, a.c_str(), 0LL, 0LL, v.c_str()));
            o.seed = s;
        } else if (a == "--directions") {
            if (v == "A" || v == "a") {
                o.ascending = true, o.descending = false;
            } else if (v == "D" || v == "d") {
                o.ascending = false, o.descending = true;
            } else if (v == "AD" || v == "ad" || v == "DA" || v == "da") {
                o.ascending = o.descending = true;
            } else {
                return fail(format_text(msg::bad_directions, v.c_str()));
            }
        } else if (a == "--start") {
            if (!parse_date(v, o.start)) return fail(format_text(msg::bad_date, v.c_str()));
        } else if (a == "--modes") {
            if (!parse_modes(v, o.modes)) return fail(format_text(msg::bad_mode, k_max_tblno, v.c_str()));
        }
    }
    if (o.out_dir.empty()) return fail(msg::no_out);
    if (o.min_offset_m > o.max_offset_m)
        return fail(format_text(msg::offsets_order, o.min_offset_m, o.max_offset_m));
    return res;
}

// Fills in the numbers left open and checks that they fit together. The result is built in l and
// copied to out on success, so a failed call leaves out alone. A zero in scenes, paths or frames
// counts as not given.
bool resolve_layout(const options& opt, layout& out, std::string& error) {
    layout l;
    l.directions = (opt.ascending ? 1 : 0) + (opt.descending ? 1 : 0);
    l.dates = opt.dates;
    constexpr int k_default_frames = 10;
    l.frames = opt.frames > 0 ? opt.frames : k_default_frames;
    if (opt.scenes > 0) {
        const long long slots = (opt.scenes + l.dates - 1) / l.dates;  // frame series needed
        if (opt.paths > 0) {
            l.paths = opt.paths;
        } else {
            // A path holds one series per direction and frame. For 1000 scenes at 40 dates, 25
            // series at 2 x 10 per path, (25 + 19) / 20 gives 2 paths.
            const long long per_path = static_cast<long long>(l.directions) * l.frames;
            long long paths = (slots + per_path - 1) / per_path;
            if (paths > k_revolutions) {
                if (opt.frames > 0) {
                    error = format_text(msg::too_few_frames, opt.scenes, opt.frames, k_revolutions);
                    return false;
                }
                // Too many paths: spread the series over k_revolutions paths and raise the frames
                // instead. A million scenes at 40 dates are 25000 series; with 248 paths and 2
                // directions that is 51 frames, and the paths are then counted again, 25000 / 102
                // rounded up to 246.
                const long long per_frame = static_cast<long long>(k_revolutions) * l.directions;
                const long long frames = (slots + per_frame - 1) / per_frame;
                if (frames > k_max_frames_per_track) {
                    error = format_text(msg::too_few_frames, opt.scenes, k_max_frames_per_track,
                                   k_revolutions);
                    return false;
                }
                l.frames = static_cast<int>(frames);
                paths = (slots + l.directions * frames - 1) / (l.directions * frames);
            }
            l.paths = static_cast<int>(paths);
        }
        const long long capacity =
            static_cast<long long>(l.paths) * l.directions * l.frames * l.dates;
        if (opt.scenes > capacity) {
            error = format_text(msg::too_many_scenes, opt.scenes, l.paths, l.directions, l.frames, l.dates);
            return false;
        }
        l.scenes = opt.scenes;
    } else {
        l.paths = opt.paths > 0 ? opt.paths : 1;
        l.scenes = static_cast<long long>(l.paths) * l.directions * l.frames * l.dates;
        if (l.scenes > k_max_scenes) {
            error = format_text(msg::too_many_scenes, l.scenes, l.paths, l.directions, l.frames, l.dates);
            return false;
        }
    }
    // The last date, with the margin of one cycle, must have a four-digit year.
    const long long last_day = days_since_1970(opt.start) +
                               static_cast<long long>(l.dates) * opt.cycle_step * k_repeat_days + 1;
    if (last_day > days_since_1970({9999, 12, 31})) {
        error = msg::past_year;
        return false;
    }
    if (opt.files > l.scenes) {
        error = format_text(msg::too_many_files, opt.files, l.scenes);
        return false;
    }
    out = l;
    return true;
}

bool generate(const options& opt, const repeat_orbit& orb, std::vector<scene>& out,
              std::string& error) {
    layout l;
    // Resolves the layout again from the options, so it can be called without run. On a layout
    // error out is untouched; when a beam misses the ground it holds the scenes made so far.
    if (!resolve_layout(opt, l, error)) return false;

    const long long start_day = days_since_1970(opt.start);
    // Greenwich angle at the start (00:00 UT); 2000-01-01 12:00 is day 10957.5 after 1970.
    const double theta0 = tarvel::greenwich_angle_rad(static_cast<double>(start_day) - 10957.5);
    // Revolution 0 crosses the equator northwards at the start, above the node of path 1.
    const double raan0 = theta0 + k_path1_node_lon_deg * k_rad_per_deg;
    const double cycle_s = orb.cycle_s;

    std::vector<char> dirs;
    if (opt.ascending) dirs.push_back('A');
    if (opt.descending) dirs.push_back('D');

    out.clear();
    out.reserve(static_cast<std::size_t>(l.scenes));
    // Counts tracks over paths and directions, so the modes take turns: with three modes and both
    // directions, the first path gets the first two and the second path the third and then the
    // first.
    int track = 0;
    for (int pi = 0; pi < l.paths; ++pi) {
        // Path numbers wrap from k_revolutions to 1: with 248 paths and first path 248, pi = 1
        // gives 248 % 248 + 1 = 1.
        const int path = (opt.first_path - 1 + pi) % k_revolutions + 1;
        const int rev = revolution_of_path(path);
        for (const char dir : dirs) {
            const obs_mode& mode = opt.modes[static_cast<std::size_t>(track++) % opt.modes.size()];
            const double off_nadir = k_off_nadir_deg[mode.tblno] * k_rad_per_deg;
            for (int fi = 0; fi < l.frames; ++fi) {
                const int frame = frame_of(dir, fi);
                const double u = frame * (2.0 * k_pi / k_frames_per_rev);
                for (int di = 0; di < l.dates; ++di) {
                    // Leaves the date loop alone; the outer loops go on, but the size has reached
                    // l.scenes, so the remaining series stay empty. That cuts a request for 1000
                    // scenes out of 1600 places after 25 full series.
                    if (static_cast<long long>(out.size()) == l.scenes) break;
                    const int cycle = di * opt.cycle_step;
                    const double t = cycle * cycle_s + rev * orb.nodal_period_s + u / orb.u_rate_rad_s;

                    scene s;
                    s.path = path;
                    s.dir = dir;
                    s.frame = frame;
                    s.cycle = cycle;
                    s.date_index = di;
                    // Numbered from 1 and running on through the cycles: with 248 revolutions,
                    // revolution 0 of cycle 1 is orbit 249.
                    s.orbit_no = static_cast<long>(cycle) * k_revolutions + rev + 1;
                    s.epoch_ms = start_day * 86'400'000LL + std::llround(t * 1000.0);
                    s.mode = mode;

                    // Orbit offset of this pass, radial and across the orbit plane.
                    auto draw = [&](std::uint64_t what) {
                        // The keys hold path, direction and cycle but not the frame, so the frames
                        // of a pass share one offset and one steering value. The cycle is used
                        // rather than the date index, so a pass keeps its offset when --cycle-step
                        // changes.
                        return unit_draw(hash_of(opt.seed, {what, static_cast<std::uint64_t>(path),
                                                            static_cast<std::uint64_t>(dir),
                                                            static_cast<std::uint64_t>(cycle)}));
                    };
                    // Evenly spread from the lower limit up: with limits of 200 and 2000 m a draw
                    // of 0.5 gives 1100 m. Sine and cosine of the angle then split this length, so
                    // radial and cross parts have it as their hypotenuse.
                    const double size_m =
                        opt.min_offset_m + (opt.max_offset_m - opt.min_offset_m) * draw(DRAW_OFFSET_SIZE);
                    const double angle = 2.0 * k_pi * draw(DRAW_OFFSET_ANGLE);
                    s.radial_m = size_m * std::sin(angle);
                    s.cross_m = size_m * std::cos(angle);
                    s.steering = draw(DRAW_STEERING) >= 0.1;  // yaw steering off on one pass in ten

                    // The plane turns with the node rate while u fixes the place in the orbit. The
                    // state stays inertial until the offset is added, because the orbit normal is
                    // r x v for the inertial velocity; the Earth-fixed velocity also holds the
                    // turning of the Earth.
                    orbit_state in = tarvel::inertial_state(orb, raan0 + orb.node_rate_rad_s * t, u);
                    const vec3 radial = unit(in.r);
                    const vec3 normal = unit(cross(in.r, in.v));
                    in.r = in.r + (s.radial_m / 1000.0) * radial + (s.cross_m / 1000.0) * normal;
                    s.ef = tarvel::earth_fixed(in, theta0 + tarvel::k_earth_rotation_rad_s * t);

                    // ON, path, frame and the date as YYMMDD: 15 characters.
                    std::string yymmdd = date_text(s.epoch_ms, '-').substr(2);
                    yymmdd.erase(std::remove(yymmdd.begin(), yymmdd.end(), '-'), yymmdd.end());
                    s.id = format_text("ON%03d%04d%s", path, frame, yymmdd.c_str());
                    // The beam centre: off-nadir to the right of the track, on the ellipsoid.
                    const std::optional<vec3> beam = tarvel::zero_doppler_look_direction(s.ef.r, s.ef.v, off_nadir);
                    const std::optional<double> range =
                        beam ? tarvel::ray_ellipsoid_distance(s.ef.r, *beam, tarvel::k_search_ellipsoid)
                             : std::nullopt;
                    if (!range) {
                        error = format_text(msg::no_ground, s.id.c_str());
                        return false;
                    }
                    const vec3 ground = s.ef.r + *range * *beam;
                    const tarvel::geodetic g =
                        tarvel::to_geodetic(ground, tarvel::k_search_ellipsoid).point;
                    s.lat_deg = g.lat_rad / k_rad_per_deg;
                    s.lon_deg = g.lon_rad / k_rad_per_deg;
                    s.incidence_deg = tarvel::incidence_deg(s.ef.r, ground, tarvel::k_search_ellipsoid);
                    out.push_back(std::move(s));
                }
            }
        }
    }
    // Orbit status by age within each frame's series: the newest date is still a
    // forecast, the one before it a fast determination, older ones are precise. The
    // scenes of a series are contiguous here, in date order.
    for (std::size_t i = 0; i < out.size();) {
        std::size_t j = i;
        while (j + 1 < out.size() && out[j + 1].path == out[i].path && out[j + 1].dir == out[i].dir &&
               out[j + 1].frame == out[i].frame)
            ++j;
        for (std::size_t k = i; k <= j; ++k) {
            // The age counts from the last scene of the series, so a series cut short by the scene
            // count still ends in a forecast. Five dates have ages 4, 3, 2, 1, 0: three precise,
            // one determined, one forecast.
            const int age = out[j].date_index - out[k].date_index;
            out[k].orbit_status = age == 0   ? k_status_forecast
                                  : age == 1 ? k_status_determined
                                             : k_status_precise;
        }
        i = j + 1;
    }
    // run cuts this order into files, so it sets what each file holds. The stable sort leaves
    // scenes of equal time in the order made above, which keeps the output repeatable.
    std::stable_sort(out.begin(), out.end(),
                     [](const scene& a, const scene& b) { return a.epoch_ms < b.epoch_ms; });
    return true;
}

const std::vector<std::string_view>& column_names() {
    static const std::vector<std::string_view> names(tarvel::catalogue::k_generated_columns.begin(),
                                                     tarvel::catalogue::k_generated_columns.end());
    return names;
}

// Gives the text of one cell by column name, so the columns may be written in any order. Positions
// in km have 6 decimals, a millimetre, and speeds 7, a tenth of a millimetre per second. The date
// separator affects SCN_CDATE alone.
std::string cell_text(const scene& s, std::string_view c, char date_sep) {
    if (c == tarvel::catalogue::SCNID) return s.id;
    if (c == tarvel::catalogue::PATHNO) return std::to_string(s.path);
    if (c == tarvel::catalogue::CENFLMNO) return format_text("%04d", s.frame);
    if (c == tarvel::catalogue::OBTDIR) return std::string(1, s.dir);
    if (c == tarvel::catalogue::OPEMD) return s.mode.name;
    if (c == tarvel::catalogue::TBLNO) return std::to_string(s.mode.tblno);
    if (c == tarvel::catalogue::OFFNADIR) return unsigned_zero_fixed(k_off_nadir_deg[s.mode.tblno], 1);
    if (c == tarvel::catalogue::POLARIZ) return polarisation_of(s.mode.name);
    if (c == tarvel::catalogue::SCN_CDATE) return date_text(s.epoch_ms, date_sep);
    if (c == tarvel::catalogue::SCN_CTIME) return time_text(s.epoch_ms);
    if (c == tarvel::catalogue::ORBITNO) return std::to_string(s.orbit_no);
    if (c == tarvel::catalogue::SCN_CLAT) return unsigned_zero_fixed(s.lat_deg, 3);
    if (c == tarvel::catalogue::SCN_CLON) return unsigned_zero_fixed(s.lon_deg, 3);
    if (c == tarvel::catalogue::INCANGLE) return unsigned_zero_fixed(s.incidence_deg, 1);
    if (c == tarvel::catalogue::ORBITSTAT) return s.orbit_status;
    if (c == tarvel::catalogue::STEERING) return s.steering ? "ON" : "OFF";
    if (c == tarvel::catalogue::SCN_POSX) return unsigned_zero_fixed(s.ef.r.x, 6);
    if (c == tarvel::catalogue::SCN_POSY) return unsigned_zero_fixed(s.ef.r.y, 6);
    if (c == tarvel::catalogue::SCN_POSZ) return unsigned_zero_fixed(s.ef.r.z, 6);
    if (c == tarvel::catalogue::SCN_SPDX) return unsigned_zero_fixed(s.ef.v.x, 7);
    if (c == tarvel::catalogue::SCN_SPDY) return unsigned_zero_fixed(s.ef.v.y, 7);
    if (c == tarvel::catalogue::SCN_SPDZ) return unsigned_zero_fixed(s.ef.v.z, 7);
    return {};  // REMARKS and any column without a value
}

std::vector<std::size_t> column_order(const options& opt, int file_index) {
    const std::size_t n = column_names().size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    if (!opt.shuffle_columns) return order;
    // The first file keeps the canonical order; each other file gets a Fisher-Yates
    // shuffle with draws of our own, so that it is the same on every platform (two
    // files sharing an order of 23 columns is a chance of about 1 in 10^22).
    if (file_index == 0) return order;
    // Goes down from the last place and swaps it with a place j from 0 to i. At i = 22 the draw is
    // scaled by 23 and cut to 0 to 22; it stays below 23 because unit_draw is less than 1. File
    // index and i are both keys, so files and steps have their own draws.
    for (std::size_t i = n - 1; i > 0; --i) {
        const std::uint64_t h =
            hash_of(opt.seed, {DRAW_COLUMNS, static_cast<std::uint64_t>(file_index), i});
        const auto j = static_cast<std::size_t>(unit_draw(h) * static_cast<double>(i + 1));
        std::swap(order[i], order[j]);
    }
    return order;
}

std::string file_name(int file_index, int file_count) {
    // Three digits until 1000 files, then four, so the names within a run have one length and sort
    // in file order: scenes_001.csv, or scenes_0001.csv in a large run.
    const int width = file_count >= 1000 ? 4 : 3;
    return format_text("scenes_%0*d.csv", width, file_index + 1);
}

void write_rows(std::ostream& out, const std::vector<scene>& scenes, std::size_t first,
                std::size_t count, const std::vector<std::size_t>& order, char date_sep) {
    const auto& names = column_names();
    std::vector<std::string_view> fields(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) fields[i] = names[order[i]];
    std::string text;
    tarvel::append_catalogue_row(text, fields);
    std::vector<std::string> cells(order.size());
    for (std::size_t r = first; r < first + count; ++r) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            cells[i] = cell_text(scenes[r], names[order[i]], date_sep);
            // fields holds views into cells, so each view is set again after its cell gets a new
            // text, which may have moved the characters.
            fields[i] = cells[i];
        }
        tarvel::append_catalogue_row(text, fields);
        if (text.size() > (1u << 20)) {
            out << text;
            text.clear();
        }
    }
    out << text;
}

void write_offsets(std::ostream& out, const std::vector<scene>& scenes) {
    // One row per scene under the id of the catalogue row, in metres with three decimals: the
    // offsets that went into SCN_POSX to SCN_POSZ.
    out << "SCNID,PATHNO,OBTDIR,CENFLMNO,CYCLE,RADIAL_M,CROSS_M\n";
    for (const scene& s : scenes)
        out << s.id << ',' << s.path << ',' << s.dir << ',' << format_text("%04d", s.frame) << ','
            << s.cycle << ',' << unsigned_zero_fixed(s.radial_m, 3) << ',' << unsigned_zero_fixed(s.cross_m, 3) << '\n';
}

// Returns 0 on success or help, 2 for a bad command line and 1 for a later failure. Scenes are
// computed before the output directory is made, so an error in the layout or the orbit leaves the
// disk alone.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const parse_result pr = parse_options(args);
    if (pr.status == parse_status::help) {
        out << format_text(msg::usage, k_revolutions, k_repeat_days, k_revolutions);
        return 0;
    }
    if (pr.status == parse_status::error) {
        err << msg::error_prefix << pr.error << '\n' << msg::see_help;
        return 2;
    }
    const options& opt = pr.opt;
    auto fail = [&err](const std::string& text) {
        err << msg::error_prefix << text << '\n';
        return 1;
    };

    const design_result design = design_repeat_orbit(k_revolutions, k_repeat_days);
    if (!design.converged) return fail(format_text(msg::orbit_failed, k_revolutions, k_repeat_days));
    const repeat_orbit& orb = design.orbit;

    layout l;
    std::string error;
    if (!resolve_layout(opt, l, error)) return fail(error);
    std::vector<scene> scenes;
    if (!generate(opt, orb, scenes, error)) return fail(error);

    namespace fs = std::filesystem;
    const fs::path dir(opt.out_dir);
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) return fail(format_text(msg::dir_not_empty, opt.out_dir.c_str()));
    if (!opt.offsets_file.empty()) {
        // Both as normal absolute paths; "dir/" names the directory itself.
        const fs::path parent = fs::absolute(fs::path(opt.offsets_file)).lexically_normal().parent_path();
        if (parent == fs::absolute(dir / "").lexically_normal().parent_path())
            return fail(format_text(msg::offsets_inside, opt.offsets_file.c_str()));
    }
    fs::create_directories(dir, ec);
    if (ec) return fail(format_text(msg::dir_failed, opt.out_dir.c_str(), ec.message().c_str()));

    out << format_text(msg::summary_orbit, orb.revolutions, orb.days, orb.a_km, orb.a_km - tarvel::k_search_a_km,
                  orb.incl_rad / k_rad_per_deg);
    out << format_text(msg::summary_scenes, l.scenes, l.paths, opt.first_path,
                  opt.ascending && opt.descending ? "A and D" : opt.ascending ? "A" : "D",
                  l.frames, l.dates, opt.cycle_step * k_repeat_days);

    // Scenes in time order, cut into files of nearly equal size.
    const std::size_t n = scenes.size();
    const auto k = static_cast<std::size_t>(opt.files);
    std::size_t first = 0;
    for (std::size_t f = 0; f < k; ++f) {
        // The first n % k files take one scene more: 10 scenes in 3 files make 4, 3 and 3, and the
        // counts add up to n.
        const std::size_t count = n / k + (f < n % k ? 1 : 0);
        const int index = static_cast<int>(f);
        const fs::path file = dir / file_name(index, opt.files);
        std::ofstream os(file, std::ios::binary);
        const char sep = opt.mix_date_separators && f % 2 == 1 ? '/' : '-';
        write_rows(os, scenes, first, count, column_order(opt, index), sep);
        // Closing flushes the buffer, so a full disk shows in the stream state tested next; a file
        // that could not be opened fails the same test.
        os.close();
        if (!os) return fail(format_text(msg::write_failed, file.string().c_str()));
        out << format_text(msg::summary_file, file.string().c_str(), static_cast<long long>(count));
        first += count;
    }
    if (!opt.offsets_file.empty()) {
        std::ofstream os(opt.offsets_file, std::ios::binary);
        write_offsets(os, scenes);
        os.close();
        if (!os) return fail(format_text(msg::write_failed, opt.offsets_file.c_str()));
        out << format_text(msg::summary_offsets, opt.offsets_file.c_str());
    }
    return 0;
}

}  // namespace catgen
