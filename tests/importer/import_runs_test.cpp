// Tarvel_import runs that meet each other or fail: imports started at once into one
// mode table each keep the other's rows (the table's lock), and an import that fails
// leaves the table and the catalogue files as they were (its outputs are one set).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tarvel/io/catalogue.h"
#include "tarvel/io/mode_table.h"
#include "tests/importer/reference.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using reference::json;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

namespace {

const std::string k_alos2 = std::string(SOURCE_DIR) + "/examples/umm-g/alos2_p161_f3150.json";
const std::string k_s1 = std::string(SOURCE_DIR) + "/examples/umm-g/s1_p94_f210.json";

// A page of `copies` copies of the records of `page_path` (ids made distinct), with
// `change` applied to every record: a file that takes an import some milliseconds.
std::string page_of(const std::string& page_path, int copies, const std::function<void(json&)>& change = {}) {
    json page = reference::load(page_path);
    json items = json::array();
    for (int k = 0; k < copies; ++k)
        for (json item : page["items"]) {
            json& umm = item["umm"];
            const std::string tail = "_" + std::to_string(k);
            umm["GranuleUR"] = umm["GranuleUR"].get<std::string>() + tail;
            for (json& id : umm["DataGranule"]["Identifiers"]) id["Identifier"] = id["Identifier"].get<std::string>() + tail;
            if (change) change(umm);
            items.push_back(item);
        }
    page["items"] = items;
    return page.dump();
}

json& attribute(json& umm, const std::string& name) {
    for (auto& a : umm["AdditionalAttributes"])
        if (a["Name"] == name) return a["Values"];
    throw std::runtime_error("no attribute " + name);
}

struct scene {
    std::string mode, polarisation, number;
};

// Every row of the catalogue files, read by the core's catalogue reader.
std::map<std::string, scene> catalogue_scenes(const std::vector<std::string>& files) {
    std::map<std::string, scene> out;
    tarvel::catalogue_reader rows(files);
    namespace col = tarvel::catalogue;
    while (rows.next() == tarvel::catalogue_reader::step::row) {
        auto f = [&](const char* name) { return std::string(rows.field(rows.column(name)).value_or("")); };
        out[f(col::SCNID)] = {f(col::OPEMD), f(col::POLARIZ), f(col::TBLNO)};
    }
    return out;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string x;
    while (std::getline(ss, x, ',')) {
        const auto a = x.find_first_not_of(' ');
        f.push_back(a == std::string::npos ? "" : x.substr(a));
    }
    return f;
}

// Each import reads a page of its own mission and mode: 10 rounds of three imports
// started at once into an empty mode table. Every round leaves a table in which each
// scene's number is the row of its own mode and polarisation (as the pair search looks
// it up), and the pair search shows every scene of every mission with its own mode.
TEST(ImportRuns, ImportsAtOnceKeepEachOthersRows) {
    scratch_dir run;
    fs::create_directories(run / "lib");
    fs::copy_file(DRIVER_EXE, run / "Tarvel");
    fs::copy_file(ENGINE_EXE, run / "lib" / "Tarvel_core");
    struct input {
        std::string file, mode, polarisation;
    };
    const std::vector<input> inputs = {{"a.json", "WD1", "HH+HV"}, {"b.json", "IW", "VV+VH"}, {"c.json", "WD1", "HH"}};
    write_file(run / "a.json", page_of(k_alos2, 5));
    write_file(run / "b.json", page_of(k_s1, 5));
    write_file(run / "c.json", page_of(k_alos2, 5, [](json& u) {
                   u["GranuleUR"] = "HH_" + u["GranuleUR"].get<std::string>();
                   for (json& id : u["DataGranule"]["Identifiers"]) id["Identifier"] = "HH_" + id["Identifier"].get<std::string>();
                   attribute(u, "POLARIZATION") = json::array({"HH"});
               }));
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(run / "inventry");
        fs::remove(run / "lib" / "ondrel_table.dat");
        std::vector<testsupport::run_result> results(inputs.size());
        std::vector<std::thread> imports;
        for (std::size_t i = 0; i < inputs.size(); ++i)
            imports.emplace_back([&, i] { results[i] = run_program(run.path(), IMPORTER_EXE, {inputs[i].file}); });
        for (std::thread& t : imports) t.join();
        for (const auto& r : results) ASSERT_EQ(r.exit_code, 0) << r.out;

        const std::string table = slurp(run / "lib" / "ondrel_table.dat");
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3) << table;
        std::vector<std::string> files;
        for (const input& in : inputs) files.push_back((run / "inventry" / (in.file.substr(0, 1) + ".csv")).string());
        const auto scenes = catalogue_scenes(files);
        EXPECT_EQ(scenes.size(), 5u * (4 + 3 + 4));
        std::map<std::string, int> wrong;  // "mode pol -> number": scenes whose number is not their row
        for (const auto& [id, s] : scenes) {
            tarvel::ondrel_entry e;
            if (!tarvel::find_ondrel_entry(table, s.number, e) || e.mode != s.mode || e.pol != s.polarisation)
                ++wrong[s.mode + " " + s.polarisation + " -> " + s.number];
        }
        EXPECT_TRUE(wrong.empty()) << wrong.begin()->first << " (" << wrong.begin()->second << " scenes)\n" << table;

