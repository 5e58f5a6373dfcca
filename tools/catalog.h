// Catalogue generator: simulated scenes of the repeat orbit of tarvel/geo/orbit.h, written as
// inventory CSV files that the pair search driver reads.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/geo/angles.h"
#include "tarvel/geo/beam_angles.h"
#include "tarvel/geo/orbit.h"
#include "tarvel/geo/vec3.h"
#include "tarvel/time/civil_time.h"

namespace catgen {

using tarvel::civil_date;
using tarvel::design_repeat_orbit;
using tarvel::design_result;
using tarvel::orbit_state;
using tarvel::repeat_orbit;
using tarvel::vec3;

inline constexpr double k_pi = std::numbers::pi;
using tarvel::k_rad_per_deg;

// Every message text of the generator.
namespace msg {
inline constexpr char usage[] =
    "Usage : catalog_gen --out DIR [options]\n"
    "Writes inventory CSV files of simulated scenes of a sun-synchronous repeat orbit\n"
    "(%d revolutions in %d days) into DIR, which must be new or empty.\n"
    "  --scenes N             number of scenes (default: paths x directions x frames x dates)\n"
    "  --paths P              number of neighbouring paths (default 1, or enough for --scenes)\n"
    "  --first-path P         first path number, 1..%d (default 1)\n"
    "  --frames F             frames per track (default 10, or more as --scenes needs)\n"
    "  --directions A|D|AD    orbit directions (default AD)\n"
    "  --dates D              acquisition dates per frame (default 10)\n"
    "  --cycle-step K         repeat cycles from one date to the next (default 1)\n"
    "  --start YYYY-MM-DD     day of the first repeat cycle (default 2015-01-06)\n"
    "  --files K              number of inventory files (default 1)\n"
    "  --modes LIST           modes NAME:TBLNO[,...] given to the tracks in turn (default FBS:7)\n"
    "  --min-offset M         smallest orbit offset of a pass, metres (default 200)\n"
    "  --max-offset M         largest orbit offset of a pass, metres (default 2000)\n"
    "  --seed S               seed of the random offsets (default 1)\n"
    "  --shuffle-columns      a different column order in every file\n"
    "  --mix-date-separators  dates as YYYY/MM/DD in every second file\n"
    "  --offsets FILE         also write the orbit offset drawn for every scene\n"
    "  --help                 show this text\n";
inline constexpr char error_prefix[] = "catalog_gen: error: ";
inline constexpr char see_help[] = "(see catalog_gen --help)\n";
inline constexpr char unknown_option[] = "unknown option '%s'";
inline constexpr char missing_value[] = "option %s needs a value";
inline constexpr char bad_integer[] = "option %s wants an integer from %lld to %lld, not '%s'";
inline constexpr char bad_directions[] = "option --directions wants A, D or AD, not '%s'";
inline constexpr char bad_date[] = "option --start wants a date YYYY-MM-DD (years 1000 to 9999), not '%s'";
inline constexpr char bad_mode[] =
    "option --modes wants NAME:TBLNO items, NAME three of A-Z and 0-9, TBLNO 0 to %d, not '%s'";
inline constexpr char offsets_order[] = "--min-offset (%d) is larger than --max-offset (%d)";
inline constexpr char no_out[] = "option --out is required";
inline constexpr char too_many_scenes[] =
    "%lld scenes do not fit %d path(s) x %d direction(s) x %d frame(s) x %d date(s)";
inline constexpr char too_few_frames[] =
    "%lld scenes need more than %d frames per track on %d paths; give fewer --dates or more --frames";
inline constexpr char past_year[] = "the last date falls after the year 9999";
inline constexpr char too_many_files[] = "%d files for %lld scenes: every file needs a scene";
inline constexpr char orbit_failed[] = "no sun-synchronous orbit repeats after %d revolutions in %d days";
inline constexpr char no_ground[] = "the radar beam of scene %s misses the Earth";
inline constexpr char dir_not_empty[] = "output directory '%s' is not empty";
inline constexpr char dir_failed[] = "cannot create directory '%s': %s";
inline constexpr char write_failed[] = "cannot write file '%s'";
inline constexpr char offsets_inside[] =
    "the offsets file '%s' must lie outside the output directory, whose every file is read "
    "as an inventory file";
inline constexpr char summary_orbit[] =
    "orbit: %d revolutions in %d days, semi-major axis %.3f km, %.3f km above the equator, "
    "inclination %.3f deg\n";
inline constexpr char summary_scenes[] =
    "scenes: %lld (%d path(s) from %d, directions %s, %d frame(s) per track, %d date(s) "
    "%d day(s) apart)\n";
inline constexpr char summary_file[] = "file: %s (%lld rows)\n";
inline constexpr char summary_offsets[] = "offsets: %s\n";
}  // namespace msg

// The orbit of every catalogue: ground tracks repeat after this many revolutions
// (paths 1..k_revolutions) in this many days.
inline constexpr int k_revolutions = 248;
inline constexpr int k_repeat_days = 17;

// Frame numbers count the argument of latitude in twentieths of a degree from the
// ascending node (0..7199); scenes lie k_frame_step apart. Frames 5400..7199 and
// 0..1799 are on the ascending half of a revolution, 1800..5399 on the descending.
inline constexpr int k_frames_per_rev = 7200;
inline constexpr int k_frame_step = 10;
inline constexpr int k_max_frames_per_track = k_frames_per_rev / 2 / k_frame_step;
inline constexpr int k_first_frame_asc = 600;   // about 30 degrees north, going north
inline constexpr int k_first_frame_desc = 2900; // about 35 degrees north, going south

// Longitude of the ascending node of path 1; each further path lies 360/248 degrees west.
inline constexpr double k_path1_node_lon_deg = 0.0;

// Off-nadir angle (degrees) of each beam table number 0..34.
inline constexpr const auto& k_off_nadir_deg = tarvel::k_beam_off_nadir_deg;
inline constexpr int k_max_tblno = static_cast<int>(std::size(k_off_nadir_deg)) - 1;

// Limits of the command line.
inline constexpr long long k_max_scenes = 10'000'000;
inline constexpr int k_max_dates = 1000;
inline constexpr int k_max_cycle_step = 100;
inline constexpr int k_max_files = 9999;
inline constexpr int k_max_offset_m = 20'000;

// Orbit status texts, oldest first: the driver reads them as G, D and P.
inline constexpr char k_status_precise[] = "Precision";
inline constexpr char k_status_determined[] = "Fast Determined";
inline constexpr char k_status_forecast[] = "Forecast";

struct obs_mode {
    std::string name;  // OPEMD, three characters
    int tblno = 7;     // TBLNO, index into k_off_nadir_deg
};

struct options {
    std::string out_dir;
    long long scenes = 0;  // 0: not given
    int paths = 0;         // 0: not given
    int first_path = 1;
    int frames = 0;        // 0: not given
    bool ascending = true, descending = true;
    int dates = 10;
    int cycle_step = 1;
    civil_date start{2015, 1, 6};
    int files = 1;
    std::uint64_t seed = 1;
    std::vector<obs_mode> modes{{"FBS", 7}};
    int min_offset_m = 200, max_offset_m = 2000;
    bool shuffle_columns = false;
    bool mix_date_separators = false;
    std::string offsets_file;
};

enum class parse_status { ok, help, error };
struct parse_result {
    parse_status status = parse_status::ok;
    std::string error;
    options opt;
};
parse_result parse_options(const std::vector<std::string>& args);

// How many paths, frames and dates a run makes.
struct layout {
    int paths = 0, directions = 0, frames = 0, dates = 0;
    long long scenes = 0;
};
bool resolve_layout(const options& opt, layout& out, std::string& error);

struct scene {
    std::string id;    // SCNID
    int path = 0;      // PATHNO
    char dir = 'A';    // OBTDIR
    int frame = 0;     // CENFLMNO
    int cycle = 0;     // repeat cycle counted from the start day
    int date_index = 0;  // position in the frame's series of dates
    long orbit_no = 0;   // revolutions since the start, counted from 1
    long long epoch_ms = 0;  // scene centre, milliseconds since 1970-01-01 00:00 UTC
    orbit_state ef;          // Earth-fixed state at the scene centre, offset included
    double radial_m = 0, cross_m = 0;  // orbit offset of the pass
    double lat_deg = 0, lon_deg = 0;   // beam centre on the ellipsoid
    double incidence_deg = 0;
    obs_mode mode;
    std::string orbit_status;
    bool steering = true;
};

// All scenes of a run, sorted by time. False with a message when the layout or the
// orbit cannot be made.
bool generate(const options& opt, const repeat_orbit& orb, std::vector<scene>& out,
              std::string& error);

// Inventory columns in their canonical order, and a cell's text.
const std::vector<std::string_view>& column_names();
std::string cell_text(const scene& s, std::string_view column, char date_sep);

// Column order of file `file_index` (0-based): canonical, or shuffled per file.
std::vector<std::size_t> column_order(const options& opt, int file_index);

// Name of inventory file `file_index` (0-based) of `file_count`.
std::string file_name(int file_index, int file_count);

// Rows of one file: header and scene rows, LF line ends.
void write_rows(std::ostream& out, const std::vector<scene>& scenes, std::size_t first,
                std::size_t count, const std::vector<std::size_t>& order, char date_sep);
void write_offsets(std::ostream& out, const std::vector<scene>& scenes);

// The whole program: options, generation, files, summary. Returns the exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace catgen
