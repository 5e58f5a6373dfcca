// The archive's granule search: the query CMR is asked with (checked against the syntax
// CMR's search API documents, written out by hand here), and the paging, retries and
// refusals against a server on the loopback address replaying the bundled real records.
#if TARVEL_ARCHIVE
#include <gtest/gtest.h>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tarvel/archive/archive_search.h"
#include "tarvel/archive/import_error.h"
#include "tests/support/files.h"
#include "tests/support/loopback_server.h"

namespace {

using tarvel::archive::fetch_search_pages;
using tarvel::archive::import_error;
using tarvel::archive::mission;
using tarvel::archive::search_conditions;
using tarvel::archive::search_query;
using tarvel::archive::search_settings;
using tarvel::archive::search_url;
using testsupport::canned_answer;
using testsupport::loopback_server;
using testsupport::query_parameters;
using params = std::vector<std::pair<std::string, std::string>>;

const std::string k_alos2 = std::string(SOURCE_DIR) + "/examples/umm-g/alos2_p161_f3150.json";

// ---- The query. ----

struct query_case {
    const char* what;
    search_conditions conditions;
    params expected;  // decoded, in order
};

search_conditions alos2_stack() {
    search_conditions c;
    c.from = mission::alos2;
    c.path = 161;
    c.frame = 3150;
    c.direction = "D";
    c.beam_mode = "WD1";
    c.polarisation = "HH+HV";
    c.start = "2014-08-01";
    c.end = "2015-06-01T12:30:00Z";
    return c;
}

search_conditions s1_area() {
    search_conditions c;
    c.from = mission::sentinel1;
    c.path = 94;
    c.direction = "ascending";
    c.beam_mode = "iw";
    c.polarisation = "VV+VH";
    c.box = std::vector<double>{-148, 64.5, -146.25, 65.5};
    return c;
}

TEST(ArchiveSearchQuery, ConditionsAsCmrDocumentsThem) {
    search_conditions point = s1_area();
    point.box.reset();
    point.point_lon = -147.09;
    point.point_lat = 64.986;
    point.collections = {"SENTINEL-1B_SLC"};
    point.start = "2021-01-01";
    search_conditions bare;
    bare.from = mission::sentinel1;
    search_conditions beam;
    beam.beam_mode = "WBD";  // an ALOS-2 beam mode, not an observation mode
    beam.polarisation = "HH";
    const std::vector<query_case> cases = {
        {"ALOS-2 stack", alos2_stack(),
         {{"provider", "ASF"},
          {"short_name", "ALOS2_L1_PSR2"},
          {"attribute[]", "int,PATH_NUMBER,161"},
          {"attribute[]", "int,FRAME_NUMBER,3150"},
          {"attribute[]", "string,ASCENDING_DESCENDING,DESCENDING"},
          {"attribute[]", "string,OPERATIONAL_MODE,WD1"},
          {"attribute[]", "string,POLARIZATION,HH"},
          {"attribute[]", "string,POLARIZATION,HV"},
          {"temporal", "2014-08-01T00:00:00Z,2015-06-01T12:30:00Z"},
          {"sort_key", "start_date"},
          {"page_size", "2000"}}},
        {"Sentinel-1 box", s1_area(),
         {{"provider", "ASF"},
          {"short_name", "SENTINEL-1A_SLC"},
          {"short_name", "SENTINEL-1B_SLC"},
          {"attribute[]", "int,PATH_NUMBER,94"},
          {"attribute[]", "string,ASCENDING_DESCENDING,ASCENDING"},
          {"attribute[]", "string,BEAM_MODE,IW"},
          {"attribute[]", "string,POLARIZATION,VV+VH"},
          {"bounding_box", "-148,64.5,-146.25,65.5"},
          {"sort_key", "start_date"},
          {"page_size", "2000"}}},
        {"Sentinel-1 point, open end, own collection", point,
         {{"provider", "ASF"},
          {"short_name", "SENTINEL-1B_SLC"},
          {"attribute[]", "int,PATH_NUMBER,94"},
          {"attribute[]", "string,ASCENDING_DESCENDING,ASCENDING"},
          {"attribute[]", "string,BEAM_MODE,IW"},
          {"attribute[]", "string,POLARIZATION,VV+VH"},
          {"temporal", "2021-01-01T00:00:00Z,"},
          {"point", "-147.09,64.986"},
          {"sort_key", "start_date"},
          {"page_size", "2000"}}},
        {"no condition", bare,
         {{"provider", "ASF"},
          {"short_name", "SENTINEL-1A_SLC"},
          {"short_name", "SENTINEL-1B_SLC"},
          {"sort_key", "start_date"},
          {"page_size", "2000"}}},
        {"ALOS-2 beam mode", beam,
         {{"provider", "ASF"},
          {"short_name", "ALOS2_L1_PSR2"},
          {"attribute[]", "string,BEAM_MODE,WBD"},
          {"attribute[]", "string,POLARIZATION,HH"},
          {"sort_key", "start_date"},
          {"page_size", "2000"}}},
    };
    for (const query_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(query_parameters("?" + search_query(c.conditions)), c.expected);
    }
}

TEST(ArchiveSearchQuery, EncodedForTheWire) {
    const std::string url = search_url("https://cmr.earthdata.nasa.gov/search/", s1_area());
    EXPECT_EQ(url.rfind("https://cmr.earthdata.nasa.gov/search/granules.umm_json?provider=ASF&short_name=", 0), 0u) << url;
    // Brackets and the plus of a polarisation are percent-encoded (a plus would be read
    // as a space); the separators of CMR's values stay as they are.
    EXPECT_NE(url.find("&attribute%5B%5D=string,POLARIZATION,VV%2BVH&"), std::string::npos) << url;
    EXPECT_EQ(url.find('+'), std::string::npos);
    EXPECT_EQ(url.find('['), std::string::npos);
}

TEST(ArchiveSearchQuery, RefusesWhatIsNotSound) {
    struct refusal {
        const char* what;
        void (*change)(search_conditions&);
        const char* line;
    };
    const std::vector<refusal> cases = {
        {"path", [](search_conditions& c) { c.path = 1000; }, "ERROR : --path '1000' is not a path number 0 to 999\n"},
        {"frame", [](search_conditions& c) { c.frame = -1; }, "ERROR : --frame '-1' is not a frame number 0 to 9999\n"},
        {"direction", [](search_conditions& c) { c.direction = "north"; }, "ERROR : --direction 'north' is not A or D\n"},
        {"month", [](search_conditions& c) { c.start = "2014-13-01"; },
         "ERROR : --start '2014-13-01' is not a UTC time YYYY-MM-DD or YYYY-MM-DDThh:mm:ssZ\n"},
        {"time zone", [](search_conditions& c) { c.end = "2015-06-01T12:30:00+01:00"; },
         "ERROR : --end '2015-06-01T12:30:00+01:00' is not a UTC time YYYY-MM-DD or YYYY-MM-DDThh:mm:ssZ\n"},
        {"reversed", [](search_conditions& c) { c.end = "2014-07-31"; }, "ERROR : --end '2014-07-31' is not after --start\n"},
        {"point and box", [](search_conditions& c) { c.point_lon = 1; c.point_lat = 2; c.box = std::vector<double>{0, 0, 1, 1}; },
         "ERROR : give --point or --bbox, not both\n"},
        {"latitude", [](search_conditions& c) { c.point_lon = 10; c.point_lat = 91; },
         "ERROR : --point '91' is not a latitude -90 to 90\n"},
        {"box upside down", [](search_conditions& c) { c.box = std::vector<double>{0, 10, 1, 5}; },
         "ERROR : --bbox '5' is not a latitude from the south edge to 90\n"},
        {"collection", [](search_conditions& c) { c.collections = {"A&B"}; },
         "ERROR : --collection 'A&B' is not a collection short name\n"},
        {"polarisation", [](search_conditions& c) { c.polarisation = "HH+"; },
         "ERROR : --polarisation 'HH+' is not a polarisation (HH, HH+HV, VV+VH)\n"},
        {"beam mode with comma", [](search_conditions& c) { c.beam_mode = "IW,EW"; },
         "ERROR : --beam-mode 'IW,EW' is not a beam mode\n"},
    };
    for (const refusal& r : cases) {
        SCOPED_TRACE(r.what);
        search_conditions c = alos2_stack();
        r.change(c);
        try {
            (void)search_query(c);
            ADD_FAILURE() << "accepted";
        } catch (const import_error& e) {
            EXPECT_EQ(std::string(e.what()), r.line);
            EXPECT_EQ(e.status(), 1);
        }
    }
}

TEST(ArchiveSearchQuery, BaseAddressIsHttpOnly) {
    for (const char* base : {"ftp://example.org/search", "file:///etc/passwd", "cmr.earthdata.nasa.gov/search", "http://",
                             "https://x/search?x=1", ""}) {
        SCOPED_TRACE(base);
        EXPECT_THROW((void)search_url(base, alos2_stack()), import_error);
    }
    EXPECT_NO_THROW((void)search_url("HTTP://127.0.0.1:8080", alos2_stack()));
}

TEST(ArchiveSearchQuery, BaseAddressFromOptionThenEnvironment) {
    const char* saved = std::getenv(tarvel::archive::k_search_url_variable);
    const std::string before = saved ? saved : "";
    ::unsetenv(tarvel::archive::k_search_url_variable);
    EXPECT_EQ(tarvel::archive::search_base_url(""), "https://cmr.earthdata.nasa.gov/search");
    ::setenv(tarvel::archive::k_search_url_variable, "http://mirror.example/search", 1);
    EXPECT_EQ(tarvel::archive::search_base_url(""), "http://mirror.example/search");
    EXPECT_EQ(tarvel::archive::search_base_url("http://other/"), "http://other/");
    if (saved) ::setenv(tarvel::archive::k_search_url_variable, before.c_str(), 1);
    else ::unsetenv(tarvel::archive::k_search_url_variable);
}

TEST(ArchiveSearchQuery, NamesOfTheCatalogue) {
    EXPECT_EQ(tarvel::archive::search_name(alos2_stack()), "alos2_p161_f3150");
    search_conditions s1 = s1_area();
    s1.frame = 210;
    EXPECT_EQ(tarvel::archive::search_name(s1), "s1_p94_f210");
    EXPECT_EQ(tarvel::archive::search_name(search_conditions{}), "alos2");
}

#if TARVEL_HTTP

// ---- The pages. ----

// The bundled ALOS-2 records as CMR search pages of the given sizes.
std::vector<std::string> alos2_pages(const std::vector<std::size_t>& sizes) {
    simdjson::dom::parser parser;
    const simdjson::padded_string text(testsupport::slurp(k_alos2));
    simdjson::dom::array items = parser.parse(text)["items"].get_array();
    std::vector<std::string> all;
    for (simdjson::dom::element item : items) all.push_back(simdjson::to_string(item));
    std::vector<std::string> pages;
    std::size_t next = 0;
    for (const std::size_t n : sizes) {
        std::string page = "{\"hits\": " + std::to_string(all.size()) + ", \"took\": 5, \"items\": [";
        for (std::size_t k = 0; k < n; ++k) page += (k ? "," : "") + all.at(next++);
        pages.push_back(page + "]}");
    }
    return pages;
}

canned_answer page(std::string body, std::vector<std::pair<std::string, std::string>> headers) {
    canned_answer a;
    a.body = std::move(body);
    a.headers = std::move(headers);
    return a;
}

search_settings quick() {
    search_settings s;
    s.timeout_s = 10;
    s.first_backoff_s = 0.05;
    return s;
}

// The search's request of each page: the same query, the search-after header of the
// page before.
void expect_requests(const loopback_server& server, const std::string& url, const std::vector<std::string>& search_after) {
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), search_after.size());
    const std::string target = url.substr(url.find('/', std::string("http://").size()));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].target, target);
        const auto h = requests[i].headers.find("cmr-search-after");
        if (search_after[i].empty()) {
            EXPECT_EQ(h, requests[i].headers.end());
        } else if (h == requests[i].headers.end()) {
            ADD_FAILURE() << "no CMR-Search-After";
        } else {
            EXPECT_EQ(h->second, search_after[i]);
        }
    }
}

