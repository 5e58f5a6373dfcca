// Golden runs of the target selection: small inventory directories are built
// in a fresh directory, the selection runs there as a program of its own
// (SELECTION_RUNNER: settings and a term from its arguments), and standard
// output, the exit status and every file left in ./work are compared byte for
// byte. When the selection returns, the runner prints the target table.
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

using file_map = std::map<std::string, std::string>;  // name -> content
using row_values = std::map<std::string, std::string>;

// The order of the header and of the fields in files built by csv(rows). SCN_SPDZ has to stay
// last, because the faulty-row test cuts off the last field and expects this column to be
// reported.
const std::vector<std::string> k_columns = {
    "SCNID",     "PATHNO",   "CENFLMNO", "OPEMD",    "TBLNO",    "OBTDIR",   "SCN_CDATE",
    "SCN_CTIME", "SCN_CLAT", "SCN_CLON", "ORBITSTAT", "OFFNADIR", "STEERING", "SCN_POSX",
    "SCN_POSY",  "SCN_POSZ", "SCN_SPDX", "SCN_SPDY", "SCN_SPDZ"};

// A catalogue row: the standard values, with some of them changed.
row_values scene(const std::string& id, const row_values& changes = {}) {
    row_values r = {{"SCNID", id},           {"PATHNO", "412"},
                    {"CENFLMNO", "650"},     {"OPEMD", "FBS"},
                    {"TBLNO", "7"},          {"OBTDIR", "A"},
                    {"SCN_CDATE", "2007-01-05"}, {"SCN_CTIME", "13:45:07.123"},
                    {"SCN_CLAT", "35.123"},  {"SCN_CLON", "139.456"},
                    {"ORBITSTAT", "Precision"}, {"OFFNADIR", "34.3"},
                    {"STEERING", "ON"},      {"SCN_POSX", "-3946.123456"},
                    {"SCN_POSY", "3364.654321"}, {"SCN_POSZ", "3698.111111"},
                    {"SCN_SPDX", "-4.123456"}, {"SCN_SPDY", "-1.654321"},
                    {"SCN_SPDZ", "6.111111"}};
    // A changed key replaces the standard value. A key that is no column is added to the map as
    // well, but csv() writes nothing for it unless it is among the columns asked for.
    for (const auto& [k, v] : changes) r[k] = v;
    return r;
}

// Nothing is quoted or escaped, so a value holding a comma would shift the fields after it.
std::string join(const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? "," : "") + parts[i];
    return s;
}

// An inventory file: header row `columns`, then one row per scene.
std::string csv(const std::vector<std::string>& columns, const std::vector<row_values>& rows,
                const std::string& eol = "\n") {
    std::string text = join(columns) + eol;
    for (const auto& r : rows) {
        std::vector<std::string> values;
        for (const auto& c : columns) {
            const auto it = r.find(c);
            // A column that the row does not know gets a filler such as "v_X20", never an empty
            // field. Keys are matched with their letter case, so a lower-case header needs rows
            // with lower-case keys, or the file would hold fillers such as "v_scnid" in place of
            // the values.
            values.push_back(it == r.end() ? "v_" + c : it->second);
        }
        text += join(values) + eol;
    }
    return text;
}

// With no rows this gives the header line alone; the faulty-row test uses the length of that text
// to strip the header from further blocks.
std::string csv(const std::vector<row_values>& rows) { return csv(k_columns, rows); }

