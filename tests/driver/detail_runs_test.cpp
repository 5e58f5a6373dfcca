// The detail table that a run writes beside its result table (run parameter
// Out_Detail) on the sample catalogue: one row per result row in classes ALL, M and
// AUTO, the result table unchanged by it, the figures against an evaluation written
// here (the formulas, the calendar, the engine program run on the catalogue's states),
// a mode the sensor table lacks, and the two tables kept to the same pairs on a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tarvel/io/detail_table.h"
#include "driver/driver_run.h"
#include "tests/support/detail_check.h"
#include "tests/support/files.h"
#include "tarvel/search/pair_runs.h"
#include "tests/driver/pairs_fixture.h"
#include "tests/support/process.h"
#include "tarvel/search/selection.h"
#include "driver/run/work_store.h"
#include "tests/support/core_names.h"
#include "tests/driver/program_pairs.h"

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::slurp;
using testsupport::write_file;

namespace {

const fs::path k_examples = fs::path(SOURCE_DIR) / "examples";

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string x; std::getline(s, x, ',');) {
        const auto b = x.find_first_not_of(' ');
        f.push_back(b == std::string::npos ? "" : x.substr(b));
    }
    if (!line.empty() && line.back() == ',') f.emplace_back();
    return f;
}

std::vector<std::vector<std::string>> data_rows(const fs::path& file) {
    std::stringstream in(slurp(file));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) rows.push_back(fields(line));
    return rows;
}

// A run directory with the sample catalogue, the engine and the installed tables.
void lay_out(const fs::path& dir) {
    testsupport::copy_tree(k_examples / "inventry", dir / "inventry");
    fs::create_directories(dir / "lib");
    fs::copy_file(ENGINE_EXE, dir / "lib" / "Tarvel_core");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", dir / "lib" / "ondrel_table.dat");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "sensor_table.dat", dir / "lib" / "sensor_table.dat");
}

const std::string k_track = "Com_Class = ALL\nRSP = 101\nCenter_Fram = 0600\nOpr_Mode = FBS\nTBL_No = 7\nA/D = A\n";

