// The archive's open granule search (NASA's Common Metadata Repository, CMR, which
// serves the records of the Alaska Satellite Facility's SAR archive without an
// account): the query of one stack or area built from conditions, and every page of
// its answer in the umm_json form, paged with the CMR-Search-After header. HTTP goes
// through libcurl; a core built without it (TARVEL_HTTP off) builds the query but
// refuses to fetch (search_available() is false). Nothing is printed and no file is
// written here; a fault that ends the search is thrown as import_error (status 1).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/archive/granule.h"
#include "tarvel/archive/record_import.h"

namespace tarvel::archive {

// The search service's base address; the environment variable that overrides it (a
// mirror, a test's server) and the option --search-url override both.
inline constexpr char k_default_search_url[] = "https://cmr.earthdata.nasa.gov/search";
inline constexpr char k_search_url_variable[] = "TARVEL_CMR_URL";
// Records a page: CMR's largest page.
inline constexpr int k_search_page_size = 2000;
// Tries of one request answered 429 (too many requests) or 5xx before the search fails.
inline constexpr int k_search_attempts = 3;
// The path and frame numbers a search takes (0 up to these).
inline constexpr long k_max_search_path = 999;
inline constexpr long k_max_search_frame = 9999;
// The longest wait for one answer, by default, and the most the option takes.
inline constexpr long k_default_search_timeout_s = 60;
inline constexpr long k_max_search_timeout_s = 3600;
// The longest Retry-After the search honours; a longer one is waited this long.
inline constexpr long k_max_retry_after_s = 120;
// Pages of one search (2 million records: beyond CMR's own limit of deep paging), and
// bytes of one page (2000 records are about 20 MB).
inline constexpr std::size_t k_max_search_pages = 1000;
inline constexpr std::size_t k_max_search_page_bytes = std::size_t{256} << 20;

// What a search asks for. Every condition is optional but the mission.
struct search_conditions {
    mission from = mission::alos2;
    std::vector<std::string> collections;  // collection short names; empty: the mission's
    std::optional<long> path;              // PATH_NUMBER, 0 to 999
    std::optional<long> frame;             // FRAME_NUMBER, 0 to 9999
    std::string direction;                 // "A", "D" or empty
    std::string beam_mode;                 // BEAM_MODE (ALOS-2 SM1..WD2: OPERATIONAL_MODE)
    std::string polarisation;              // "HH", "HH+HV", "VV+VH", ...
    std::string start, end;                // UTC, "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ssZ"
    std::optional<double> point_lon, point_lat;
    std::optional<std::vector<double>> box;  // west, south, east, north
};

// The mission of a name ("ALOS-2", "alos2", "Sentinel-1", "s1", ...), or none.
std::optional<mission> mission_named(const std::string& name);
// The collections (short names at ASF) searched for a mission by default.
std::vector<std::string> mission_collections(mission m);

// The query string (without "?") CMR is asked with: the provider, the collections,
// the conditions as attribute[], temporal, point and bounding_box parameters,
// sort_key and page_size, each value percent-encoded. Throws import_error naming the
// first condition that is not sound.
std::string search_query(const search_conditions& c);
// The whole address: `base` (http:// or https://, else import_error), then
// "/granules.umm_json?" and the query.
std::string search_url(const std::string& base, const search_conditions& c);
// The base address: `option` when given, else the environment's TARVEL_CMR_URL, else
// the default.
std::string search_base_url(const std::string& option);
// A name for the search's catalogue: "alos2_p161_f3150", "s1_p94_f210", "alos2".
std::string search_name(const search_conditions& c);

// Where a search stands, after each page.
struct search_progress {
    std::size_t pages = 0;
    long records = 0;
    long hits = -1;  // CMR-Hits, or -1 when not told
};

struct search_settings {
    long timeout_s = k_default_search_timeout_s;  // per request
    double first_backoff_s = 1.0;                 // the wait before the second try, doubled after
    std::function<void(const search_progress&)> progress;
    line_sink messages;  // a line for each retry
};

// Every page of a search's answer, whole and as received.
struct search_answer {
    std::vector<std::string> pages;
    long hits = -1;
    long records = 0;
};

// True when the core was built with HTTP.
bool search_available();

// Fetches every page at `url`: the first without, each next with the CMR-Search-After
// header of the answer before, until a page holds no record, the records reach
// CMR-Hits, or no CMR-Search-After comes. A 429 or 5xx answer is asked again after
// Retry-After (or a doubling wait), up to k_search_attempts tries. Throws import_error
// on any other failure: no answer within the timeout, an HTTP error, a page cut short,
// a page announced (Content-Length) or found larger than k_max_search_page_bytes, a
// page that is not JSON or holds no UMM-G records, and an answer that does not come to
// the records it claims (CMR-Hits, else the page's "hits"): one that ends before them
// (an empty page, no CMR-Search-After), goes beyond them, or whose claim changes.
search_answer fetch_search_pages(const std::string& url, const search_settings& settings);

}  // namespace tarvel::archive