TEST(ArchiveSearchPages, PagesWithTheSearchAfterHeaderUpToTheHits) {
    const std::vector<std::string> bodies = alos2_pages({2, 1, 1});
    loopback_server server({page(bodies[0], {{"CMR-Hits", "4"}, {"CMR-Search-After", "[\"alos\",1408130453000,1]"}}),
                            page(bodies[1], {{"CMR-Hits", "4"}, {"CMR-Search-After", "[\"alos\",1410549653000,2]"}}),
                            page(bodies[2], {{"cmr-hits", "4"}, {"CMR-Search-After", "[\"alos\",1414178453000,3]"}})});
    const std::string url = search_url(server.base_url(), alos2_stack());
    std::vector<tarvel::archive::search_progress> seen;
    search_settings s = quick();
    s.progress = [&seen](const tarvel::archive::search_progress& p) { seen.push_back(p); };
    const auto answer = fetch_search_pages(url, s);
    EXPECT_EQ(answer.pages, bodies);
    EXPECT_EQ(answer.records, 4);
    EXPECT_EQ(answer.hits, 4);
    expect_requests(server, url, {"", "[\"alos\",1408130453000,1]", "[\"alos\",1410549653000,2]"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].pages, 2u);
    EXPECT_EQ(seen[1].records, 3);
    EXPECT_EQ(seen[1].hits, 4);
}

