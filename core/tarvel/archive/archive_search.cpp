#include "tarvel/archive/archive_search.h"

// The query follows CMR's search API (cmr.earthdata.nasa.gov/search/site/docs/search/
// api.html): granule search by additional attribute ("attribute[]=type,NAME,value"),
// temporal ("temporal=start,end"), point ("point=lon,lat") and bounding box
// ("bounding_box=W,S,E,N"); paging with the CMR-Search-After header; CMR-Hits for the
// number of records the search matches; 429 answers with Retry-After.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include <simdjson.h>

#if TARVEL_HTTP
#include <curl/curl.h>
#endif

#include "tarvel/archive/import_error.h"
#include "tarvel/archive/messages.h"
#include "tarvel/text/csv.h"
#include "tarvel/text/format.h"
#include "tarvel/time/civil_time.h"

namespace tarvel::archive {

namespace {

// The archive's provider id at CMR.
constexpr char k_provider[] = "ASF";
// ALOS-2's observation modes, which its records carry as OPERATIONAL_MODE.
constexpr std::string_view k_alos2_modes[] = {"SM1", "SM2", "SM3", "SPT", "WD1", "WD2"};
// The first characters of a page shown in a refusal.
constexpr std::size_t k_shown_body = 160;
// The longest value of one condition (a collection name, a beam mode, a polarisation).
constexpr std::size_t k_max_value_length = 80;

// A value CMR takes inside one attribute[] term: letters, digits and - _ . +.
bool plain_value(const std::string& s) {
    if (s.empty() || s.size() > k_max_value_length) return false;
    return std::all_of(s.begin(), s.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.' || ch == '+';
    });
}

// Percent-encoding of a query value: everything but the unreserved characters and the
// separators , and : that CMR's parameters hold.
std::string encoded(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : s) {
        const auto u = static_cast<unsigned char>(ch);
        if (std::isalnum(u) || ch == '-' || ch == '_' || ch == '.' || ch == '~' || ch == ',' || ch == ':') {
            out += ch;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// A number as written in a query: up to six decimals, no trailing zeros.
std::string decimal(double v) {
    std::string s = format_text("%.6f", v);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// A time condition as CMR takes it (yyyy-MM-ddTHH:mm:ssZ); a date alone is its first
// second for the start and its last for the end.
std::string cmr_time(const std::string& t, const char* option, bool is_end) {
    if (t.size() == 10 && parse_iso_date(t)) return t + (is_end ? "T23:59:59Z" : "T00:00:00Z");
    if (t.size() == 20 && t[10] == 'T' && t[19] == 'Z' && parse_iso_time(t)) return t;
    fail_import(1, msg::bad_condition, option, t.c_str(), "a UTC time YYYY-MM-DD or YYYY-MM-DDThh:mm:ssZ");
}

void check_range(double v, double low, double high, const char* option, const char* what) {
    if (!std::isfinite(v) || v < low || v > high) fail_import(1, msg::bad_condition, option, decimal(v).c_str(), what);
}

void add(std::string& query, std::string_view key, std::string_view value) {
    if (!query.empty()) query += '&';
    query += encoded(key);
    query += '=';
    query += encoded(value);
}

void add_attribute(std::string& query, const char* type, const char* name, const std::string& value) {
    add(query, "attribute[]", format_text("%s,%s,%s", type, name, value.c_str()));
}

}  // namespace

std::optional<mission> mission_named(const std::string& name) {
    std::string key;
    for (const char ch : name)
        if (ch != '-' && ch != '_' && ch != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (key == "alos2" || key == "palsar2") return mission::alos2;
    if (key == "sentinel1" || key == "s1") return mission::sentinel1;
    return std::nullopt;
}

std::vector<std::string> mission_collections(mission m) {
    // ALOS-2 PALSAR-2 level 1.1 (the collection of the bundled ALOS-2 records); the
    // Sentinel-1 single-look complex products of each satellite.
    if (m == mission::alos2) return {"ALOS2_L1_PSR2"};
    return {"SENTINEL-1A_SLC", "SENTINEL-1B_SLC"};
}

std::string search_query(const search_conditions& c) {
    std::string q;
    add(q, "provider", k_provider);
    const std::vector<std::string> collections = c.collections.empty() ? mission_collections(c.from) : c.collections;
    for (const std::string& name : collections) {
        if (!plain_value(name)) fail_import(1, msg::bad_condition, "--collection", name.c_str(), "a collection short name");
        add(q, "short_name", name);
    }
    if (c.path) {
        if (*c.path < 0 || *c.path > k_max_search_path)
            fail_import(1, msg::bad_condition, "--path", std::to_string(*c.path).c_str(), msg::path_number);
        add_attribute(q, "int", "PATH_NUMBER", std::to_string(*c.path));
    }
    if (c.frame) {
        if (*c.frame < 0 || *c.frame > k_max_search_frame)
            fail_import(1, msg::bad_condition, "--frame", std::to_string(*c.frame).c_str(), msg::frame_number);
        add_attribute(q, "int", "FRAME_NUMBER", std::to_string(*c.frame));
    }
    if (!c.direction.empty()) {
        const std::string d = ascii_upper(c.direction);
        const char* word = d == "A" || d == "ASCENDING" ? "ASCENDING" : d == "D" || d == "DESCENDING" ? "DESCENDING" : nullptr;
        if (!word) fail_import(1, msg::bad_condition, "--direction", c.direction.c_str(), "A or D");
        add_attribute(q, "string", "ASCENDING_DESCENDING", word);
    }
    if (!c.beam_mode.empty()) {
        const std::string m = ascii_upper(c.beam_mode);
        if (!plain_value(m)) fail_import(1, msg::bad_condition, "--beam-mode", c.beam_mode.c_str(), "a beam mode");
        const bool operational = c.from == mission::alos2 &&
                                 std::find(std::begin(k_alos2_modes), std::end(k_alos2_modes), m) != std::end(k_alos2_modes);
        add_attribute(q, "string", operational ? "OPERATIONAL_MODE" : "BEAM_MODE", m);
    }
    if (!c.polarisation.empty()) {
        const std::string p = ascii_upper(c.polarisation);
        if (!plain_value(p) || p.front() == '+' || p.back() == '+' || p.find("++") != std::string::npos)
            fail_import(1, msg::bad_condition, "--polarisation", c.polarisation.c_str(), "a polarisation (HH, HH+HV, VV+VH)");
        if (c.from == mission::alos2) {
            // ALOS-2 records list each channel as a value of POLARIZATION: one term each
            // (CMR joins attribute terms with "and").
            std::size_t from = 0;
            for (std::size_t plus = p.find('+'); ; plus = p.find('+', from)) {
                add_attribute(q, "string", "POLARIZATION", p.substr(from, plus - from));
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        } else {
            // Sentinel-1 records hold one value, "VV+VH".
            add_attribute(q, "string", "POLARIZATION", p);
        }
    }
    if (!c.start.empty() || !c.end.empty()) {
        const std::string start = c.start.empty() ? std::string() : cmr_time(c.start, "--start", false);
        const std::string end = c.end.empty() ? std::string() : cmr_time(c.end, "--end", true);
        if (!start.empty() && !end.empty() && end < start)
            fail_import(1, msg::bad_condition, "--end", c.end.c_str(), "after --start");
        add(q, "temporal", start + "," + end);
    }
    if (c.point_lon && c.box) fail_import(1, msg::point_and_box);
    if (c.point_lon) {
        check_range(*c.point_lon, -180, 180, "--point", "a longitude -180 to 180");
        check_range(c.point_lat.value_or(NAN), -90, 90, "--point", "a latitude -90 to 90");
        add(q, "point", decimal(*c.point_lon) + "," + decimal(*c.point_lat));
    }
    if (c.box) {
        const std::vector<double>& b = *c.box;
        if (b.size() != 4) fail_import(1, msg::bad_condition, "--bbox", std::to_string(b.size()).c_str(), "four numbers W,S,E,N");
        check_range(b[0], -180, 180, "--bbox", "a longitude -180 to 180");
        check_range(b[2], -180, 180, "--bbox", "a longitude -180 to 180");
        check_range(b[1], -90, 90, "--bbox", "a latitude -90 to 90");
        check_range(b[3], b[1], 90, "--bbox", "a latitude from the south edge to 90");
        add(q, "bounding_box", decimal(b[0]) + "," + decimal(b[1]) + "," + decimal(b[2]) + "," + decimal(b[3]));
    }
    add(q, "sort_key", "start_date");
    add(q, "page_size", std::to_string(k_search_page_size));
    return q;
}

std::string search_url(const std::string& base, const search_conditions& c) {
    const std::string scheme = ascii_upper(base.substr(0, std::min<std::size_t>(base.size(), 8)));
    const bool http = scheme.rfind("HTTP://", 0) == 0 && base.size() > 7;
    const bool https = scheme.rfind("HTTPS://", 0) == 0 && base.size() > 8;
    if ((!http && !https) || base.find_first_of(" \t\r\n?#") != std::string::npos)
        fail_import(1, msg::bad_search_url, base.c_str());
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + "/granules.umm_json?" + search_query(c);
}

std::string search_base_url(const std::string& option) {
    if (!option.empty()) return option;
    const char* env = std::getenv(k_search_url_variable);
    if (env && *env) return env;
    return k_default_search_url;
}

std::string search_name(const search_conditions& c) {
    std::string name = c.from == mission::alos2 ? "alos2" : "s1";
    if (c.path) name += "_p" + std::to_string(*c.path);
    if (c.frame) name += "_f" + std::to_string(*c.frame);
    return name;
}

#if TARVEL_HTTP

bool search_available() { return true; }

namespace {

// One answer: its status, body and the headers the search reads.
struct http_answer {
    long status = 0;
    std::string body;
    std::string search_after;
    std::optional<long> hits;
    std::optional<long> retry_after_s;
    bool too_large = false;
    // The Content-Length of an answer announced beyond the page limit, as sent.
    std::string announced_too_large;
};

bool header_is(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::string_view header_value(std::string_view line, std::size_t name_size) {
    std::string_view v = line.substr(name_size + 1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

std::optional<long> whole_number(std::string_view v) {
    if (v.empty() || v.size() > 12 || !std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    return std::strtol(std::string(v).c_str(), nullptr, 10);
}

// Retry-After: seconds, or an HTTP date (the seconds until it, 0 when past); neither:
// absent.
std::optional<long> retry_after(std::string_view v) {
    if (const auto seconds = whole_number(v)) return seconds;
    if (v.empty() || v.size() > 64) return std::nullopt;
    const time_t when = curl_getdate(std::string(v).c_str(), nullptr);
    if (when == -1) return std::nullopt;
    return std::max<long>(0, static_cast<long>(when - std::time(nullptr)));
}

// A Content-Length beyond the page limit (digits only; any number of them).
bool beyond_page_limit(std::string_view v) {
    if (v.empty() || !std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return false;
    while (v.size() > 1 && v.front() == '0') v.remove_prefix(1);
    const std::string limit = std::to_string(k_max_search_page_bytes);
    return v.size() > limit.size() || (v.size() == limit.size() && v > limit);
}

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
    auto* a = static_cast<http_answer*>(user);
    const std::size_t bytes = size * n;
    if (a->body.size() + bytes > k_max_search_page_bytes) {
        a->too_large = true;
        return 0;  // ends the transfer
    }
    a->body.append(data, bytes);
    return bytes;
}

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* user) {
    auto* a = static_cast<http_answer*>(user);
    const std::size_t bytes = size * n;
    const std::string_view line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after a redirect): the headers of the one before do not count.
        a->search_after.clear();
        a->hits.reset();
        a->retry_after_s.reset();
    } else if (header_is(line, "CMR-Search-After")) {
        a->search_after = std::string(header_value(line, 16));
    } else if (header_is(line, "CMR-Hits")) {
        a->hits = whole_number(header_value(line, 8));
    } else if (header_is(line, "Retry-After")) {
        a->retry_after_s = retry_after(header_value(line, 11));
    } else if (header_is(line, "Content-Length") && beyond_page_limit(header_value(line, 14))) {
        // Refused at once, before a byte of the body is read.
        a->announced_too_large = std::string(header_value(line, 14));
        return 0;  // ends the transfer
    }
    return bytes;
}

struct curl_deleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct slist_deleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request for page `page_no`; throws import_error when no whole answer came.
http_answer request(const std::string& url, const std::string& search_after, long timeout_s, std::size_t page_no) {
    init_curl_once();
    std::unique_ptr<CURL, curl_deleter> curl(curl_easy_init());
    if (!curl) fail_import(1, msg::search_failed, url.c_str(), "cannot start libcurl");
    http_answer a;
    char error[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, slist_deleter> headers;
    const auto add_header = [&headers](const std::string& h) {
        curl_slist* grown = curl_slist_append(headers.get(), h.c_str());
        if (!grown) throw std::bad_alloc();
        (void)headers.release();
        headers.reset(grown);
    };
    add_header("Accept: application/vnd.nasa.cmr.umm_results+json");
    add_header("Client-Id: Tarvel_import");
    if (!search_after.empty()) add_header("CMR-Search-After: " + search_after);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout_s);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tarvel_import");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &a);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &a);
    const CURLcode rc = curl_easy_perform(c);
    if (!a.announced_too_large.empty())
        fail_import(1, msg::search_page_announced_too_large, page_no, a.announced_too_large.c_str(), k_max_search_page_bytes);
    if (a.too_large) fail_import(1, msg::search_page_too_large, page_no, k_max_search_page_bytes);
    if (rc != CURLE_OK) fail_import(1, msg::search_failed, url.c_str(), error[0] ? error : curl_easy_strerror(rc));
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
    return a;
}

bool retried(long status) { return status == 429 || (status >= 500 && status <= 599); }

// The beginning of an answer's body on one line, for a refusal.
std::string shown(const std::string& body) {
    std::string s = body.substr(0, k_shown_body);
    for (char& ch : s)
        if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    if (body.size() > k_shown_body) s += "...";
    return s;
}

// One page, asked again on 429 and 5xx answers.
http_answer page_request(const std::string& url, const std::string& search_after, const search_settings& s,
                         std::size_t page_no) {
    double backoff_s = s.first_backoff_s;
    for (int attempt = 1;; ++attempt) {
        http_answer a = request(url, search_after, s.timeout_s, page_no);
        if (a.status == 200) return a;
        if (!retried(a.status)) fail_import(1, msg::search_refused, a.status, url.c_str(), shown(a.body).c_str());
        if (attempt >= k_search_attempts) fail_import(1, msg::search_gave_up, a.status, attempt, url.c_str());
        const double wait_s = a.retry_after_s ? static_cast<double>(std::min(*a.retry_after_s, k_max_retry_after_s)) : backoff_s;
        if (s.messages) s.messages(format_text(msg::search_retry, a.status, std::lround(std::ceil(wait_s))));
        std::this_thread::sleep_for(std::chrono::duration<double>(wait_s));
        backoff_s *= 2;
    }
}

}  // namespace

search_answer fetch_search_pages(const std::string& url, const search_settings& settings) {
    search_answer answer;
    simdjson::dom::parser parser;
    std::string search_after;
    // An answer that ends, or goes on, other than at the records it claims: one rule,
    // one line naming the records got and the claim, and why.
    const auto short_of_hits = [&answer](const std::string& why) {
        fail_import(1, msg::search_incomplete, answer.records, answer.hits, why.c_str());
    };
    for (;;) {
        if (answer.pages.size() >= k_max_search_pages) fail_import(1, msg::search_too_many_pages, k_max_search_pages);
        const std::size_t page_no = answer.pages.size() + 1;
        http_answer a = page_request(url, search_after, settings, page_no);
        simdjson::dom::element root;
        if (const auto err = parser.parse(a.body).get(root); err != simdjson::SUCCESS)
            fail_import(1, msg::search_page_not_json, page_no, simdjson::error_message(err));
        const auto records = granule_records(root);
        if (!records) fail_import(1, msg::search_page_not_umm_g, page_no);
        const long count = static_cast<long>(records->size());
        // The records the page claims for the whole answer: its CMR-Hits header, else its
        // "hits" (a negative count claims nothing). Every claim must be the first one.
        std::optional<long> claimed = a.hits;
        if (int64_t h = 0; !claimed && root.is_object() && root["hits"].get(h) == simdjson::SUCCESS && h >= 0)
            claimed = static_cast<long>(h);
        if (claimed) {
            if (answer.hits >= 0 && *claimed != answer.hits)
                short_of_hits(format_text(msg::search_short_hits_changed, page_no, *claimed));
            answer.hits = *claimed;
        }
        if (count == 0 && answer.hits > answer.records)
            short_of_hits(format_text(msg::search_short_empty_page, page_no));
        // A page without records ends the answer; it is kept only when it is the only one.
        if (count == 0 && !answer.pages.empty()) break;
        answer.records += count;
        if (answer.hits >= 0 && answer.records > answer.hits)
            short_of_hits(format_text(msg::search_short_beyond, page_no));
        answer.pages.push_back(std::move(a.body));
        if (settings.progress) settings.progress({answer.pages.size(), answer.records, answer.hits});
        if (count == 0 || answer.records == answer.hits) break;
        if (a.search_after.empty()) {
            if (answer.hits >= 0) short_of_hits(format_text(msg::search_short_no_search_after, page_no));
            break;
        }
        search_after = std::move(a.search_after);
    }
    return answer;
}

#else

bool search_available() { return false; }

search_answer fetch_search_pages(const std::string&, const search_settings&) { fail_import(1, msg::search_unavailable); }

#endif

}  // namespace tarvel::archive