        // The pair search on the three catalogues: each result row shows both scenes'
        // mode and polarisation as their records give them.
        const auto r = run_program(run.path(), "./Tarvel", {});
        ASSERT_EQ(r.exit_code, 0) << r.out;
        std::stringstream result(slurp(run / "result.txt"));
        std::string line;
        std::getline(result, line);
        std::map<std::string, int> rows_of_mode;
        int rows_wrong = 0;
        while (std::getline(result, line)) {
            const auto f = split(line);
            ASSERT_EQ(f.size(), 30u) << line;
            for (const auto& [id_col, mode_col] : {std::pair{8, 13}, std::pair{19, 24}}) {
                const scene& s = scenes.at(f[static_cast<std::size_t>(id_col)]);
                const auto c = static_cast<std::size_t>(mode_col);
                rows_wrong += f[c] != s.mode || f[c + 1] != s.polarisation;
            }
            ++rows_of_mode[f[13] + " " + f[14]];
        }
        EXPECT_EQ(rows_wrong, 0);
        for (const input& in : inputs) EXPECT_GT(rows_of_mode[in.mode + " " + in.polarisation], 0) << in.file;
        if (HasFailure()) break;  // one round's faults are enough to show
    }
}

// What a failed import leaves: the mode table and an earlier catalogue file with their
// bytes and times, no new catalogue file, no temporary file.
struct run_dir_state {
    std::map<std::string, std::pair<std::string, std::int64_t>> files;  // path: bytes, mtime (ns)
};

run_dir_state state_of(const fs::path& dir) {
    run_dir_state s;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0) continue;
        const std::string rel = fs::relative(e.path(), dir).string();
        const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        // A directory's time changes with the temporary files made and removed in it.
        if (S_ISREG(st.st_mode)) s.files[rel] = {slurp(e.path()), mtime};
        else s.files[rel] = {"(not a file)", 0};
    }
    return s;
}

TEST(ImportRuns, AFailedImportWritesNothing) {
    struct fail_case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        std::vector<std::string> args;
        std::string line;  // the one ERROR line
    };
    const std::vector<fail_case> cases = {
        {"a directory where the second catalogue goes",
         [](const fs::path& d) { fs::create_directories(d / "inventry" / "s1_p94_f210.csv"); },
         {k_alos2, k_s1},
         "ERROR : cannot write file './inventry/s1_p94_f210.csv' : Is a directory\n"},
        {"a directory where the first catalogue goes",
         [](const fs::path& d) { fs::create_directories(d / "inventry" / "alos2_p161_f3150.csv"); },
         {k_alos2, k_s1},
         "ERROR : cannot write file './inventry/alos2_p161_f3150.csv' : Is a directory\n"},
        // No file can be made there, for root either.
        {"an output directory that takes no files", [](const fs::path&) {},
         {"--out", "/proc/self/fdinfo", k_alos2, k_s1},
         "ERROR : cannot write file '/proc/self/fdinfo/alos2_p161_f3150.csv' : "},
        {"a mode table directory that takes no files", [](const fs::path&) {},
         {"--table", "/proc/self/fdinfo/ondrel_table.dat", k_alos2, k_s1},
         "ERROR : cannot write file '/proc/self/fdinfo/ondrel_table.dat' : "},
    };
    for (const fail_case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir run;
        fs::create_directories(run / "lib");
        fs::create_directories(run / "inventry");
        write_file(run / "lib" / "ondrel_table.dat", "7,FBS,HH,1,34.3\n");
        write_file(run / "inventry" / "earlier.csv", "SCNID\nX\n");
        c.prepare(run.path());
        const run_dir_state before = state_of(run.path());
        const auto r = run_program(run.path(), IMPORTER_EXE, c.args);
        EXPECT_EQ(r.exit_code, 1);
        const std::size_t at = r.out.find("ERROR : ");
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(at, c.line.size()), c.line) << r.out;
        EXPECT_EQ(r.out.find('\n', at) + 1, r.out.size()) << "the error is the last line";
        EXPECT_EQ(r.out.find("beam table number"), std::string::npos) << r.out;
        const run_dir_state after = state_of(run.path());
        EXPECT_EQ(after.files, before.files);
    }
}

}  // namespace
