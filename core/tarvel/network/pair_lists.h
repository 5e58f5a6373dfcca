// The chosen pairs of a track as the lists processing tools read, each in the format's
// own file name and conventions (docs/Tarvel_network.md, PAIR LISTS, cites where each
// is documented):
//   date12     <track>_date12_list.txt   the time-series package's (MintPy) list of
//              interferograms: YYYYMMDD_YYYYMMDD, temporal and perpendicular baseline,
//              modelled coherence; its reference file of interferograms
//   alos       <track>_alosStack.xml     the L-band stack processor's (ISCE2 alosStack)
//              "dates to be included" and "pairs to be included" (YYMMDD, YYMMDD-YYMMDD)
//   intf       <track>_intf.in           GMTSAR's intf.in: reference:secondary stems
//   hyp3       <track>_hyp3_jobs_NNN.json the cloud processing service's (ASF HyP3) job
//              requests for Sentinel-1 pairs, at most 200 jobs each
//   miaplpy    <track>_interferograms_list.txt  the phase-linking package's (MiaplPy)
//              list of interferograms: YYYYMMDD_YYYYMMDD lines, nothing else
//   indexes    <track>_indexes.txt       the pairs as 0-based indexes into the
//              date-sorted scene list (as MiaplPy turns its list into indexes)
//   signed     <track>_pairs_signed.csv  the pairs with signed baselines, the sign
//              convention stated in the header
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/network/selection.h"
#include "tarvel/tracks/track_model.h"

namespace tarvel::network {

enum class pair_list { date12, alos, intf, hyp3, miaplpy, indexes, signed_table };

// Reads "date12,alos,..." or "all". Empty on success, otherwise what is expected.
std::string parse_pair_lists(std::string_view text, std::vector<pair_list>& lists);

// The name of a track's intf.in: the track's name, then this.
inline constexpr char k_intf_suffix[] = "_intf.in";

// The most jobs of one request of the cloud processing service (its API's limit).
inline constexpr std::size_t k_hyp3_jobs_per_file = 200;

struct list_request {
    std::vector<pair_list> lists;
    // intf.in's stem of a scene: "{id}" is replaced by the scene id, "{date}" by its
    // date YYYYMMDD.
    std::string stem_pattern = "{id}";
    // What made the lists: "Tarvel_network <version>; <conditions>", written as a
    // comment where the format has them.
    std::string provenance;
};

// Reads a stem pattern: at least one of {id} and {date}, no ':' and no line end.
std::string parse_stem_pattern(std::string_view text);
// True when the stems of a pattern tell every two scenes apart (it holds {id}); a
// pattern of {date} alone names the scenes of one date alike.
bool stem_names_each_scene(std::string_view pattern);

// One file of a list: its name in the output directory and its text.
struct list_file {
    std::string name, text;
};

// The lists of one track's chosen network. `refused` counts the chosen pairs left out
// of the job requests (a scene that is no Sentinel-1 IW SLC granule), `refused_scene`
// names the first such scene. With a stem that names scenes by date only, intf.in
// holds one line per date pair, as the date lists: `intf_one_date` counts the chosen
// pairs of two scenes of one date left out of it, `intf_repeated` those whose date
// pair another pair already gave.
struct track_lists {
    std::vector<list_file> files;
    std::size_t refused = 0;
    std::string refused_scene;
    std::size_t intf_one_date = 0, intf_repeated = 0;
};
track_lists make_pair_lists(const tracks::track_model& track, const track_network& net, const list_request& request);

// True when `id` is a Sentinel-1 IW SLC granule name, as the service takes them:
// S1A/S1B/S1C/S1D, _IW_SLC__1S, S/D, H/V, then _YYYYMMDDThhmmss_YYYYMMDDThhmmss_
// orbit (6 digits)_datatake (6 hex)_product id (4 hex).
bool is_s1_iw_slc_granule(std::string_view id);

}  // namespace tarvel::network