TEST(ArchiveSearchPages, WithoutHitsAnEmptyPageEndsTheAnswer) {
    std::vector<std::string> bodies = alos2_pages({2, 2, 0});
    for (std::string& b : bodies) b.replace(0, b.find(", \"took\""), "{\"hits\": -1");  // no count told
    loopback_server server({page(bodies[0], {{"CMR-Search-After", "[1]"}}), page(bodies[1], {{"CMR-Search-After", "[2]"}}),
                            page(bodies[2], {})});
    const std::string url = search_url(server.base_url() + "/search", alos2_stack());
    const auto answer = fetch_search_pages(url, quick());
    ASSERT_EQ(answer.pages.size(), 2u);  // the empty page is not kept
    EXPECT_EQ(answer.records, 4);
    expect_requests(server, url, {"", "[1]", "[2]"});
}

// An HTTP date `seconds_from_now` ahead (IMF-fixdate, as servers write Retry-After).
std::string http_date(long seconds_from_now) {
    const std::time_t when = std::time(nullptr) + seconds_from_now;
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

TEST(ArchiveSearchPages, TooManyRequestsHonoursRetryAfter) {
    // The wait said and waited, against the forms of Retry-After: seconds, an HTTP date
    // (ahead, past) and a value that is neither (the first backoff, 0.05 s, said as 1 s).
    struct retry_case {
        std::string header;
        std::vector<std::string> lines;  // any one of them
        double min_wait_s;
    };
    const retry_case cases[] = {
        {"1", {"in 1 s"}, 0.95},
        {http_date(2), {"in 1 s", "in 2 s"}, 0.9},
        {"Sun, 06 Nov 1994 08:49:37 GMT", {"in 0 s"}, 0},
        {"soon", {"in 1 s"}, 0.04},
    };
    const std::vector<std::string> bodies = alos2_pages({4});
    for (const retry_case& c : cases) {
        SCOPED_TRACE(c.header);
        canned_answer busy;
        busy.status = 429;
        busy.headers = {{"Retry-After", c.header}};
        busy.body = "{\"errors\": [\"Too many requests\"]}";
        loopback_server server({busy, page(bodies[0], {{"CMR-Hits", "4"}})});
        const std::string url = search_url(server.base_url(), alos2_stack());
        std::string lines;
        search_settings s = quick();
        s.messages = [&lines](std::string_view line) { lines += line; };
        const auto t0 = std::chrono::steady_clock::now();
        const auto answer = fetch_search_pages(url, s);
        const double waited_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(answer.pages, bodies);
        EXPECT_TRUE(std::any_of(c.lines.begin(), c.lines.end(), [&lines](const std::string& l) {
            return lines == "MESSAGE : search service answered HTTP 429 : asking again " + l + "\n";
        })) << lines;
        EXPECT_GE(waited_s, c.min_wait_s);
        expect_requests(server, url, {"", ""});
    }
}

// Answers that end the search with one line and status 1, after how many requests.
struct failing_case {
    const char* what;
    std::vector<canned_answer> answers;
    std::string line_start;
    std::size_t requests;
};

TEST(ArchiveSearchPages, FailuresEndTheSearch) {
    const std::vector<std::string> bodies = alos2_pages({2, 2});
    canned_answer error500;
    error500.status = 500;
    error500.body = "internal";
    canned_answer cut = page(bodies[1], {{"CMR-Hits", "4"}});
    cut.cut_at = bodies[1].size() / 2;
    canned_answer slow = page(bodies[1], {{"CMR-Hits", "4"}});
    slow.delay_ms = 4000;
    canned_answer bad_request;
    bad_request.status = 400;
    bad_request.body = "{\"errors\":[\"Parameter [attribute] has invalid value\"]}";
    const auto first = page(bodies[0], {{"CMR-Hits", "4"}, {"CMR-Search-After", "[1]"}});
    // An empty page (with and without the header to go on), as CMR writes one.
    const std::string empty = alos2_pages({0})[0];
    // Pages announced beyond the 256 MB a page may hold (one byte more; more digits
    // than any count), whose body is never read.
    canned_answer announced = page(bodies[0], {{"CMR-Hits", "4"}});
    announced.content_length = "268435457";
    canned_answer announced_far = announced;
    announced_far.content_length = "900000000000000000000000000000";
    const std::vector<failing_case> cases = {
        {"500 three times", {error500, error500, error500}, "ERROR : search service answered HTTP 500 3 times to http://127.0.0.1:", 3},
        {"page cut in the middle", {first, cut}, "ERROR : search request http://127.0.0.1:", 2},
        {"not JSON", {first, page("<html>Service Unavailable</html>", {})}, "ERROR : search page 2 is not JSON : ", 2},
        {"not UMM-G", {page("{\"feed\": {\"entry\": []}}", {})}, "ERROR : search page 1 holds no UMM-G granule records", 1},
        {"answer never comes", {first, slow}, "ERROR : search request http://127.0.0.1:", 2},
        {"refused", {bad_request},
         "ERROR : search service answered HTTP 400 to http://127.0.0.1:", 1},
        // Every way an answer can end other than at its CMR-Hits: one rule, one line.
        {"stops short of the hits", {page(bodies[0], {{"CMR-Hits", "4"}})},
         "ERROR : search got 2 records where it claims 4 (CMR-Hits) : page 1 has no CMR-Search-After header to go on\n",
         1},
        {"an empty page before the hits", {first, page(empty, {{"CMR-Hits", "4"}})},
         "ERROR : search got 2 records where it claims 4 (CMR-Hits) : page 2 holds no record\n", 2},
        {"an empty page going on before the hits", {first, page(empty, {{"CMR-Hits", "4"}, {"CMR-Search-After", "[2]"}})},
         "ERROR : search got 2 records where it claims 4 (CMR-Hits) : page 2 holds no record\n", 2},
        {"an empty first page of hits", {page(empty, {{"CMR-Hits", "4"}})},
         "ERROR : search got 0 records where it claims 4 (CMR-Hits) : page 1 holds no record\n", 1},
        {"hits told only in the page", {page(bodies[0], {{"CMR-Search-After", "[1]"}}), page(empty, {})},
         "ERROR : search got 2 records where it claims 4 (CMR-Hits) : page 2 holds no record\n", 2},
        {"the hits change", {first, page(bodies[1], {{"CMR-Hits", "5"}, {"CMR-Search-After", "[2]"}})},
         "ERROR : search got 2 records where it claims 4 (CMR-Hits) : page 2 claims 5\n", 2},
        {"more records than the hits", {page(bodies[0], {{"CMR-Hits", "1"}, {"CMR-Search-After", "[1]"}})},
         "ERROR : search got 2 records where it claims 1 (CMR-Hits) : page 1 goes beyond the claim\n", 1},
        {"a page announced beyond the limit", {first, announced},
         "ERROR : search page 2 is announced as 268435457 bytes (Content-Length), more than the 268435456 a page "
         "may hold\n", 2},
        {"a page announced far beyond the limit", {announced_far},
         "ERROR : search page 1 is announced as 900000000000000000000000000000 bytes (Content-Length), more than "
         "the 268435456 a page may hold\n", 1},
    };
    for (const failing_case& c : cases) {
        SCOPED_TRACE(c.what);
        loopback_server server(c.answers);
        const std::string url = search_url(server.base_url(), alos2_stack());
        search_settings s = quick();
        s.timeout_s = 1;
        try {
            (void)fetch_search_pages(url, s);
            ADD_FAILURE() << "no failure";
        } catch (const import_error& e) {
            const std::string line = e.what();
            EXPECT_EQ(line.rfind(c.line_start, 0), 0u) << line;
            EXPECT_EQ(line.find('\n'), line.size() - 1) << line;  // one line
            EXPECT_EQ(e.status(), 1);
            if (std::string(c.what) == "answer never comes") {
                EXPECT_NE(line.find("timed out"), std::string::npos) << line;
            }
            if (std::string(c.what) == "refused") {
                EXPECT_NE(line.find("has invalid value"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(server.requests().size(), c.requests);
    }
}

#else  // !TARVEL_HTTP

// A core built without libcurl builds the query and refuses to fetch, with one line.
TEST(ArchiveSearchPages, RefusedWithoutHttp) {
    EXPECT_FALSE(tarvel::archive::search_available());
    try {
        (void)fetch_search_pages(search_url("http://127.0.0.1:9", alos2_stack()), search_settings{});
        ADD_FAILURE() << "fetched";
    } catch (const import_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ERROR : this Tarvel_import was built without HTTP (libcurl): --search is not available\n");
    }
}

#endif  // TARVEL_HTTP

}  // namespace
#endif  // TARVEL_ARCHIVE