// The scene summary file of a standard scene, with some lines (1-based) changed.
std::string summary(const std::string& id_line, const std::map<int, std::string>& changes = {}) {
    std::vector<std::string> lines = {"20070105134507123", " 35.123", " 139.456", "412", "  7",
                                      "A", id_line, "FBS", "G", "34.3", " 650", " ON"};
    for (const auto& [n, text] : changes) lines[static_cast<std::size_t>(n - 1)] = text;
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// The scene state file of a standard scene.
const std::string k_state = "7\n -3946.123456\n  3364.654321\n  3698.111111\n"
                            " -4.123456\n -1.654321\n  6.111111\n";

const char k_id1[] = "SCENE_000000001";
const char k_id2[] = "SCENE_000000002";
const char k_id3[] = "SCENE_000000003";
const char k_id5[] = "SCENE_000000005";
const char k_id9[] = "SCENE_000000009";

std::string cmp(const std::string& id) { return id + "_cmp.dat"; }
std::string prm(const std::string& id) { return id + "_prm.dat"; }

// Work files of standard targets, plus the inventory list.
file_map standard_work(const std::string& list, const std::vector<std::string>& ids) {
    // A selected scene leaves two files, the summary and the state. The maps are compared whole,
    // so a file too many in ./work fails a case just as a missing one does.
    file_map m = {{"inventry.lst", list}};
    for (const auto& id : ids) {
        m[cmp(id)] = summary(id);
        m[prm(id)] = k_state;
    }
    return m;
}

// Files are counted from 1 here, while the runner's target lines in runner_end() count from 0.
std::string file_lines(const std::vector<std::string>& paths) {
    std::string s = "MESSAGE : inventry file count = " + std::to_string(paths.size()) + "\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        s += "MESSAGE : inventry file(" + std::to_string(i + 1) + ") = " + paths[i] + "\n";
    }
    return s;
}

std::string list_of(const std::vector<std::string>& paths) {
    std::string s;
    for (const auto& p : paths) s += p + "\n";
    return s;
}

std::string report(const std::string& rsp, const std::string& frame, const std::string& mode,
                   const std::string& tbl, const std::string& ad) {
    // The settings in force, as the expected outputs of classes ALL and M show them; the class
    // AUTO runs have no such block.
    return "MESSAGE : RSP         = " + rsp + "\nMESSAGE : Center_Fram = " + frame +
           "\nMESSAGE : Opr_Mode    = " + mode + "\nMESSAGE : TBL_No      = " + tbl +
           "\nMESSAGE : A/D         = " + ad + "\n";
}

// No direction is among the arguments, and the report then reads "A and D".
const std::string k_all_standard =
    "MESSAGE : Com_Class = ALL\n" + report("412", "650", "FBS", "7", "A and D");
const std::vector<std::string> k_all_args = {"class=ALL", "rsp=412", "center_fram=650",
                                             "opr_mode=FBS", "tbl_no=7"};

// What the runner prints when the selection returns.
std::string runner_end(const std::vector<std::string>& targets, int master,
                       const std::string& scene_id = "") {
    // The master index counts from 0 within the targets; -1 stands for no master among them,
    // either because the class has none or because the master was not selected.
    std::string s;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        s += "RUNNER : target(" + std::to_string(i) + ") = " + targets[i] + "\n";
    }
    return s + "RUNNER : master index = " + std::to_string(master) +
           "\nRUNNER : scene_id = " + scene_id + "\n";
}

// The end of a run that selects nothing. Such runs are expected to exit with status 0 and to print
// no RUNNER lines, because the selection ends the program itself instead of returning.
const std::string k_no_target = "MESSAGE : no target in inventry file(s)\nMESSAGE : finished\n";

file_map files_in(const fs::path& dir) {
    file_map m;
    for (const auto& e : fs::directory_iterator(dir)) m[e.path().filename().string()] = slurp(e.path());
    return m;
}

// One run from its inputs to all that it leaves. The list of inventory files belongs in `work`
// even for runs that fail, since it is written before the catalogue is read; it is empty when the
// listing itself fails.
struct run_case {
    std::string name;
    file_map inputs;  // path relative to the run directory -> content
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    file_map work;    // every file expected in ./work afterwards
};

// Runs one case in a new directory. An input may itself lie in work/, which is how a case plants a
// file left by an earlier run; it then has to appear in the expected work files as well.
void check(const run_case& c) {
    SCOPED_TRACE(c.name);
    scratch_dir run;
    fs::create_directory(run / "work");
    for (const auto& [path, text] : c.inputs) write_file(run / path, text);
    const auto r = run_program(run.path(), SELECTION_RUNNER, c.args);
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(files_in(run / "work"), c.work);
    // Nothing else appeared in the run directory (no command of a name was run).
    std::set<std::string> expected_top = {"work"}, top;
    // The first path component is the top-level name, so "inventry/a.csv" expects "inventry". An
    // input path must not begin with "./", or the expected name would be "." and match no
    // directory entry.
    for (const auto& [path, text] : c.inputs) expected_top.insert(fs::path(path).begin()->string());
    for (const auto& e : fs::directory_iterator(run.path())) top.insert(e.path().filename().string());
    EXPECT_EQ(top, expected_top);
}

