// Tarvel_import --search against a server on the loopback address that replays the
// bundled real records as CMR search pages: the catalogue it writes is the one the same
// records give when imported from files, the pages it kept import to the same rows
// offline, the query carries the conditions of the command line, and a search that
// fails writes nothing.
#if TARVEL_HTTP
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/importer/reference.h"
#include "tests/support/files.h"
#include "tests/support/loopback_server.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using reference::json;
using testsupport::canned_answer;
using testsupport::loopback_server;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;

namespace {

// The ALOS-2 page holds four records and the Sentinel-1 page below three. Page sizes for a
// complete replay must add up to these numbers.
const std::string k_alos2 = std::string(SOURCE_DIR) + "/examples/umm-g/alos2_p161_f3150.json";
const std::string k_s1 = std::string(SOURCE_DIR) + "/examples/umm-g/s1_p94_f210.json";

// The records of a bundled page as CMR pages of the given sizes, each answer with
// CMR-Hits and, but for the last, CMR-Search-After.
std::vector<canned_answer> pages_of(const std::string& path, const std::vector<std::size_t>& sizes) {
    const json doc = reference::load(path);
    const std::size_t hits = doc["items"].size();
    std::vector<canned_answer> answers;
    // One running index serves all pages, so the sizes cut the items into consecutive runs: sizes
    // {2, 1, 1} over four items give items 0 and 1, then 2, then 3. Sizes adding up to more than
    // the file holds make at() throw. Sizes adding up to less leave records out while the hit
    // count still names them all, which one failing case below relies on.
    std::size_t next = 0;
    for (std::size_t p = 0; p < sizes.size(); ++p) {
        json page = {{"hits", hits}, {"took", 7}, {"items", json::array()}};
        for (std::size_t k = 0; k < sizes[p]; ++k) page["items"].push_back(doc["items"].at(next++));
        canned_answer a;
        // The body is fixed here as one string, so a kept page can later be compared with it byte
        // for byte rather than as parsed JSON.
        a.body = page.dump(1);
        a.headers = {{"CMR-Hits", std::to_string(hits)}};
        // With sizes {2, 1, 1} the first two answers carry ["page",1] and ["page",2] and the third
        // has no such header. A last page of size 0 gets none either.
        if (p + 1 < sizes.size()) a.headers.emplace_back("CMR-Search-After", "[\"page\"," + std::to_string(p + 1) + "]");
        answers.push_back(a);
    }
    return answers;
}

// Splits at line ends without keeping them. Text after the last line end is dropped, so "a\nb"
// gives only "a", and empty text gives no lines at all. Callers therefore check the size before
// they use an index or back().
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

// A run directory with the shipped mode table.
void lay_out(const scratch_dir& run) {
    // The directory comes first because copy_file makes no parent directories. copy_file also
    // throws when its target exists, so each run directory can be laid out only once.
    fs::create_directories(run / "lib");
    fs::copy_file(std::string(SOURCE_DIR) + "/data/ondrel_table.dat", run / "lib" / "ondrel_table.dat");
}

// For each stack the importer runs three times, each in a fresh directory: from the bundled file,
// from the served pages, and from the pages that the search kept. All three have to end in the
// same catalogue rows.
TEST(ImportSearch, CatalogueAsFromTheFilesAndPagesKept) {
    struct stack {
        const char* what;
        std::string file;
        std::vector<std::string> args;
        // Stem expected for both the .csv and the .pages directory. No --name is passed, so the
        // importer has to arrive at it from the search conditions, and it must equal the stem of
        // the bundled file for the two catalogues to be compared by name.
        std::string name;
        std::vector<std::size_t> sizes;
        std::vector<std::pair<std::string, std::string>> query;  // the conditions' parameters
    };
    // The two stacks also cover both ways of writing options, "--path 161" and "--path=94". Some
    // conditions change on their way into the query: D becomes DESCENDING, HH+HV becomes two
    // attribute[] conditions, and the end date 2015-12-31 runs to 23:59:59 of that day.
    const std::vector<stack> stacks = {
        {"ALOS-2",
         k_alos2,
         {"--search", "ALOS-2", "--path", "161", "--frame", "3150", "--direction", "D", "--polarisation", "HH+HV",
          "--start", "2014-08-01", "--end", "2015-12-31"},
         "alos2_p161_f3150",
         {2, 1, 1},
         {{"short_name", "ALOS2_L1_PSR2"},
          {"attribute[]", "int,PATH_NUMBER,161"},
          {"attribute[]", "int,FRAME_NUMBER,3150"},
          {"attribute[]", "string,ASCENDING_DESCENDING,DESCENDING"},
          {"attribute[]", "string,POLARIZATION,HH"},
          {"attribute[]", "string,POLARIZATION,HV"},
          {"temporal", "2014-08-01T00:00:00Z,2015-12-31T23:59:59Z"}}},
        {"Sentinel-1",
         k_s1,
         {"--search=Sentinel-1", "--path=94", "--frame=210", "--beam-mode=IW", "--point=-147.09,64.986"},
         "s1_p94_f210",
         {2, 1},
         {{"short_name", "SENTINEL-1A_SLC"},
          {"short_name", "SENTINEL-1B_SLC"},
          {"attribute[]", "int,PATH_NUMBER,94"},
          {"attribute[]", "int,FRAME_NUMBER,210"},
          {"attribute[]", "string,BEAM_MODE,IW"},
          {"point", "-147.09,64.986"}}},
    };
    for (const stack& s : stacks) {
        SCOPED_TRACE(s.what);
        // The same records from the file, into a run directory of their own.
        scratch_dir from_file;
        lay_out(from_file);
        const auto f = run_program(from_file.path(), IMPORTER_EXE, {s.file});
        ASSERT_EQ(f.exit_code, 0) << f.out;

        scratch_dir run;
        lay_out(run);
        // Kept apart from the server because the bodies are needed again below as the reference
        // for the kept pages.
        const std::vector<canned_answer> answers = pages_of(s.file, s.sizes);
        loopback_server server(answers);
        std::vector<std::string> args = s.args;
        // The address is known only once the server exists, so these arguments are added last. The
        // "/search" part must show up again in front of the request target, which is checked
        // further down.
        args.insert(args.end(), {"--search-url", server.base_url() + "/search"});
        const auto r = run_program(run.path(), IMPORTER_EXE, args);
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(r.err, "");  // no progress when not on a terminal

        // The catalogue and the grown table: as from the file.
        EXPECT_EQ(slurp(run / "inventry" / (s.name + ".csv")), slurp(from_file / "inventry" / (s.name + ".csv")));
        // Equal tables mean that the search gave its new beam rows the same numbers as the file
        // import did, starting from the same shipped table.
        EXPECT_EQ(slurp(run / "lib" / "ondrel_table.dat"), slurp(from_file / "lib" / "ondrel_table.dat"));
        // Every page kept as received, and the query.
        const fs::path pages = run / "inventry" / (s.name + ".pages");
        for (std::size_t p = 0; p < answers.size(); ++p) {
            char page_name[32];
            // Page files count from 1 while the index counts from 0: p = 0 gives page_0001.json.
            std::snprintf(page_name, sizeof page_name, "page_%04zu.json", p + 1);
            EXPECT_EQ(slurp(pages / page_name), answers[p].body) << page_name;
        }
        // The extra entry is query.txt. For three pages the directory must hold exactly four
        // entries, so a leftover temporary file would fail here.
        EXPECT_EQ(std::distance(fs::directory_iterator(pages), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(answers.size() + 1));
        const auto requests = server.requests();
        // Each page must cost exactly one request. The check has to stop the test on failure, as
        // requests[0] is read next.
        ASSERT_EQ(requests.size(), answers.size());
        EXPECT_EQ(slurp(pages / "query.txt"), server.base_url() + requests[0].target + "\n");

        // The query: the provider, the conditions, the sort and the page size.
        auto expected = s.query;
        // The parameters are compared as an ordered list of pairs, not as a map, because
        // attribute[] and short_name occur more than once and their order counts too.
        expected.insert(expected.begin(), {"provider", "ASF"});
        expected.insert(expected.end(), {{"sort_key", "start_date"}, {"page_size", "2000"}});
        EXPECT_EQ(testsupport::query_parameters(requests[0].target), expected);
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(requests[0].target.rfind("/search/granules.umm_json?", 0), 0u);

        // The lines: the query, the pages, the importer's own lines naming the pages.
        const auto lines = lines_of(r.out);
        ASSERT_GE(lines.size(), 4u) << r.out;
        EXPECT_EQ(lines[0], "MESSAGE : search " + server.base_url() + requests[0].target);
        EXPECT_EQ(lines[1], "MESSAGE : search pages " + std::to_string(answers.size()) + ", records " +
                                std::to_string(reference::records_of(s.file).size()));
        EXPECT_EQ(lines.back(), "MESSAGE : search pages kept in ./inventry/" + s.name + ".pages");
        EXPECT_NE(r.out.find("MESSAGE : inventry file ./inventry/" + s.name + ".csv : " +
                             std::to_string(reference::records_of(s.file).size()) + " rows\n"),
                  std::string::npos);

        // Offline: the kept pages imported as files give the same rows, page by page.
        scratch_dir again;
        // A fresh copy of the shipped table is needed here: the run's own table has already grown,
        // and the rows carry table numbers that must come out the same.
        lay_out(again);
        std::vector<std::string> files;
        for (std::size_t p = 0; p < answers.size(); ++p) {
            char page_name[32];
            std::snprintf(page_name, sizeof page_name, "page_%04zu.json", p + 1);
            files.push_back((pages / page_name).string());
        }
        const auto offline = run_program(again.path(), IMPORTER_EXE, files);
        ASSERT_EQ(offline.exit_code, 0) << offline.out;
        std::string rows;
        for (std::size_t p = 0; p < answers.size(); ++p) {
            char csv[32];
            std::snprintf(csv, sizeof csv, "page_%04zu.csv", p + 1);
            const std::string text = slurp(again / "inventry" / csv);
            // Each page gives a catalogue of its own with its own header line. The first is taken
            // whole and later ones from after their first line end, so the joined text has one
            // header like the single catalogue of the search.
            rows += p == 0 ? text : text.substr(text.find('\n') + 1);
        }
        EXPECT_EQ(rows, slurp(run / "inventry" / (s.name + ".csv")));
    }
}

TEST(ImportSearch, BaseAddressFromTheEnvironmentAndStalePagesGo) {
    scratch_dir run;
    lay_out(run);
    {
        loopback_server server(pages_of(k_alos2, {1, 1, 2}));
        // Starting through env sets the variable for this one child process and leaves the
        // environment of the test process alone. No --search-url is given, so the importer can
        // learn the address only from the variable.
        const auto r = run_program(run.path(), "/usr/bin/env",
                                   {"TARVEL_CMR_URL=" + server.base_url(), IMPORTER_EXE, "--search", "alos2", "--path",
                                    "161", "--frame", "3150", "--name", "stack"},
                                   {}, "env");
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(server.requests().size(), 3u);
        EXPECT_TRUE(fs::exists(run / "inventry" / "stack.pages" / "page_0003.json"));
    }
    // The same search answered in one page: the pages of the first are gone.
    loopback_server server(pages_of(k_alos2, {4}));
    // The same --name leads to the same stack.pages directory. Only page 1 is written again, so
    // pages 2 and 3 could still be there only if the earlier run's files were left standing.
    const auto r = run_program(run.path(), IMPORTER_EXE,
                               {"--search", "alos2", "--name", "stack", "--search-url", server.base_url()});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_TRUE(fs::exists(run / "inventry" / "stack.pages" / "page_0001.json"));
    EXPECT_FALSE(fs::exists(run / "inventry" / "stack.pages" / "page_0002.json"));
    EXPECT_FALSE(fs::exists(run / "inventry" / "stack.pages" / "page_0003.json"));
}

// A search that fails writes nothing: no catalogue, no page, the table as it was.
TEST(ImportSearch, FailedSearchWritesNothing) {
    canned_answer error500;
    error500.status = 503;
    error500.body = "down";
    std::vector<canned_answer> cut = pages_of(k_alos2, {2, 2});
    // The first page goes out whole and the second is cut at half its length, so the failure comes
    // when two records have already been received.
    cut[1].cut_at = cut[1].body.size() / 2;
    // 3 of the 4 records claimed, then an empty page without the header to go on.
    std::vector<canned_answer> short_of_hits = pages_of(k_alos2, {2, 1, 0});
    // The second page announced beyond the 256 MB a page may hold.
    std::vector<canned_answer> announced = pages_of(k_alos2, {2, 2});
    // Only the announced length is huge; the body stays a small page. The limit in the expected
    // message, 268435456, is 256 * 1024 * 1024.
    announced[1].content_length = "1000000000000";
    struct failing {
        const char* what;
        std::vector<canned_answer> answers;
        std::vector<std::string> extra;
        // Only the start of the line is compared, since messages that name the address go on with
        // a port that is not known in advance.
        std::string line_start;
    };
    // In the "no answer" case the reply is held back for 5000 ms against a timeout of 1 second, so
    // the importer has to give up first.
    const std::vector<failing> cases = {
        {"503 three times", {error500, error500, error500}, {}, "ERROR : search service answered HTTP 503 3 times to "},
        {"page cut", cut, {}, "ERROR : search request http://127.0.0.1:"},
        {"no answer", {[] { canned_answer a; a.delay_ms = 5000; return a; }()}, {"--timeout", "1"},
         "ERROR : search request http://127.0.0.1:"},
        {"short of the hits", short_of_hits, {},
         "ERROR : search got 3 records where it claims 4 (CMR-Hits) : page 3 holds no record"},
        {"page announced too large", announced, {},
         "ERROR : search page 2 is announced as 1000000000000 bytes (Content-Length), more than the 268435456 a page "
         "may hold"},
    };
    for (const failing& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir run;
        lay_out(run);
        const std::string table = slurp(run / "lib" / "ondrel_table.dat");
        loopback_server server(c.answers);
        std::vector<std::string> args = {"--search", "ALOS-2", "--path", "161", "--search-url", server.base_url()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = run_program(run.path(), IMPORTER_EXE, args);
        EXPECT_EQ(r.exit_code, 1);
        const auto lines = lines_of(r.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.line_start, 0), 0u) << r.out;
        // lay_out does not make this directory, so its mere existence would show that the importer
        // had begun to write.
        EXPECT_FALSE(fs::exists(run / "inventry"));
        EXPECT_EQ(slurp(run / "lib" / "ondrel_table.dat"), table);
    }
}

// No server is started, as each of these command lines must be turned down before a request is
// made. One run directory serves all cases because none may change it.
TEST(ImportSearch, Refusals) {
    scratch_dir run;
    lay_out(run);
    struct refusal {
        const char* what;
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<refusal> cases = {
        {"not http", {"--search", "ALOS-2", "--search-url", "ftp://127.0.0.1/search"},
         "ERROR : search service address 'ftp://127.0.0.1/search' is not an http:// or https:// address\n"},
        {"mission", {"--search", "ERS-2"}, "ERROR : unknown mission 'ERS-2' (ALOS-2 or Sentinel-1)\n"},
        {"condition without search", {"--path", "161", k_alos2}, "ERROR : option --path needs --search\n"},
        {"files with search", {"--search", "S1", k_alos2}, "ERROR : --search takes no input files ('" + k_alos2 + "')\n"},
        {"path", {"--search", "S1", "--path", "9x"}, "ERROR : --path '9x' is not a path number 0 to 999\n"},
        {"point", {"--search", "S1", "--point", "10"}, "ERROR : --point '10' is not LON,LAT\n"},
        {"timeout", {"--search", "S1", "--timeout", "0"}, "ERROR : --timeout '0' is not a number of seconds 1 to 3600\n"},
        {"name", {"--search", "S1", "--name", "../x"}, "ERROR : --name '../x' is not a file name\n"},
        {"no value", {"--search", "S1", "--frame"}, "ERROR : option --frame needs a value\n"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run_program(run.path(), IMPORTER_EXE, c.args);
        EXPECT_EQ(r.exit_code, 1);
        // The whole output is compared, so a refusal prints its one error line and no search
        // message before it.
        EXPECT_EQ(r.out, c.line);
        EXPECT_FALSE(fs::exists(run / "inventry"));
    }
}

}  // namespace
#endif  // TARVEL_HTTP