TEST(DetailTable, OneRowPerResultRowInEveryClass) {
    testsupport::scratch_dir run;
    lay_out(run.path());
    // Classes ALL and M through the program, each also without the detail table.
    const struct {
        const char* name;
        std::string params;
        std::size_t rows;
    } cases[] = {
        {"all", k_track, 36},
        {"m", "Com_Class = M\nScene_ID = ON1010600150805\n", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        write_file(run / ("plain_" + n + ".txt"), c.params + "Out_File = plain_" + n + ".csv\n");
        write_file(run / ("detail_" + n + ".txt"),
                   c.params + "Out_File = result_" + n + ".csv\nOut_Detail = detail_" + n + ".csv\n");
        const auto plain = run_program(run.path(), DRIVER_EXE, {"plain_" + n + ".txt"});
        const auto r = run_program(run.path(), DRIVER_EXE, {"detail_" + n + ".txt"});
        ASSERT_EQ(plain.exit_code, 0) << plain.out;
        ASSERT_EQ(r.exit_code, 0) << r.out;
        EXPECT_EQ(plain.out.find("Out_Detail"), std::string::npos);
        EXPECT_NE(r.out.find("MESSAGE : A/D         = A\nMESSAGE : Out_Detail  = detail_" + n + ".csv\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(slurp(run / ("result_" + n + ".csv")), slurp(run / ("plain_" + n + ".csv")));
        EXPECT_EQ(testsupport::check_detail_table((run / ("detail_" + n + ".csv")).string(),
                                             (run / ("result_" + n + ".csv")).string()),
                  "");
        EXPECT_EQ(data_rows(run / ("detail_" + n + ".csv")).size(), c.rows);
    }

    // Class AUTO takes no run parameter file: its stages in process, with the options.
    const auto r = pairs_fixture::run_in_dir(run.path(), [](message_sink& out) {
        run_context ctx{out};
        selection_request request;
        request.inventry_dir = "./inventry";
        request.com_class = CLASS_AUTO;
        work_store store;
        const target_table table = select_targets(request, store, ctx);
        pair_options options;
        options.figures = true;
        run_program_pairs(table, "./result_auto.csv", ctx, "./lib/Tarvel_core", options, "./detail_auto.csv");
        remove_run_files(table);
    });
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto program = run_program(run.path(), DRIVER_EXE, {});
    ASSERT_EQ(program.exit_code, 0);
    EXPECT_EQ(slurp(run / "result_auto.csv"), slurp(run / "result.txt"));
    EXPECT_EQ(testsupport::check_detail_table((run / "detail_auto.csv").string(), (run / "result_auto.csv").string()), "");
    EXPECT_EQ(data_rows(run / "detail_auto.csv").size(), 12u * 36u);
}

// Days from 1970-01-01 of a result table time "dd/mm/yyyy_hh:mm:ss.fff".
long day_of(const std::string& t) {
    using namespace std::chrono;
    const year_month_day d{year{std::stoi(t.substr(6, 4))}, month{static_cast<unsigned>(std::stoi(t.substr(3, 2)))},
                           day{static_cast<unsigned>(std::stoi(t.substr(0, 2)))}};
    return sys_days{d}.time_since_epoch().count();
}

// The catalogue row of a scene: column name -> value.
std::map<std::string, std::string> catalogue_row(const std::string& id) {
    for (const auto& e : fs::directory_iterator(k_examples / "inventry")) {
        std::ifstream in(e.path());
        std::string header, line;
        std::getline(in, header);
        const auto names = fields(header);
        while (std::getline(in, line)) {
            const auto f = fields(line);
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < names.size() && i < f.size(); ++i) row[names[i]] = f[i];
            if (row["SCNID"] == id) return row;
        }
    }
    return {};
}

// Every figure of every row of a class M detail table against the formulas evaluated
// here from the row's own geometry and the sensor table's FBS line, Btemp against the
// calendar, and the geometry of one pair against the engine program run with
// --figures on state files written from the catalogue rows.
TEST(DetailTable, FiguresAgainstAnIndependentEvaluation) {
    testsupport::scratch_dir run;
    lay_out(run.path());
    write_file(run / "m.txt", "Com_Class = M\nScene_ID = ON1010600150805\nOut_Detail = detail.csv\n");
    const auto r = run_program(run.path(), DRIVER_EXE, {"m.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto result = data_rows(run / "result.txt");
    const auto detail = data_rows(run / "detail.csv");
    ASSERT_EQ(detail.size(), result.size());
    ASSERT_EQ(detail.size(), 8u);

    // The FBS line of the sensor table: wavelength and bandwidth as written there.
    std::string wavelength, bandwidth;
    {
        std::stringstream in(slurp(fs::path(SOURCE_DIR) / "data" / "sensor_table.dat"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("FBS,", 0) == 0) {
                wavelength = fields(line)[2];
                bandwidth = fields(line)[3];
            }
    }
    ASSERT_FALSE(wavelength.empty());
    const double c = 299792458.0, deg = std::acos(-1.0) / 180;
    for (std::size_t i = 0; i < detail.size(); ++i) {
        const auto& d = detail[i];
        const auto& t = result[i];
        ASSERT_EQ(d.size(), 15u);
        SCOPED_TRACE(d[1] + " - " + d[2]);
        EXPECT_EQ(std::stol(d[3]), day_of(t[4]) - day_of(t[5]));
        EXPECT_EQ(d[9], wavelength);
        EXPECT_EQ(d[10], bandwidth);
        const double lambda = std::stod(wavelength), br = std::stod(bandwidth);
        const double bperp = std::stod(d[5]), range = std::stod(d[6]), inc = std::stod(d[8]) * deg;
        const double bt = std::stod(d[3]);
        // Each figure from the rounded inputs of the row: within what that rounding allows.
        const double ha = lambda * range * std::sin(inc) / (2 * bperp);
        EXPECT_NEAR(std::stod(d[11]), ha, 0.006 + std::fabs(ha) * 0.0051 / std::fabs(bperp));
        const double bc = lambda * br / c * range * std::tan(inc);
        EXPECT_NEAR(std::stod(d[12]), bc, 0.01);
        EXPECT_NEAR(std::stod(d[13]), std::fabs(bperp) / bc, 1.5e-6);
        const double coherence = std::max(0.0, 1 - std::fabs(bperp) / bc) * (0.8 * std::exp(-std::fabs(bt) / 200) + 0.2);
        EXPECT_NEAR(std::stod(d[14]), coherence, 0.00006);
        EXPECT_GT(range, 800e3);
        EXPECT_LT(range, 900e3);
    }

    // The geometry of the first pair from the engine program on the catalogue's states.
    const auto state = [&](const std::string& id) {
        auto row = catalogue_row(id);
        const fs::path p = run / (id + ".state");
        write_file(p, row["TBLNO"] + "\n" + row["SCN_POSX"] + "\n" + row["SCN_POSY"] + "\n" + row["SCN_POSZ"] + "\n" +
                          row["SCN_SPDX"] + "\n" + row["SCN_SPDY"] + "\n" + row["SCN_SPDZ"] + "\n");
        return p.string();
    };
    const auto e = run_program(run.path(), ENGINE_EXE, {"--figures", state(detail[0][1]), state(detail[0][2])});
    ASSERT_EQ(e.exit_code, 0) << e.out;
    double para = 0, perp = 0, range_km = 0, look = 0, inc = 0;
    ASSERT_EQ(std::sscanf(e.out.c_str(), "%lf %lf %lf %lf %lf", &para, &perp, &range_km, &look, &inc), 5);
    EXPECT_NEAR(std::stod(detail[0][4]), para * 1000, 0.0051);
    EXPECT_NEAR(std::stod(detail[0][5]), perp * 1000, 0.0051);
    EXPECT_NEAR(std::stod(detail[0][6]), range_km * 1000, 0.0016);
    EXPECT_NEAR(std::stod(detail[0][7]), look, 1e-6);
    EXPECT_NEAR(std::stod(detail[0][8]), inc, 1e-6);
}

// A mode the sensor table does not know: the run goes on, one warning names the mode,
// its rows have the geometry and no sensor figures, and the table still reads.
TEST(DetailTable, ModeMissingFromTheSensorTable) {
    testsupport::scratch_dir run;
    lay_out(run.path());
    std::string table;
    {
        std::stringstream in(slurp(run / "lib" / "sensor_table.dat"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("FBS,", 0) != 0) table += line + "\n";
    }
    write_file(run / "lib" / "sensor_table.dat", table);
    write_file(run / "p.txt", k_track + "Out_Detail = d.csv\nGeometry = FIXED_LOOK\n");
    const auto r = run_program(run.path(), DRIVER_EXE, {"p.txt"});
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("MESSAGE : A/D         = A\nMESSAGE : Geometry    = FIXED_LOOK\n"), std::string::npos);
    std::size_t warnings = 0;
    for (std::size_t at = 0; (at = r.out.find("WARNING : mode 'FBS' is not in the sensor table", at)) != std::string::npos; ++at)
        ++warnings;
    EXPECT_EQ(warnings, 1u) << r.out;
    const auto rows = data_rows(run / "d.csv");
    ASSERT_EQ(rows.size(), 36u);
    for (const auto& f : rows) {
        ASSERT_EQ(f.size(), 15u);
        EXPECT_GT(std::stod(f[6]), 800e3);
        for (std::size_t i = 9; i < 15; ++i) EXPECT_EQ(f[i], "") << i;
    }
    EXPECT_EQ(testsupport::check_detail_table((run / "d.csv").string(), (run / "result.txt").string()), "");
}

// Refusals and failures: the detail table naming the result table; no sensor table
// (before either table is touched); a detail table that cannot be written, after which
// the result table holds no row the detail table lacks.
TEST(DetailTable, RefusalsAndFailuresKeepTheTablesTogether) {
    const struct {
        const char* name;
        std::string params;
        std::function<void(const fs::path&)> prepare;
        std::string last_line;
        std::string result;  // the result table afterwards
    } cases[] = {
        {"detail table is the result table", k_track + "Out_File = r.csv\nOut_Detail = ./r.csv\n",
         [](const fs::path& d) { write_file(d / "r.csv", "kept\n"); },
         "ERROR : Out_Detail = './r.csv' names the result file\n", "kept\n"},
        {"no sensor table", k_track + "Out_File = r.csv\nOut_Detail = d.csv\n",
         [](const fs::path& d) {
             write_file(d / "r.csv", "kept\n");
             fs::remove(d / "lib" / "sensor_table.dat");
         },
         "", "kept\n"},
        {"detail table on a full disk", k_track + "Out_File = r.csv\nOut_Detail = d.csv\n",
         [](const fs::path& d) { fs::create_symlink("/dev/full", d / "d.csv"); },
         "ERROR : cannot open output file 'd.csv'\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::scratch_dir run;
        lay_out(run.path());
        write_file(run / "p.txt", c.params);
        c.prepare(run.path());
        const auto r = run_program(run.path(), DRIVER_EXE, {"p.txt"});
        EXPECT_EQ(r.exit_code, 1) << r.out;
        if (!c.last_line.empty()) EXPECT_NE(r.out.find(c.last_line), std::string::npos) << r.out;
        else EXPECT_NE(r.out.find("ERROR : "), std::string::npos) << r.out;
        EXPECT_EQ(slurp(run / "r.csv"), c.result);
    }
}

}  // namespace