const std::string k_a = "./inventry/a.csv";
const std::string k_b = "./inventry/b.csv";

TEST(SelectionRuns, InventoryFileSetAndListing) {
    std::vector<std::string> reversed(k_columns.rbegin(), k_columns.rend());
    std::vector<std::string> lower;
    for (auto c : reversed) {
        for (auto& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        lower.push_back(c);
    }
    std::vector<std::string> wide = k_columns;
    // The 19 known columns and X20 to X300 (281 of them) make 300. The known ones come first, so
    // they all lie within the 256 fields that are split and the scene is still read in full.
    for (int i = 20; i <= 300; ++i) wide.push_back("X" + std::to_string(i));
    const std::string auto_head = "MESSAGE : Com_Class = AUTO\n";

    // Files are read in listing order, and what was written before a failure stays. An empty first
    // file ends the run with nothing but the list in ./work, while a column missing in the second
    // file leaves the first file's scene complete. A file with just a header is no failure, unlike
    // one without any line. In the last case the directory name is shown quoted for the shell,
    // where a single quote inside it becomes '\''.
    const run_case cases[] = {
        {"columns in another order, spelt in lower case, in the second file",
         {{"inventry/a.csv", csv({scene(k_id1)})},
          {"inventry/b.csv", csv(lower, {[&] {
                                     row_values r;  // lower-case keys for the lower-case header
                                     // scene() has upper-case keys, so they are renamed to match
                                     // the header; the values keep their case.
                                     for (const auto& [k, v] : scene(k_id2)) {
                                         std::string key = k;
                                         for (auto& ch : key) ch = static_cast<char>(std::tolower(ch));
                                         r[key] = v;
                                     }
                                     return r;
                                 }()})}},
         {"class=AUTO"},
         0,
         file_lines({k_a, k_b}) + auto_head + runner_end({k_id1, k_id2}, -1),
         standard_work(list_of({k_a, k_b}), {k_id1, k_id2})},

        {"a header-only file is passed over; the next file's header applies; blank lines skipped",
         {{"inventry/a.csv", csv({})}, {"inventry/b.csv", csv(reversed, {scene(k_id1)}) + "\n\n"}},
         {"class=AUTO"},
         0,
         file_lines({k_a, k_b}) + auto_head + runner_end({k_id1}, -1),
         standard_work(list_of({k_a, k_b}), {k_id1})},

        {"CR LF line ends",
         {{"inventry/a.csv", csv(k_columns, {scene(k_id1), scene(k_id2)}, "\r\n")}},
         {"class=AUTO"},
         0,
         file_lines({k_a}) + auto_head + runner_end({k_id1, k_id2}, -1),
         standard_work(list_of({k_a}), {k_id1, k_id2})},

        {"300 columns: the row is split into 256 fields",
         {{"inventry/a.csv", csv(wide, {scene(k_id1)})}},
         {"class=AUTO"},
         0,
         file_lines({k_a}) + auto_head + runner_end({k_id1}, -1),
         standard_work(list_of({k_a}), {k_id1})},

        {"a scene listed in two files is taken once, from the first",
         {{"inventry/a.csv", csv({scene(k_id1)})},
          {"inventry/b.csv", csv({scene(k_id1, {{"OFFNADIR", "21.5"}}), scene(k_id2)})}},
         {"class=AUTO"},
         0,
         file_lines({k_a, k_b}) + auto_head + runner_end({k_id1, k_id2}, -1),
         standard_work(list_of({k_a, k_b}), {k_id1, k_id2})},

        // Named once, though two rows carry the scene.
        {"a summary file left over from an earlier run drops its scene with a warning",
         {{"inventry/a.csv", csv({scene(k_id1), scene(k_id1)})}, {"work/" + cmp(k_id1), "left over\n"}},
         {"class=AUTO"},
         0,
         file_lines({k_a}) + auto_head + "WARNING : scene " + k_id1 + " is passed over : its summary file ./work/" +
             cmp(k_id1) + " is left from an earlier run; remove it to include the scene\n" + k_no_target,
         {{"inventry.lst", list_of({k_a})}, {cmp(k_id1), "left over\n"}}},

        {"ids holding the path separator are skipped with a warning",
         {{"inventry/a.csv", csv({scene("../evil"), scene("x/y"), scene(k_id1)})}},
         {"class=AUTO"},
         0,
         file_lines({k_a}) + auto_head +
             "WARNING : line 2 of file ./inventry/a.csv is skipped : SCNID holds a '/', which cannot be in the scene's "
             "file names\n"
             "WARNING : line 3 of file ./inventry/a.csv is skipped : SCNID holds a '/', which cannot be in the scene's "
             "file names\n" +
             runner_end({k_id1}, -1),
         standard_work(list_of({k_a}), {k_id1})},

        {"an empty inventory file ends the run",
         {{"inventry/a.csv", ""}, {"inventry/b.csv", csv({scene(k_id1)})}},
         k_all_args,
         1,
         file_lines({k_a, k_b}) + k_all_standard + "ERROR : cannot read file ./inventry/a.csv\n",
         {{"inventry.lst", list_of({k_a, k_b})}}},

        {"a missing column names the file; files written so far stay",
         {{"inventry/a.csv", csv({scene(k_id1)})},
          {"inventry/b.csv", [] {
               auto cols = k_columns;
               // csv() goes by the column list, so this removes the name from the header and the
               // value from the row together, and the remaining fields stay aligned.
               std::erase(cols, "SCN_POSX");
               return csv(cols, {scene(k_id2)});
           }()}},
         {"class=AUTO"},
         1,
         file_lines({k_a, k_b}) + auto_head +
             "ERROR : column name 'SCN_POSX' is not found in file ./inventry/b.csv\n",
         standard_work(list_of({k_a, k_b}), {k_id1})},

        {"a missing inventory directory",
         {},
         {"class=ALL", "dir=./nowhere"},
         1,
         "ERROR : execution 'ls './nowhere'/* > ./work/inventry.lst' is failed\n",
         {{"inventry.lst", ""}}},

        {"an inventory directory with hidden files only",
         {{"inventry/.keep", "x\n"}},
         {"class=ALL"},
         1,
         "ERROR : execution 'ls './inventry'/* > ./work/inventry.lst' is failed\n",
         {{"inventry.lst", ""}}},

        {"a missing directory whose name holds quotes and shell characters",
         {},
         {"class=ALL", "dir=./no 'such' $dir"},
         1,
         "ERROR : execution 'ls './no '\\''such'\\'' $dir'/* > ./work/inventry.lst' is failed\n",
         {{"inventry.lst", ""}}},
    };
    for (const auto& c : cases) check(c);
}

TEST(SelectionRuns, ShellCharactersInDirectoryAndIdsAreOnlyData) {
    // Both kinds of quote, a variable, a semicolon and a command in backticks. If a shell ever
    // took such a name as code, touch would leave a pwned file in the run directory, and the
    // comparison of top-level names in check() would fail.
    const std::string dir = "./in v'\"$HOME;`touch pwned1`";
    // The id becomes part of two file names in ./work and has to arrive there, in the summary and
    // in the target table unchanged. It holds no '/', which would have the row skipped.
    const std::string id = "a b'c\"$HOME;`touch pwned2`";
    const std::string path = dir + "/a;`touch pwned3`.csv";
    // substr(2) drops the "./" so that the directory's own name is the first path component that
    // check() looks for.
    const run_case c{"shell characters",
                     {{dir.substr(2) + "/a;`touch pwned3`.csv", csv({scene(id), scene(k_id1)})}},
                     {"class=AUTO", "dir=" + dir},
                     0,
                     file_lines({path}) + "MESSAGE : Com_Class = AUTO\n" +
                         runner_end({id, k_id1}, -1),
                     {{"inventry.lst", list_of({path})},
                      {cmp(id), summary(id)},
                      {prm(id), k_state},
                      {cmp(k_id1), summary(k_id1)},
                      {prm(k_id1), k_state}}};
    check(c);
}

TEST(SelectionRuns, ClassAllRowConditions) {
    const file_map inputs = {
        {"inventry/a.csv",
         csv({scene(k_id1),                                 // A: passes A and both
              scene(k_id2, {{"OBTDIR", "a"}}),              // a: passes A and both
              scene(k_id3, {{"OBTDIR", "D"}}),              // D: passes D and both
              scene("SCENE_000000004", {{"PATHNO", "0412"}}),  // 0412 is not 412
              scene(k_id5, {{"OPEMD", "fbs"}}),             // letter case ignored
              scene("SCENE_000000006", {{"CENFLMNO", "650 "}}),  // blank kept: differs
              scene("SCENE_000000007", {{"TBLNO", "07"}})})}};   // text 07 is not 7
    // The files keep the row's own spelling, "a" and "fbs", even where it was matched without
    // regard to letter case against a setting spelt differently.
    const file_map a_work = {{"inventry.lst", list_of({k_a})},
                             {cmp(k_id1), summary(k_id1)},
                             {prm(k_id1), k_state},
                             {cmp(k_id2), summary(k_id2, {{6, "a"}})},
                             {prm(k_id2), k_state},
                             {cmp(k_id5), summary(k_id5, {{8, "fbs"}})},
                             {prm(k_id5), k_state}};
    file_map both_work = a_work;
    both_work[cmp(k_id3)] = summary(k_id3, {{6, "D"}});
    both_work[prm(k_id3)] = k_state;
    const std::vector<std::string> args = {"class=ALL", "rsp=412", "center_fram=650",
                                           "opr_mode=Fbs", "tbl_no=7"};
    // Works on a copy, so the shared arguments stay without a direction for the next case.
    auto with = [&](const std::string& ad) {
        auto a = args;
        a.push_back("ad=" + ad);
        return a;
    };
    const std::string head = file_lines({k_a}) + "MESSAGE : Com_Class = ALL\n";
    // An unset condition is compared as an empty text and does not mean "any": with no settings,
    // rows of path 412 fail and nothing is selected. The report repeats the settings as typed,
    // hence "Fbs". In the last case scene_id matches the second of three targets despite its
    // letter case, which gives index 1, and the runner prints the id as it was given.
    const run_case cases[] = {
        {"direction A", inputs, with("A"), 0,
         head + report("412", "650", "Fbs", "7", "A") + runner_end({k_id1, k_id2, k_id5}, -1),
         a_work},
        {"direction D", inputs, with("D"), 0,
         head + report("412", "650", "Fbs", "7", "D") + runner_end({k_id3}, -1),
         {{"inventry.lst", list_of({k_a})},
          {cmp(k_id3), summary(k_id3, {{6, "D"}})},
          {prm(k_id3), k_state}}},
        {"both directions", inputs, with("both"), 0,
         head + report("412", "650", "Fbs", "7", "A and D") +
             runner_end({k_id1, k_id2, k_id3, k_id5}, -1),
         both_work},
        {"no conditions set: only rows with the four columns empty pass", inputs, {"class=ALL"}, 0,
         head + report("", "", "", "", "A and D") +
             "MESSAGE : inventry file(s) hold no row of RSP '', Center_Fram ''\n" + k_no_target,
         {{"inventry.lst", list_of({k_a})}}},
        {"the scene_id of class ALL still sets the master index", inputs,
         {"class=ALL", "rsp=412", "center_fram=650", "opr_mode=FBS", "tbl_no=7", "ad=A",
          "scene_id=scene_000000002"},
         0, head + report("412", "650", "FBS", "7", "A") + runner_end({k_id1, k_id2, k_id5}, 1,
                                                                     "scene_000000002"),
         a_work},
    };
    for (const auto& c : cases) check(c);
}

TEST(SelectionRuns, ClassMaster) {
    const std::string head = file_lines({k_a, k_b}) + "MESSAGE : Com_Class = M\n";
    // The master's row is looked up in all files before targets are chosen: in the first case it
    // is in b.csv, yet its path 413 already decides which rows of a.csv pass. Its values replace
    // rsp, opr_mode and ad from the arguments, and the runner shows its id in the catalogue's
    // spelling. The master then has to pass the same tests as other rows; the one dated 2007-01-05
    // falls to reject=20070105, leaving index -1. When no master is found, the error comes before
    // any report of settings.
    const run_case cases[] = {
        {"master in the second file, id in other letter case; its row replaces the settings",
         {{"inventry/a.csv",
           csv({scene(k_id1),  // path 412: differs from the master's 413
                scene(k_id3, {{"PATHNO", "413"}, {"OBTDIR", "D"}})})},
          {"inventry/b.csv", csv({scene(k_id9, {{"PATHNO", "413"}, {"OBTDIR", "d"}})})}},
         {"class=M", "scene_id=scene_000000009", "rsp=999", "opr_mode=X", "ad=A"},
         0,
         head + report("413", "650", "FBS", "7", "D") + runner_end({k_id3, k_id9}, 1, k_id9),
         {{"inventry.lst", list_of({k_a, k_b})},
          {cmp(k_id3), summary(k_id3, {{4, "413"}, {6, "D"}})},
          {prm(k_id3), k_state},
          {cmp(k_id9), summary(k_id9, {{4, "413"}, {6, "d"}})},
          {prm(k_id9), k_state}}},

        {"the master fails the term; a YYYY/MM/DD date gives the same form of line 1",
         {{"inventry/a.csv", csv({scene(k_id2, {{"SCN_CDATE", "2007/02/01"}})})},
          {"inventry/b.csv", csv({scene(k_id9)})}},
         {"class=M", "scene_id=" + std::string(k_id9), "reject=20070105"},
         0,
         head + report("412", "650", "FBS", "7", "A") + runner_end({k_id2}, -1, k_id9),
         {{"inventry.lst", list_of({k_a, k_b})},
          {cmp(k_id2), summary(k_id2, {{1, "20070201134507123"}})},
          {prm(k_id2), k_state}}},

        {"a master direction neither A nor D selects D and drops the master",
         {{"inventry/a.csv", csv({scene(k_id2, {{"OBTDIR", "D"}})})},
          {"inventry/b.csv", csv({scene(k_id9, {{"OBTDIR", "X"}})})}},
         {"class=M", "scene_id=" + std::string(k_id9)},
         0,
         head + report("412", "650", "FBS", "7", "D") + runner_end({k_id2}, -1, k_id9),
         {{"inventry.lst", list_of({k_a, k_b})},
          {cmp(k_id2), summary(k_id2, {{6, "D"}})},
          {prm(k_id2), k_state}}},

        {"no row with the scene id (rows with an empty SCNID do not count for an empty id)",
         {{"inventry/a.csv", csv({scene(""), scene(k_id1)})},
          {"inventry/b.csv", csv({scene(k_id2)})}},
         {"class=M"},
         1,
         head + "ERROR : cannot find scene_id = '' in inventry file(s)\n",
         {{"inventry.lst", list_of({k_a, k_b})}}},

        {"the id is not in any file",
         {{"inventry/a.csv", csv({scene(k_id1)})}, {"inventry/b.csv", csv({scene(k_id2)})}},
         {"class=M", "scene_id=NOPE"},
         1,
         head + "ERROR : cannot find scene_id = 'NOPE' in inventry file(s)\n",
         {{"inventry.lst", list_of({k_a, k_b})}}},
    };
    for (const auto& c : cases) check(c);
}

TEST(SelectionRuns, ValuesWrittenIntoTheSceneFiles) {
    const std::string long_id = "SCENE_WITH_A_LONG_ID_0123456789_ABCDEFGH";  // 40 characters
    const run_case c{
        "TBLNO 07, orbit status codes, date forms, long id",
        {{"inventry/a.csv",
          csv({scene(k_id1, {{"TBLNO", "07"}, {"ORBITSTAT", "RapidD"}}),
               scene(k_id2, {{"ORBITSTAT", "Rapid"}, {"SCN_CDATE", "2007/01/05"}}),
               scene(k_id3, {{"ORBITSTAT", ""}, {"SCN_CTIME", "01-02-03-0045"}}),
               scene(long_id, {{"ORBITSTAT", "PRELIMINARY"}})})}},
        {"class=AUTO"},
        0,
        file_lines({k_a}) + "MESSAGE : Com_Class = AUTO\n" +
            runner_end({k_id1, k_id2, k_id3, long_id}, -1),
        {{"inventry.lst", list_of({k_a})},
         {cmp(k_id1), summary(k_id1, {{5, " 07"}, {9, "D"}})},
         {prm(k_id1), k_state},
         {cmp(k_id2), summary(k_id2, {{9, "P"}})},
         {prm(k_id2), k_state},
         {cmp(k_id3), summary(k_id3, {{1, "200701050102030045"}, {9, "P"}})},
         {prm(k_id3), k_state},
         {cmp(long_id), summary(long_id)},
         {prm(long_id), k_state}}};
    check(c);
}

TEST(SelectionRuns, FaultyRowsAreSkippedWithAWarning) {
    // The two ids stand on either side of the limit: 125 characters are accepted and 126 are
    // refused with a warning, so the limit itself is tested, not just some long id.
    const std::string id125(125, 'L');  // the longest scene id taken
    const std::string id126(126, 'M');
    auto short_row = csv({scene(k_id9)});
    // Drops the header, then the last comma and what follows it, so the row ends after SCN_SPDY.
    short_row = short_row.substr(short_row.find('\n') + 1);
    short_row = short_row.substr(0, short_row.rfind(',')) + "\n";  // no SCN_SPDZ field
    // The warnings count the header as 1 and include blank lines, so the positions noted here must
    // be kept in step with the expected messages when a row is added or removed. Each later block
    // loses its header through substr, or that header would be read as a data row.
    const std::string text = csv({scene(k_id1)}) +
                             "\n"                                // line 3: empty, silent
                             "SCENE_SHORT,412\n" +               // line 4
                             csv({scene("")}).substr(csv({}).size()) +  // line 5
                             csv({scene(k_id2, {{"SCN_CDATE", "2007-1-5"}})}).substr(csv({}).size()) +
                             csv({scene(k_id3, {{"SCN_CTIME", "13:45:07"}})}).substr(csv({}).size()) +
                             csv({scene(id126)}).substr(csv({}).size()) +  // line 8
                             csv({scene(id125)}).substr(csv({}).size()) +  // line 9
                             short_row;                                    // line 10
    const std::string w = "WARNING : line ";
    // The row "SCENE_SHORT,412" ends before CENFLMNO, yet the message names SCN_CDATE: columns are
    // not checked in the order in which the file lists them, and just the first failure found is
    // reported. The rows around a faulty one are still taken.
    const run_case c{
        "faulty rows",
        {{"inventry/a.csv", text}},
        {"class=AUTO"},
        0,
        file_lines({k_a}) + "MESSAGE : Com_Class = AUTO\n" +
            w + "4 of file ./inventry/a.csv is skipped : no value for column 'SCN_CDATE'\n" +
            w + "5 of file ./inventry/a.csv is skipped : SCNID is empty\n" +
            w + "6 of file ./inventry/a.csv is skipped : SCN_CDATE '2007-1-5' is not a date YYYY-MM-DD\n" +
            w + "7 of file ./inventry/a.csv is skipped : SCN_CTIME '13:45:07' is not a time hh:mm:ss.fff\n" +
            w + "8 of file ./inventry/a.csv is skipped : SCNID longer than 125 characters\n" +
            w + "10 of file ./inventry/a.csv is skipped : no value for column 'SCN_SPDZ'\n" +
            runner_end({k_id1, id125}, -1),
        {{"inventry.lst", list_of({k_a})},
         {cmp(k_id1), summary(k_id1)},
         {prm(k_id1), k_state},
         {cmp(id125), summary(id125)},
         {prm(id125), k_state}}};
    check(c);
}

// A directory of exactly 100000 entries is listed whole (beyond any command
// line length limit); one entry more is refused.
TEST(SelectionRuns, HundredThousandInventoryFiles) {
    scratch_dir run;
    fs::create_directory(run / "work");
    fs::create_directory(run / "inventry");
    constexpr int n = 100000;
    for (int i = n - 1; i >= 0; --i) {  // created in reverse: the listing sorts
        char name[32];
        // Six digits with leading zeros make the order by text the same as the order by number,
        // which the expected first and last names rely on.
        std::snprintf(name, sizeof name, "f%06d.csv", i);
        // A header without rows is enough here: the file is passed over, so the columns it lacks
        // are not reported and the run ends with no target instead of an error.
        std::ofstream(run / "inventry" / name) << "SCNID\n";
    }
    auto r = run_program(run.path(), SELECTION_RUNNER, {"class=AUTO"});
    EXPECT_EQ(r.exit_code, 0);
    const std::string first = "MESSAGE : inventry file count = 100000\n"
                              "MESSAGE : inventry file(1) = ./inventry/f000000.csv\n"
                              "MESSAGE : inventry file(2) = ./inventry/f000001.csv\n";
    EXPECT_EQ(r.out.substr(0, first.size()), first);
    const std::string last = "MESSAGE : inventry file(100000) = ./inventry/f099999.csv\n"
                             "MESSAGE : Com_Class = AUTO\n" + k_no_target;
    // Must stop the test on failure, since the unsigned subtraction below would wrap around for a
    // shorter output.
    ASSERT_GE(r.out.size(), last.size());
    EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
    const std::string list = slurp(run / "work" / "inventry.lst");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), n);
    const std::string list_head = "./inventry/f000000.csv\n./inventry/f000001.csv\n";
    EXPECT_EQ(list.substr(0, list_head.size()), list_head);

    // The 100001st entry. The refusal comes before the file listing, so the error is the whole
    // output.
    std::ofstream(run / "inventry" / "g.csv") << "SCNID\n";
    r = run_program(run.path(), SELECTION_RUNNER, {"class=AUTO"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "ERROR : too much csv files in directory ./inventry\n");
}

