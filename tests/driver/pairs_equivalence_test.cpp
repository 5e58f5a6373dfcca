// The pair runs from memory with one batch engine against the one-process-per-pair
// way that reads every scene file anew: on the same run directories both must
// print the same standard output, end with the same status, and leave the same
// result table and the same files (with the same contents) in ./work.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using testsupport::slurp;
using testsupport::write_file;

namespace {

// Every file below `dir`, by relative path, with its contents.
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> files;
    if (!fs::exists(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string rel = fs::relative(e.path(), dir).string();
        if (e.is_symlink()) files[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file()) files[rel] = slurp(e.path());
    }
    return files;
}

// The sample catalogue's rows as header + lines, to build catalogues from.
struct catalogue {
    std::string header;
    std::vector<std::string> rows;
};

catalogue sample_rows() {
    catalogue c;
    // One file, so one column order; its 27 rows cover every track.
    std::ifstream in(fs::path(SOURCE_DIR) / "examples" / "inventry" / "scenes_001.csv");
    std::getline(in, c.header);
    for (std::string line; std::getline(in, line);) c.rows.push_back(line);
    return c;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string x; std::getline(s, x, ',');) f.push_back(x);
    if (!line.empty() && line.back() == ',') f.emplace_back();
    return f;
}

std::string join(const std::vector<std::string>& f) {
    std::string s;
    for (std::size_t i = 0; i < f.size(); ++i) s += (i ? "," : "") + f[i];
    return s;
}

struct run_case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const fs::path&)> lay_out;  // fills the run directory
    // Whether standard error is the same: not where the reference starts an
    // engine process for a pair whose output cannot be written and that engine
    // says so on its standard error, while the driver's one engine process
    // computed the pair and the driver reports the same failure.
    bool same_err = true;
};

void compare_ways(const run_case& c) {
    SCOPED_TRACE(c.name);
    testsupport::scratch_dir fast, plain;
    for (const fs::path& dir : {fast.path(), plain.path()}) {
        fs::create_directories(dir / "lib");
        fs::copy_file(ENGINE_EXE, dir / "lib" / "Tarvel_core");
        fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", dir / "lib" / "ondrel_table.dat");
        c.lay_out(dir);
    }
    const auto a = testsupport::run_program(fast.path(), DRIVER_EXE, c.args);
    const auto b = testsupport::run_program(plain.path(), DRIVER_PLAIN_EXE, c.args);
    EXPECT_EQ(a.term_signal, 0);
    EXPECT_EQ(a.exit_code, b.exit_code);
    EXPECT_EQ(a.out, b.out);
    if (c.same_err) EXPECT_EQ(a.err, b.err);
    else EXPECT_EQ(a.err, "");
    EXPECT_EQ(tree(fast.path()), tree(plain.path()));
    EXPECT_GT(a.out.size(), 200u);  // the runs got as far as the pairs
}

TEST(PairRunsBothWays, SameOutputsAndFiles) {
    const catalogue cat = sample_rows();
    ASSERT_GT(cat.rows.size(), 20u);
    const auto cols = fields(cat.header);
    const auto col = [&](const char* name) {
        return static_cast<std::size_t>(std::find(cols.begin(), cols.end(), name) - cols.begin());
    };
    const std::size_t id = col("SCNID"), date = col("SCN_CDATE"), time = col("SCN_CTIME"), posx = col("SCN_POSX");

    // The sample rows, plus scenes taken on the same day as others (a second id,
    // another time), and scenes whose date numbers come out odd (year 0, year 999).
    std::string csv = cat.header + "\n";
    for (std::size_t k = 0; k < cat.rows.size(); ++k) {
        csv += cat.rows[k] + "\n";
        auto f = fields(cat.rows[k]);
        if (k % 4 == 0) {
            f[id] += "S";
            f[time] = "23:59:59.999";
            csv += join(f) + "\n";
        }
        if (k % 9 == 1) {
            f = fields(cat.rows[k]);
            f[id] += "Y";
            f[date] = k % 2 ? "0000-00-00" : "0999-01-01";
            csv += join(f) + "\n";
        }
    }
    const auto with_catalogue = [csv](const std::string& extra_file, const std::string& extra_text) {
        return [=](const fs::path& dir) {
            write_file(dir / "inventry" / "a.csv", csv);
            if (!extra_file.empty()) write_file(dir / extra_file, extra_text);
        };
    };
    const auto first = fields(cat.rows[0]);
    const std::string track = "RSP = " + first[col("PATHNO")] + "\nCenter_Fram = " + first[col("CENFLMNO")] +
                              "\nOpr_Mode = " + first[col("OPEMD")] + "\nTBL_No = " + first[col("TBLNO")] + "\n";
    // A master in the middle of its track: the third row of the first track.
    std::string middle;
    for (const auto& r : cat.rows) {
        const auto f = fields(r);
        if (f[col("PATHNO")] == first[col("PATHNO")] && f[col("CENFLMNO")] == first[col("CENFLMNO")] &&
            f[col("OBTDIR")] == first[col("OBTDIR")] && f[id] > first[id] && (middle.empty() || f[id] < middle))
            middle = f[id];
    }
    ASSERT_FALSE(middle.empty());
    // The log file name of the track's second scene paired with its first.
    const std::string taken_log = middle + "-" + first[id] + ".log";

    // A scene inside the Earth: the engine fails when it is a master.
    std::string broken = csv;
    {
        auto f = fields(cat.rows[5]);
        f[id] += "Z";
        f[posx] = "10.0";
        broken += join(f) + "\n";
    }

    const run_case cases[] = {
        {"class AUTO", {}, with_catalogue("", "")},
        {"class ALL on one track", {"p.txt"}, with_catalogue("p.txt", track)},
        {"class M, master in the middle", {"p.txt"},
         with_catalogue("p.txt", "Com_Class = M\nScene_ID = " + middle + "\n")},
        {"class ALL on one track, zero-Doppler geometry", {"p.txt"},
         with_catalogue("p.txt", track + "Geometry = ZERO_DOPPLER\n")},
        {"class M, zero-Doppler geometry (the engine command names it)", {"p.txt"},
         with_catalogue("p.txt", "Com_Class = M\nScene_ID = " + middle + "\nGeometry = zero_doppler\n")},
        {"class M, master given in other letter case", {"p.txt"},
         with_catalogue("p.txt", "Com_Class = m\nScene_ID = " + std::string("on") + middle.substr(2) + "\n")},
        {"class AUTO, engine fails on a pair",
         {},
         [broken](const fs::path& dir) { write_file(dir / "inventry" / "a.csv", broken); }},
        {"class AUTO, result table cannot be opened",
         {},
         [csv](const fs::path& dir) {
             write_file(dir / "inventry" / "a.csv", csv);
             fs::create_directories(dir / "result.txt");
         }},
        {"class AUTO, result table on a full disk",
         {},
         [csv](const fs::path& dir) {
             write_file(dir / "inventry" / "a.csv", csv);
             fs::create_symlink("/dev/full", dir / "result.txt");
         }},
        {"class ALL, mode table missing", {"p.txt"},
         [csv, track](const fs::path& dir) {
             write_file(dir / "inventry" / "a.csv", csv);
             write_file(dir / "p.txt", track);
             fs::remove(dir / "lib" / "ondrel_table.dat");
         }},
        {"class ALL, a pair log name already taken by a file and by a link to a full disk", {"p.txt"},
         [csv, track, taken_log, first, id, middle](const fs::path& dir) {
             write_file(dir / "inventry" / "a.csv", csv);
             write_file(dir / "p.txt", track);
             write_file(dir / "work" / taken_log, "left over\n");
             fs::create_symlink("/dev/full", dir / "work" / (middle + "-" + middle + "S.log"));
         },
         false},
        {"class ALL, engine missing", {"p.txt"},
         [csv, track](const fs::path& dir) {
             write_file(dir / "inventry" / "a.csv", csv);
             write_file(dir / "p.txt", track);
             fs::remove(dir / "lib" / "Tarvel_core");
         }},
    };
    for (const auto& c : cases) compare_ways(c);
}