// The 100001st passing row ends the run, even when its summary file exists
// (the capacity test comes first).
TEST(SelectionRuns, HundredThousandTargets) {
    scratch_dir run;
    fs::create_directory(run / "work");
    std::string text = "SCNID,SCN_CDATE,SCN_CTIME,SCN_CLAT,SCN_CLON,PATHNO,TBLNO,OBTDIR,OPEMD,"
                       "ORBITSTAT,OFFNADIR,CENFLMNO,STEERING,SCN_POSX,SCN_POSY,SCN_POSZ,SCN_SPDX,"
                       "SCN_SPDY,SCN_SPDZ\n";
    const std::string rest = ",2007-01-05,13:45:07.123,1,2,3,4,A,M,P,5,6,ON,1,2,3,4,5,6\n";
    constexpr int n = 100000;
    for (int i = 0; i < n; ++i) text += "S" + std::to_string(i) + rest;
    // S0 already has its summary file, so were existing files looked at first, this row would be
    // dropped as a duplicate and the run would succeed. The expected error shows that the full
    // table is noticed before that.
    text += "S0" + rest;  // the first scene again
    write_file(run / "inventry" / "a.csv", text);
    const auto r = run_program(run.path(), SELECTION_RUNNER, {"class=AUTO"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, file_lines({k_a}) + "MESSAGE : Com_Class = AUTO\n"
                                         "ERROR : too much target scenes > 100000\n");
    const auto count = std::distance(fs::directory_iterator(run / "work"), fs::directory_iterator());
    // Two files for each of the 100000 scenes and the inventory list make 200001, so the refused
    // row added nothing and removed nothing.
    EXPECT_EQ(count, 2 * n + 1);
    // The last scene accepted is complete on disk although the run ended in an error. Its values
    // show the padding: 4 is the table number, positions are 13 characters wide and speeds 10.
    EXPECT_EQ(slurp(run / "work" / "S99999_prm.dat"), "4\n            1\n            2\n"
                                                     "            3\n         4\n         5\n"
                                                     "         6\n");
}

}  // namespace

namespace {

// A scene file that cannot be written whole ends the run instead of leaving a
// cut file behind as if it were complete.
TEST(SelectionRuns, SceneFileThatCannotBeWrittenEndsTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    scratch_dir run;
    fs::create_directory(run / "work");
    write_file(run / "inventry" / "a.csv", csv({scene(k_id1)}));
    // Opening the state file for writing follows the link to /dev/full, where writes fail with "no
    // space left on device", error 28 on Linux; that is the number in the expected message. The
    // link has to be in place before the run starts.
    fs::create_symlink("/dev/full", run / "work" / prm(k_id1));
    const auto r = run_program(run.path(), SELECTION_RUNNER, {"class=AUTO"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, file_lines({k_a}) + "MESSAGE : Com_Class = AUTO\n" +
                         "ERROR : cannot write file(28) ./work/" + prm(k_id1) + "\n");
    // The summary is already complete when the state file fails, and it is left in place.
    EXPECT_EQ(slurp(run / "work" / cmp(k_id1)), summary(k_id1));
}

}  // namespace