// Runs with more pairs than the engine client keeps in flight (1024): one track
// of 60 scenes on distinct days in class ALL, finished, with the engine failing
// on the last master, and with the result table on a full disk.
TEST(PairRunsBothWays, MorePairsThanTheWindow) {
    const catalogue cat = sample_rows();
    const auto cols = fields(cat.header);
    const auto col = [&](const char* name) {
        return static_cast<std::size_t>(std::find(cols.begin(), cols.end(), name) - cols.begin());
    };
    const auto first = fields(cat.rows[0]);
    std::string csv = cat.header + "\n";
    constexpr int k_scenes = 60;  // 60 * 59 / 2 = 1770 pairs
    for (int k = 0; k < k_scenes; ++k) {
        auto f = first;
        f[col("SCNID")] += "W" + std::to_string(100 + k);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2006 + k / 28, 1 + k % 12, 1 + k % 28);
        f[col("SCN_CDATE")] = date;
        csv += join(f) + "\n";
    }
    std::string broken = csv;
    {
        auto f = first;
        f[col("SCNID")] += "Z";
        f[col("SCN_CDATE")] = "2020-01-01";  // the latest: master of its pairs, run last
        f[col("SCN_POSX")] = "10.0";
        broken += join(f) + "\n";
    }
    const std::string track = "RSP = " + first[col("PATHNO")] + "\nCenter_Fram = " + first[col("CENFLMNO")] +
                              "\nOpr_Mode = " + first[col("OPEMD")] + "\nTBL_No = " + first[col("TBLNO")] + "\n";
    const auto lay_out = [track](const std::string& text, bool full_disk) {
        return [=](const fs::path& dir) {
            write_file(dir / "inventry" / "a.csv", text);
            write_file(dir / "p.txt", track);
            if (full_disk) fs::create_symlink("/dev/full", dir / "r.txt");
        };
    };
    const run_case cases[] = {
        {"finished", {"p.txt", "r.txt"}, lay_out(csv, false)},
        {"engine fails on the last master", {"p.txt", "r.txt"}, lay_out(broken, false)},
        {"result table on a full disk", {"p.txt", "r.txt"}, lay_out(csv, true)},
    };
    for (const auto& c : cases) compare_ways(c);

    // The finished run holds every pair.
    testsupport::scratch_dir dir;
    fs::create_directories(dir / "lib");
    fs::copy_file(ENGINE_EXE, dir / "lib" / "Tarvel_core");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", dir / "lib" / "ondrel_table.dat");
    lay_out(csv, false)(dir.path());
    const auto r = testsupport::run_program(dir.path(), DRIVER_EXE, {"p.txt", "r.txt"});
    EXPECT_EQ(r.exit_code, 0);
    const std::string table = slurp(dir / "r.txt");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + k_scenes * (k_scenes - 1) / 2);
}

// Scene ids of up to 125 characters are paired (a pair log file name then holds
// 255 characters, the most a file name may have); a longer id is dropped at
// selection with a warning, so it never fails a pair.
TEST(LongSceneIds, LongestIdIsPairedALongerOneDropped) {
    const catalogue cat = sample_rows();
    const auto cols = fields(cat.header);
    const auto col = [&](const char* name) {
        return static_cast<std::size_t>(std::find(cols.begin(), cols.end(), name) - cols.begin());
    };
    const auto row = [&](const std::string& id, const char* date) {
        auto f = fields(cat.rows[0]);
        f[col("SCNID")] = id;
        f[col("SCN_CDATE")] = date;
        return join(f) + "\n";
    };
    const std::string id125a = "A" + std::string(124, 'x'), id125b = "B" + std::string(124, 'x');
    const std::string id126 = "C" + std::string(125, 'x');
    const std::string csv = cat.header + "\n" + row(id125a, "2010-01-01") + row(id126, "2010-02-01") +
                            row(id125b, "2010-03-01");
    const auto lay_out = [csv](const fs::path& dir) { write_file(dir / "inventry" / "a.csv", csv); };
    compare_ways({"class AUTO, ids of 125 and 126 characters", {}, lay_out});

    testsupport::scratch_dir dir;
    fs::create_directories(dir / "lib");
    fs::copy_file(ENGINE_EXE, dir / "lib" / "Tarvel_core");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat", dir / "lib" / "ondrel_table.dat");
    lay_out(dir.path());
    const auto r = testsupport::run_program(dir.path(), DRIVER_EXE, {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("WARNING : line 3 of file ./inventry/a.csv is skipped : SCNID longer than 125 "
                         "characters\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("MESSAGE : Calc distance : " + id125b + " - " + id125a + "\n"), std::string::npos);
    EXPECT_NE(r.out.find("MESSAGE : target scene count = 2\n"), std::string::npos);
    const std::string table = slurp(dir / "result.txt");
    EXPECT_NE(table.find(", " + id125b + ", "), std::string::npos);
    EXPECT_NE(table.find(", " + id125a + ", "), std::string::npos);
    EXPECT_EQ(table.find(id126), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir / "work"));
}

}  // namespace
