// Hostile input: every row of docs/hostile-input.md as a run of the built
// driver (with the built engine, or a stand-in where the engine's own output is
// the hostile input) in a fresh run directory. Each case checks the exit status,
// the lines that matter, whether the run claims to have finished, and that
// nothing crashed: no signal, no sanitizer report, no command taken from the
// input executed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::run_program;
using testsupport::scratch_dir;
using testsupport::slurp;
using testsupport::write_file;

// ---- The standard run directory. ----

const std::vector<std::string> k_columns = {
    "SCNID",    "PATHNO",   "CENFLMNO", "OBTDIR",   "OPEMD",    "TBLNO",     "OFFNADIR",
    "POLARIZ",  "SCN_CDATE", "SCN_CTIME", "ORBITNO", "SCN_CLAT", "SCN_CLON", "INCANGLE",
    "ORBITSTAT", "STEERING", "SCN_POSX", "SCN_POSY", "SCN_POSZ", "SCN_SPDX", "SCN_SPDY",
    "SCN_SPDZ", "REMARKS"};
using row_values = std::map<std::string, std::string>;

// Two scenes of one path, frame and direction, as the sample catalogue has them.
row_values scene_a(const row_values& changes = {}) {
    // These values meet the conditions in k_param_all: path 101, frame 0600, mode FBS and table 7.
    // Changing one of them here without changing it there would leave the parameter file cases
    // without a target.
    row_values r = {{"SCNID", "SA"},          {"PATHNO", "101"},         {"CENFLMNO", "0600"},
                    {"OBTDIR", "A"},          {"OPEMD", "FBS"},          {"TBLNO", "7"},
                    {"OFFNADIR", "34.3"},     {"POLARIZ", "HH"},         {"SCN_CDATE", "2015-01-13"},
                    {"SCN_CTIME", "09:48:52.258"}, {"ORBITNO", "109"},   {"SCN_CLAT", "30.707"},
                    {"SCN_CLON", "-146.938"}, {"INCANGLE", "38.7"},      {"ORBITSTAT", "Precision"},
                    {"STEERING", "ON"},       {"SCN_POSX", "-5417.272516"},
                    {"SCN_POSY", "-2892.532835"}, {"SCN_POSZ", "3498.013951"},
                    {"SCN_SPDX", "2.4436338"}, {"SCN_SPDY", "3.1986709"},
                    {"SCN_SPDZ", "6.4293886"}, {"REMARKS", ""}};
    // Overrides come last, so a case states just the field it spoils and the rest stays a valid
    // scene. A key that is no column name is stored but not written, since row_text looks values
    // up by column.
    for (const auto& [k, v] : changes) r[k] = v;
    return r;
}
// Derived from scene_a, so path, frame, direction, mode and table number agree and the two scenes
// form a pair. Date, orbit number and position differ.
row_values scene_b(const row_values& changes = {}) {
    row_values r = scene_a({{"SCNID", "SB"},
                            {"SCN_CDATE", "2015-03-05"},
                            {"ORBITNO", "853"},
                            {"SCN_POSX", "-5417.592115"},
                            {"SCN_POSY", "-2893.112565"},
                            {"SCN_POSZ", "3498.398708"}});
    // Applied after this scene's own values so that a caller can replace those too:
    // scene_b({{"SCNID", "../SB"}}) yields the id ../SB, not SB.
    for (const auto& [k, v] : changes) r[k] = v;
    return r;
}
// A third scene for the run that needs more than one pair. It takes no changes and keeps the orbit
// number of scene_a; the id, date and position are its own.
row_values scene_c() {
    return scene_a({{"SCNID", "SC"},
                    {"SCN_CDATE", "2015-04-25"},
                    {"SCN_POSX", "-5417.546996"},
                    {"SCN_POSY", "-2892.922128"},
                    {"SCN_POSZ", "3498.297036"}});
}

// Joins the values in the order of `columns`, without a line end. Nothing is quoted or escaped,
// and the cases rely on that: a REMARKS value of a,b,c,d becomes four fields, and NUL bytes pass
// through unchanged.
std::string row_text(const std::vector<std::string>& columns, const row_values& r) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i != 0) line += ',';
        const auto it = r.find(columns[i]);
        // A column without a value still gets its comma, so the fields after it keep their places.
        // That is how the columns EXTRA0 to EXTRA299 come out as empty fields.
        if (it != r.end()) line += it->second;
    }
    return line;
}

// An inventory file: header row, then the rows, each ended by `eol`.
std::string catalogue(const std::vector<row_values>& rows, const std::string& eol = "\n",
                      const std::vector<std::string>& columns = k_columns) {
    std::string text;
    // The header takes its names from the same list that row_text walks, so header and rows have
    // the same number of fields unless a value brings commas of its own.
    for (std::size_t i = 0; i < columns.size(); ++i) text += (i ? "," : "") + columns[i];
    text += eol;
    for (const auto& r : rows) text += row_text(columns, r) + eol;
    return text;
}

const std::string k_param_all =
    "Com_Class = ALL\nRSP = 101\nCenter_Fram = 0600\nOpr_Mode = FBS\nTBL_No = 7\n";

// The pair SB - SA of the standard run.
const std::string k_command = "./lib/Tarvel_core ./work/SB_prm.dat ./work/SA_prm.dat > ./work/SB-SA.log";
// Built from k_command, because the message quotes the whole command, redirection included. It is
// compared as a whole line, so a change to the command text has to be made in k_command as well.
const std::string k_exec_failed = "ERROR : execution '" + k_command + "' is failed";
const std::string k_calc = "MESSAGE : Calc distance : SB - SA";
// One message covers trouble at both ends of the listing: an inventory directory that is missing
// or empty, and a work directory that cannot take inventry.lst.
const std::string k_listing_failed =
    "ERROR : execution 'ls './inventry'/* > ./work/inventry.lst' is failed";
const std::string k_no_target = "MESSAGE : no target in inventry file(s)";
// The closing message for a mode table that gives no usable entry. Where the cause is known, as
// with a missing file, a more specific line is expected beside it.
const std::string k_ondrel_failed = "ERROR : cannot get ondrel_table information";
// Expected for a result file that cannot be opened, such as a directory, and also for one that
// opens but cannot be written to the end, such as /dev/full. The text does not tell the two apart.
const std::string k_output_failed = "ERROR : cannot open output file './result.txt'";
const std::string k_files_kept =
    "WARNING : the files of this run are kept in ./work for inspection; later runs pass its scenes over until "
    "they are removed";

// Lays out a run directory: the built engine and the installed mode table in
// ./lib, the two standard scenes in ./inventry/a.csv, an empty ./work.
void lay_out(const fs::path& run) {
    // Creates ./lib and ./work but not ./inventry, so write_file has to make that directory when
    // it writes the catalogue below.
    fs::create_directories(run / "lib");
    fs::create_directories(run / "work");
    // A copy, not a link, so that a case may delete or replace the engine in its run directory
    // without touching the built one. copy_file carries the permissions over, which keeps it
    // executable.
    fs::copy_file(ENGINE_EXE, run / "lib" / "Tarvel_core");
    fs::copy_file(fs::path(SOURCE_DIR) / "data" / "ondrel_table.dat",
                  run / "lib" / "ondrel_table.dat");
    // Two scenes make one pair, hence the single data row that the successful cases with an
    // unharmed selection expect.
    write_file(run / "inventry" / "a.csv", catalogue({scene_a(), scene_b()}));
}

// Keeps the name a.csv, since the expected messages quote ./inventry/a.csv. The standard catalogue
// is replaced as a whole, so a case that still wants SA and SB has to supply them.
void set_catalogue(const fs::path& run, const std::string& text) {
    write_file(run / "inventry" / "a.csv", text);
}

// Replaces the engine with a shell script.
void fake_engine(const fs::path& run, const std::string& body) {
    // Must be the path that lay_out fills and k_command names; otherwise the real engine would go
    // on answering.
    const fs::path engine = run / "lib" / "Tarvel_core";
    fs::remove(engine);
    // The body is placed directly after the interpreter line and has to bring its own line ends.
    // It ignores the two scene files it is given unless it reads them itself.
    write_file(engine, "#!/bin/sh\n" + body);
    // Without the execute bit the command would fail before the script starts. Cases that expect
    // k_exec_failed, such as the one ending with status 1, would then pass without having tested
    // anything.
    chmod(engine.c_str(), 0755);
}

// Text that runs `touch pwned` if any shell ever interprets it.
const std::string k_injection = "x $(touch pwned);`touch pwned`'\"; touch pwned";

// The effective user id is the one that file permission checks go by, so it is asked for rather
// than the real one.
bool is_root() { return geteuid() == 0; }

// Splits at newlines alone, so carriage returns and NUL bytes stay in the line. "a\nb\n" and
// "a\nb" both give two lines and empty text gives none; a caller who cares about the last line end
// must check it separately.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A regular file, not a link (a link to /dev/full reads without end).
bool is_plain_file(const fs::path& p) { return fs::is_regular_file(fs::symlink_status(p)); }

// Data rows of a result table (lines other than the header row).
int data_rows(const fs::path& result) {
    // A missing table, a directory and a link all count as no rows. An expected count of 0
    // therefore accepts a run that never created the table as well as one that left just the
    // header.
    if (!is_plain_file(result)) return 0;
    int n = 0;
    // Whatever is not the header counts as data, blank or cut lines included, so stray text in the
    // table raises the number and fails the case.
    for (const auto& line : lines_of(slurp(result)))
        if (line.find(" No, RSP,") == std::string::npos) ++n;
    return n;
}

// ---- The table. ----

struct hostile_case {
    const char* input;  // the input attacked, as in the table of the documentation
    const char* form;   // the hostile form
    // Runs after the standard directory is laid out, so it starts from a working run and spoils
    // one thing. Null leaves the directory as it is, for cases where the arguments alone are
    // hostile.
    std::function<void(const fs::path&)> setup;
    // Passed to the driver as they are, first the parameter file, then the result file. An empty
    // list makes the driver run on its defaults.
    std::vector<std::string> args;
    // Expected exit status of the driver. It also decides whether the closing line must appear: 0
    // demands "MESSAGE : finished", and another status forbids it.
    int status;
    std::vector<std::string> lines;  // whole lines that standard output must hold
    int rows = -1;                   // data rows of ./result.txt afterwards, -1: not checked
    // Extra checks for this case, made after the common ones. It gets the run directory and the
    // standard output.
    std::function<void(const fs::path&, const std::string&)> check = nullptr;
};

// Plays one case from start to end: standard directory, the case's own setup, one driver run, then
// the checks shared by the whole table and last those of the case. The directory is new for each
// call, so cases cannot influence one another and their order does not matter.
void run_case(const hostile_case& c) {
    // Many cases share one TEST, so each failure message has to carry the input and the form to
    // show which row it came from.
    SCOPED_TRACE(std::string(c.input) + ": " + c.form);
    scratch_dir run;
    lay_out(run.path());
    // Must follow lay_out, because setups remove, rename or replace files that it puts there.
    if (c.setup) c.setup(run.path());
    const auto r = run_program(run.path(), DRIVER_EXE, c.args);

    // This concerns the driver process itself. An engine killed by a signal is a different matter
    // and is expected to surface as an ordinary error with status 1.
    EXPECT_EQ(r.term_signal, 0) << r.out;
    EXPECT_EQ(r.exit_code, c.status) << r.out;
    // Looks at standard error because an exit status may not reveal a report: the undefined
    // behaviour sanitizer by default prints "runtime error" and lets the program go on. The other
    // search matches names such as AddressSanitizer.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    const auto out_lines = lines_of(r.out);
    const bool finished =
        std::find(out_lines.begin(), out_lines.end(), "MESSAGE : finished") != out_lines.end();
    // An equality, so it works both ways: a failed run may not claim to have finished, and a
    // successful one must say so.
    EXPECT_EQ(finished, c.status == 0) << r.out;
    // Each expected line must occur whole somewhere in the output. Order and additional lines are
    // not checked, so a case lists just the lines that prove its point.
    for (const auto& line : c.lines)
        EXPECT_NE(std::find(out_lines.begin(), out_lines.end(), line), out_lines.end())
            << "missing line: " << line << "\nin:\n" << r.out;
    // Nothing read from the input was ever run as a command.
    for (const auto& e : fs::recursive_directory_iterator(run.path()))
        EXPECT_NE(e.path().filename(), "pwned") << e.path();
    // Skipped at -1, which suits cases that write to another result file or whose table is not the
    // point. Zero is a real expectation and is checked.
    if (c.rows >= 0) {
        EXPECT_EQ(data_rows(run / "result.txt"), c.rows);
    }
    // Only a plain file is read back; some cases put a directory or a link to a device here.
    if (is_plain_file(run / "result.txt")) {
        const std::string table = slurp(run / "result.txt");
        // A plain substring search over the whole table, so these letters inside a scene id would
        // fail the case too. Ids used in a catalogue have to avoid them.
        for (const char* word : {"nan", "inf", "NAN", "INF"})
            EXPECT_EQ(table.find(word), std::string::npos) << table;
    }
    if (c.check) c.check(run.path(), r.out);
}

const std::string k_long(100000, 'x');

// Cases on the arguments themselves. The limits show in the numbers: 300 characters against the
// accepted 255, and three arguments where the usage line allows two.
std::vector<hostile_case> command_line_cases() {
    return {
        {"command line", "argument far longer than the buffers", nullptr,
         {std::string(300, 'p')}, 1,
         {"ERROR : argument longer than 255 characters is not accepted : '" +
          std::string(300, 'p') + "'"}},
        {"command line", "three arguments", nullptr, {"a", "b", "c"}, 1,
         {"Usage : Tarvel [param-file [ result-file ]]"}},
        {"command line", "file names with blanks, quotes, $, ;, backquotes and a newline",
         [](const fs::path& run) { write_file(run / ("p " + k_injection + "\n.txt"), k_param_all); },
         {"p " + k_injection + "\n.txt", "r " + k_injection + "\n.txt"}, 0, {k_calc}, -1,
         [](const fs::path& run, const std::string&) {
             // The result goes to the file named by the second argument, so the row count in
             // run_case, which looks at ./result.txt, cannot be used. One row under this exact
             // name shows that it was taken literally.
             EXPECT_EQ(data_rows(run / ("r " + k_injection + "\n.txt")), 1);
         }},
        {"command line", "invalid UTF-8 in a file name",
         [](const fs::path& run) { write_file(run / "p\xff\xfe.txt", k_param_all); },
         {"p\xff\xfe.txt"}, 0, {"MESSAGE : start with argument(s) p\xff\xfe.txt", k_calc}, 1},
        {"command line", "missing run parameter file", nullptr, {"missing.txt"}, 1,
         {"ERROR : cannot open file 'missing.txt'"}},
        {"command line", "a directory given as the run parameter file",
         [](const fs::path& run) { fs::create_directory(run / "pdir"); }, {"pdir"}, 1,
         {"ERROR : cannot read file 'pdir'", "MESSAGE : 1 error(s) in file 'pdir'"}},
    };
}

// Each setup writes p.txt, or something in its place, and the driver gets it as first argument.
// Settings the program can work around give a warning and status 0; those it rejects are reported
// with their line and give status 1.
std::vector<hostile_case> param_file_cases() {
    const auto with = [](const std::string& text) {
        // Captures the text by value. The returned setup is run after this function has ended,
        // when a reference would point to nothing.
        return [text](const fs::path& run) { write_file(run / "p.txt", text); };
    };
    // With the sensor table that a detail table needs.
    const auto with_sensors = [](const std::string& text) {
        // lay_out does not install the sensor table, so the cases without a detail table also show
        // that it is not needed there.
        return [text](const fs::path& run) {
            write_file(run / "p.txt", text);
            fs::copy_file(fs::path(SOURCE_DIR) / "data" / "sensor_table.dat", run / "lib" / "sensor_table.dat");
        };
    };
    return {
        {"run parameter file", "a value far longer than the buffers",
         with(k_param_all + "Scene_ID = " + k_long + "\n"), {"p.txt"}, 1,
         // Cut into lines of 255 characters: the tail is reported line by line.
         {"ERROR : no '=' at line 7 in file 'p.txt'", "MESSAGE : 392 error(s) in file 'p.txt'"}},
        {"run parameter file", "NUL bytes in a line",
         with(k_param_all + std::string("Opr_Mode = F\0BS\n", 16)), {"p.txt"}, 0,
         {"WARNING : Opr_Mode = 'FBS' is replaced by  'F' at line 6", k_no_target}},
        {"run parameter file", "invalid UTF-8 as a key", with(k_param_all + "\xff\xfe = 1\n"),
         {"p.txt"}, 1,
         {"ERROR : unknown KEY '\xff\xfe' is specified at line 6 in file 'p.txt'",
          "MESSAGE : 1 error(s) in file 'p.txt'"}},
        {"run parameter file", "CR-only line ends",
         with("Com_Class = ALL\rRSP = 101\rCenter_Fram = 0600\r"), {"p.txt"}, 0,
         // One line: its value ends at the first carriage return.
         {"MESSAGE : RSP         = ", k_no_target}},
        {"run parameter file", "a line without '='", with(k_param_all + "RSP\n"), {"p.txt"}, 1,
         {"ERROR : no '=' at line 6 in file 'p.txt'", "MESSAGE : 1 error(s) in file 'p.txt'"}},
        {"run parameter file", "extra fields after a value",
         with(k_param_all + "RSP = 101 102 = x\n"), {"p.txt"}, 0,
         {"WARNING : RSP = '101' is replaced by  '101' at line 6", k_calc}, 1},
        {"run parameter file", "empty file", with(""), {"p.txt"}, 0,
         {"MESSAGE : Com_Class is set to ALL", k_no_target}},
        {"run parameter file", "an inventory directory named with shell characters",
         [](const fs::path& run) {
             // Double-quoted: the value may hold blanks and every other quote.
             const std::string dir = "in $(touch pwned);`touch pwned`'; touch pwned";
             // The catalogue moves along under the new name and no ./inventry is left behind. The
             // expected pair can thus be found only if the name reaches the listing unchanged.
             fs::rename(run / "inventry", run / dir);
             write_file(run / "p.txt", k_param_all + "Inventry_Dir = \"" + dir + "\"\n");
         },
         {"p.txt"}, 0, {k_calc}, 1},
        {"run parameter file", "a non-numeric term date", with(k_param_all + "TermCont_ST = nan\n"),
         {"p.txt"}, 1, {"ERROR : invalid month of TermCont_ST = 'nan' is specified"}},
        {"run parameter file", "a term date beyond the range of numbers",
         with(k_param_all + "TermCont_ST = 1e400\n"), {"p.txt"}, 1,
         {"ERROR : invalid month of TermCont_ST = '1e400' is specified"}},
        {"run parameter file", "result file on a full disk",
         with(k_param_all + "Out_File = /dev/full\n"), {"p.txt"}, 1,
         {"ERROR : cannot open output file '/dev/full'"}},
        {"run parameter file", "an unknown geometry", with(k_param_all + "Geometry = sideways\n"), {"p.txt"}, 1,
         {"ERROR : unknown Geometry = 'sideways' is specified at line 6 in file 'p.txt'",
          "MESSAGE : 1 error(s) in file 'p.txt'"}},
        {"run parameter file", "detail table on a full disk",
         with_sensors(k_param_all + "Out_Detail = /dev/full\n"), {"p.txt"}, 1,
         // The result table keeps no row that the detail table lacks.
         {"ERROR : cannot open output file '/dev/full'"}, 0},
        {"run parameter file", "detail table named as the result table",
         with_sensors(k_param_all + "Out_Detail = ./result.txt\n"), {"p.txt"}, 1,
         {"ERROR : Out_Detail = './result.txt' names the result file"}},
        // Named before the result table exists: by its own name, through "./", through a
        // link that dangles until the result table is written.
        {"run parameter file", "detail table named as a result table not yet written",
         with_sensors(k_param_all + "Out_Detail = r.txt\n"), {"p.txt", "r.txt"}, 1,
         {"ERROR : Out_Detail = 'r.txt' names the result file"}, -1,
         [](const fs::path& run, const std::string&) { EXPECT_FALSE(fs::exists(run / "r.txt")); }},
        {"run parameter file", "detail table named as the result table through ./",
         with_sensors(k_param_all + "Out_Detail = ./r.txt\n"), {"p.txt", "r.txt"}, 1,
         {"ERROR : Out_Detail = './r.txt' names the result file"}, -1,
         [](const fs::path& run, const std::string&) { EXPECT_FALSE(fs::exists(run / "r.txt")); }},
        {"run parameter file", "detail table through a link to the result table",
         [](const fs::path& run) {
             fs::copy_file(fs::path(SOURCE_DIR) / "data" / "sensor_table.dat", run / "lib" / "sensor_table.dat");
             write_file(run / "p.txt", k_param_all + "Out_Detail = d.csv\n");
             // The link is relative to its own directory and its target does not exist yet. The
             // driver has to work out where the link leads, because comparing two existing files
             // would find nothing; the check below confirms that the refusal comes before r.txt is
             // created.
             fs::create_symlink("r.txt", run / "d.csv");
         },
         {"p.txt", "r.txt"}, 1, {"ERROR : Out_Detail = 'd.csv' names the result file"}, -1,
         [](const fs::path& run, const std::string&) { EXPECT_FALSE(fs::exists(run / "r.txt")); }},
        {"run parameter file", "the sensor table a directory, with a detail table",
         [](const fs::path& run) {
             write_file(run / "p.txt", k_param_all + "Out_Detail = d.csv\n");
             // A directory of the right name exists but cannot serve as a table, so a mere test
             // for existence would not be enough to produce the expected error.
             fs::create_directory(run / "lib" / "sensor_table.dat");
         },
         {"p.txt"}, 1, {"ERROR : the sensor table './lib/sensor_table.dat' is not a regular file"}},
        {"run parameter file", "detail table named with shell characters",
         // Double-quoted: the name may hold blanks and every other quote.
         with_sensors(k_param_all + "Out_Detail = \"d $(touch pwned);`touch pwned`'; touch pwned.csv\"\n"),
         {"p.txt"}, 0, {k_calc}, 1,
         [](const fs::path& run, const std::string&) {
             // The common checks read ./result.txt alone, so the detail table is examined here:
             // exactly two lines for a run with one pair, in a file whose name kept all its
             // special characters.
             EXPECT_EQ(lines_of(slurp(run / "d $(touch pwned);`touch pwned`'; touch pwned.csv")).size(), 2u);
         }},
    };
}


// Runs without arguments on a spoiled ./inventry. A bad row is skipped with a warning and the run
// goes on with the scenes left, while a file that cannot be read or lacks a needed column ends it
// with status 1.
std::vector<hostile_case> inventory_cases() {
    const auto with = [](const std::string& text) {
        return [text](const fs::path& run) { set_catalogue(run, text); };
    };
    // Puts the value into one position field of SB. The scene still counts as a target, so the bad
    // number travels on to the engine, and the expected outcome is a failed command without a row.
    // `with` may be held by reference because this helper is called only while the table is being
    // built.
    const auto orbit_value = [&with](const std::string& value) {
        return with(catalogue({scene_a(), scene_b({{"SCN_POSX", value}})}));
    };
    // Adds 300 names to the 23 real ones, 323 in all and well past 256. They come at the end, so
    // the real columns stay where they were.
    std::vector<std::string> wide_header = k_columns;
    for (int i = 0; i < 300; ++i) wide_header.push_back("EXTRA" + std::to_string(i));
    const std::string summary_a = "./work/SA_cmp.dat";
    return {
        {"inventory", "missing directory", [](const fs::path& run) { fs::remove_all(run / "inventry"); },
         {}, 1, {k_listing_failed}},
        {"inventory", "empty directory", [](const fs::path& run) { fs::remove(run / "inventry" / "a.csv"); },
         {}, 1, {k_listing_failed}},
        {"inventory", "empty file", with(""), {}, 1, {"ERROR : cannot read file ./inventry/a.csv"}},
        {"inventory", "unreadable file (a link to nowhere)",
         [](const fs::path& run) {
             fs::remove(run / "inventry" / "a.csv");
             // The entry is still found when the directory is listed; the failure comes later, on
             // opening it. That separates this case from the empty directory, where the listing
             // itself fails.
             fs::create_symlink("nowhere.csv", run / "inventry" / "a.csv");
         },
         {}, 1, {"ERROR : cannot open file ./inventry/a.csv"}},
        // Neither may block the run or feed it without end.
        {"inventory", "a FIFO among the files",
         [](const fs::path& run) { ASSERT_EQ(::mkfifo((run / "inventry" / "b.csv").c_str(), 0600), 0); }, {}, 1,
         {"ERROR : cannot open file ./inventry/b.csv"}},
        {"inventory", "a file linked to a device that never ends",
         [](const fs::path& run) {
             fs::remove(run / "inventry" / "a.csv");
             // The name looks like any other catalogue, so the driver has to examine what the link
             // leads to before it reads. Reading /dev/zero to its end would never finish.
             fs::create_symlink("/dev/zero", run / "inventry" / "a.csv");
         },
         {}, 1, {"ERROR : cannot open file ./inventry/a.csv"}},
        {"inventory", "a directory among the files",
         [](const fs::path& run) { fs::create_directory(run / "inventry" / "b.csv"); }, {}, 0,
         {"MESSAGE : inventry file count = 1", k_calc}, 1},
        {"inventory", "a row far longer than the buffers",
         with(catalogue({scene_a({{"REMARKS", k_long}}), scene_b()})), {}, 0, {k_calc}, 1},
        {"inventory", "a header of more than 256 columns",
         with(catalogue({scene_a(), scene_b()}, "\n", wide_header)), {}, 0, {k_calc}, 1},
        {"inventory", "NUL bytes in a field",
         with(catalogue({scene_a({{"REMARKS", std::string("a\0b", 3)}}), scene_b()})), {}, 0,
         {k_calc}, 1},
        {"inventory", "a NUL byte in the scene id",
         with(catalogue({scene_a(), scene_b({{"SCNID", std::string("S\0B", 3)}})})), {}, 0,
         {"WARNING : line 3 of file ./inventry/a.csv is skipped : SCNID holds a NUL character",
          "MESSAGE : target scene count = 1"}, 0},
        {"inventory", "invalid UTF-8 in the scene id",
         with(catalogue({scene_a(), scene_b({{"SCNID", "S\xff\xfe"}})})), {}, 0,
         {"MESSAGE : Calc distance : S\xff\xfe - SA"}, 1},
        {"inventory", "CR-only line ends", with(catalogue({scene_a(), scene_b()}, "\r")), {}, 0,
         // The whole file is one header row, cut at its first carriage return.
         {k_no_target}},
        {"inventory", "CR LF line ends", with(catalogue({scene_a(), scene_b()}, "\r\n")), {}, 0,
         {k_calc}, 1},
        {"inventory", "a row with missing fields",
         with(catalogue({scene_a()}) + "SB,101,0600,A,FBS\n"), {}, 0,
         {"WARNING : line 3 of file ./inventry/a.csv is skipped : no value for column 'SCN_CDATE'",
          "MESSAGE : target scene count = 1"}, 0},
        {"inventory", "a row with extra fields",
         with(catalogue({scene_a(), scene_b({{"REMARKS", "a,b,c,d"}})})), {}, 0, {k_calc}, 1},
        {"inventory", "a column missing from the header",
         with(catalogue({scene_a(), scene_b()}, "\n",
                        {"SCNID", "PATHNO", "CENFLMNO", "OBTDIR", "SCN_CDATE", "SCN_CTIME"})),
         {}, 1, {"ERROR : column name 'SCN_CLAT' is not found in file ./inventry/a.csv"}},
        {"inventory", "a non-numeric orbit value", orbit_value("abc"), {}, 1, {k_exec_failed}, 0},
        {"inventory", "a NaN orbit value", orbit_value("nan"), {}, 1, {k_exec_failed}, 0},
        {"inventory", "an infinite orbit value", orbit_value("-inf"), {}, 1, {k_exec_failed}, 0},
        {"inventory", "an orbit value beyond the range of numbers", orbit_value("1e400"), {}, 1,
         {k_exec_failed}, 0},
        {"inventory", "a non-numeric latitude",
         with(catalogue({scene_a({{"SCN_CLAT", "nan"}}), scene_b({{"SCN_CLAT", "1e400"}})})), {},
         0, {k_calc}, 1,
         [](const fs::path& run, const std::string&) {
             // Shown as 0.000: a text that holds no plain decimal number.
             EXPECT_NE(slurp(run / "result.txt").find("SB,   0.000, -146.938"), std::string::npos);
         }},
        {"inventory", "a scene id with blanks, quotes, $, ; and backquotes",
         with(catalogue({scene_a(), scene_b({{"SCNID", "B " + k_injection}})})), {}, 0,
         {"MESSAGE : Calc distance : B " + k_injection + " - SA"}, 1},
        {"inventory", "a scene id with a '/'",
         with(catalogue({scene_a(), scene_b({{"SCNID", "../SB"}})})), {}, 0,
         // Dropped: a scene id names a file inside the work directory.
         {"WARNING : line 3 of file ./inventry/a.csv is skipped : SCNID holds a '/', which cannot be in the scene's "
          "file names",
          "MESSAGE : target scene count = 1"}, 0,
         [](const fs::path& run, const std::string&) { EXPECT_FALSE(fs::exists(run / "SB_cmp.dat")); }},
        {"inventory", "a scene id far longer than the buffers",
         with(catalogue({scene_a(), scene_b({{"SCNID", std::string(300, 'B')}})})), {}, 0,
         {"WARNING : line 3 of file ./inventry/a.csv is skipped : SCNID longer than 125 characters"}, 0},
        {"inventory", "a date before the year 1000",
         with(catalogue({scene_a(), scene_b({{"SCN_CDATE", "0999-03-05"}})})), {}, 0,
         {"WARNING : line 3 of file ./inventry/a.csv is skipped : SCN_CDATE '0999-03-05' is not "
          "a date YYYY-MM-DD"}, 0},
        {"inventory", "a file named with blanks, quotes, $, ; and backquotes",
         [](const fs::path& run) {
             // k_injection holds no '/', so it can be part of a single file name. This is the sole
             // catalogue in the directory, so the expected pair proves that the file was opened
             // under its exact name.
             fs::rename(run / "inventry" / "a.csv", run / "inventry" / ("a " + k_injection));
         },
         {}, 0, {"MESSAGE : inventry file(1) = ./inventry/a " + k_injection, k_calc}, 1},
        {"inventory", "a file named with a newline",
         [](const fs::path& run) { write_file(run / "inventry" / "b\n.csv", "junk\n"); }, {}, 0,
         {"WARNING : 1 entry(s) of directory ./inventry not listed: name holds a line break",
          k_calc}, 1},
    };
}

std::vector<hostile_case> mode_table_cases() {
    const auto table = [](const std::string& text) {
        return [text](const fs::path& run) {
            // Takes the installed table away first, so the entries of the case are the only ones
            // the driver can find.
            fs::remove(run / "lib" / "ondrel_table.dat");
            write_file(run / "lib" / "ondrel_table.dat", text);
        };
    };
    // An entry is usable here when it matches table number 7 and mode FBS. Without one the run
    // ends with status 1 and no row, whereas an odd value inside a matching entry still lets the
    // pair through.
    return {
        {"observation mode table", "missing",
         [](const fs::path& run) { fs::remove(run / "lib" / "ondrel_table.dat"); }, {}, 1,
         {"ERROR : cannot open file './lib/ondrel_table.dat'", k_ondrel_failed}, 0},
        {"observation mode table", "a directory where the file should be",
         [](const fs::path& run) {
             fs::remove(run / "lib" / "ondrel_table.dat");
             fs::create_directory(run / "lib" / "ondrel_table.dat");
         },
         {}, 1, {k_ondrel_failed}, 0},
        {"observation mode table", "linked to a device that never ends",
         [](const fs::path& run) {
             fs::remove(run / "lib" / "ondrel_table.dat");
             fs::create_symlink("/dev/zero", run / "lib" / "ondrel_table.dat");
         },
         {}, 1, {"ERROR : the mode table './lib/ondrel_table.dat' is not a regular file", k_ondrel_failed}, 0},
        {"observation mode table", "empty", table(""), {}, 1, {k_ondrel_failed}, 0},
        {"observation mode table", "CR-only line ends",
         table("0,FBS,HH,1,9.9\r7,FBS,HH,1,34.3\r"), {}, 1, {k_ondrel_failed}, 0},
        {"observation mode table", "long lines, NUL bytes and missing fields before the entry",
         table(k_long + "\n7\n7,FBS\n" + std::string("7\0,FBS,HH,1,9.9\n", 16) +
               "7,FBS,HH,1,34.3\n"),
         {}, 0, {k_calc}, 1,
         [](const fs::path& run, const std::string&) {
             // The line with the NUL byte carries the angle 9.9 and the proper entry 34.3. Finding
             // 34.3 shows that the damaged and short lines were passed over and not taken for the
             // entry.
             EXPECT_NE(slurp(run / "result.txt").find(" HH,  34.3,"), std::string::npos);
         }},
        {"observation mode table", "a non-numeric off-nadir angle", table("7,FBS,HH,1,nan\n"), {},
         0, {k_calc}, 1,
         [](const fs::path& run, const std::string&) {
             // The text nan is shown as 0.0 and the run still succeeds. The word search in
             // run_case confirms in addition that nan itself did not get into the table.
             EXPECT_NE(slurp(run / "result.txt").find(" HH,   0.0,"), std::string::npos);
         }},
        {"observation mode table", "invalid UTF-8 and a last line without its end",
         table("7,FBS,\xff\xfe,1,34.3"), {}, 0, {k_calc}, 1},
    };
}

std::vector<hostile_case> work_dir_cases() {
    // Trouble in ./work shows up at different stages: at the listing, when a scene file is opened,
    // when it is written, or in the engine. The last case is of that kind: the pair log is the
    // engine's redirected output, so a full disk there appears as a failed command.
    return {
        {"work directory", "a file where the directory should be",
         [](const fs::path& run) {
             fs::remove(run / "work");
             write_file(run / "work", "");
         },
         {}, 1, {k_listing_failed}},
        {"work directory", "a link to another directory",
         [](const fs::path& run) {
             fs::remove(run / "work");
             fs::create_directory(run / "elsewhere");
             // The target is relative and so resolves to ./elsewhere within the run directory,
             // where the check can look at it.
             fs::create_symlink("elsewhere", run / "work");
         },
         {}, 0, {k_calc}, 1,
         [](const fs::path& run, const std::string&) {
             // The run works through the link and also cleans up through it: after a success none
             // of its temporary files remain in the real directory.
             EXPECT_TRUE(fs::is_empty(run / "elsewhere"));
         }},
        {"work directory", "a link to nowhere",
         [](const fs::path& run) {
             fs::remove(run / "work");
             fs::create_symlink("nowhere", run / "work");
         },
         {}, 1, {k_listing_failed}},
        {"work directory", "a scene file linked to a full disk",
         [](const fs::path& run) { fs::create_symlink("/dev/full", run / "work" / "SA_prm.dat"); },
         {}, 1, {"ERROR : cannot write file(28) ./work/SA_prm.dat"}, 0},
        {"work directory", "a directory where a scene file should be",
         [](const fs::path& run) { fs::create_directories(run / "work" / "SA_cmp.dat" / "x"); }, {}, 0,
         // Taken as the summary file of an earlier run: the scene is left out.
         {"MESSAGE : target scene count = 1"}, 0},
        {"work directory", "a directory where a scene state file should be",
         [](const fs::path& run) { fs::create_directory(run / "work" / "SA_prm.dat"); }, {}, 1,
         {"ERROR : cannot open file(21) ./work/SA_prm.dat"}, 0},
        {"work directory", "the pair log linked to a full disk",
         [](const fs::path& run) { fs::create_symlink("/dev/full", run / "work" / "SB-SA.log"); },
         {}, 1, {k_exec_failed}, 0},
    };
}

// Modes that keep a user out; they do not bite for root.
std::vector<hostile_case> permission_cases() {
    // Mode 0555 still allows the directory to be entered and read but no file to be created in it,
    // so the run stops at its first output there, the listing.
    return {
        {"inventory", "unreadable file (no read permission)",
         [](const fs::path& run) { chmod((run / "inventry" / "a.csv").c_str(), 0); }, {}, 1,
         {"ERROR : cannot open file ./inventry/a.csv"}},
        {"work directory", "read-only",
         [](const fs::path& run) { chmod((run / "work").c_str(), 0555); }, {}, 1,
         {k_listing_failed}},
    };
}

std::vector<hostile_case> result_file_cases() {
    // No row count is given, since data_rows returns 0 for anything but a plain file and would
    // prove nothing here.
    return {
        {"result table", "on a full disk",
         [](const fs::path& run) { fs::create_symlink("/dev/full", run / "result.txt"); }, {}, 1,
         {k_output_failed}},
        {"result table", "a directory where the file should be",
         [](const fs::path& run) { fs::create_directory(run / "result.txt"); }, {}, 1,
         {k_output_failed}},
    };
}

// Most of these cases swap the engine for a script that prints chosen bytes; two remove it or put
// a directory in its place. Doubled backslashes in the bodies leave the escape for the shell's
// printf to interpret.
std::vector<hostile_case> engine_output_cases() {
    const auto engine = [](const std::string& body) {
        return [body](const fs::path& run) { fake_engine(run, body); };
    };
    // A pattern with a place for the value, filled in by nan_line and not by printf.
    const std::string not_a_number = "ERROR : baseline '%s' in file './work/SB-SA.log' is not a number";
    const auto nan_line = [&not_a_number](const std::string& value) {
        std::string line = not_a_number;
        // Swaps the two characters %s for the value, so "nan" gives "ERROR : baseline 'nan' in
        // file './work/SB-SA.log' is not a number". replace returns a reference to the local
        // string, but the lambda's deduced return type is a plain string, so a copy leaves the
        // function.
        return line.replace(line.find("%s"), 2, value);
    };
    // When a baseline is rejected, the log that holds it must remain in ./work, so that the value
    // named in the error can be looked up.
    const auto log_kept = [](const fs::path& run, const std::string&) {
        EXPECT_TRUE(fs::exists(run / "work" / "SB-SA.log"));
    };
    // Two outcomes are kept apart. A value that is not a number ends the run with status 1 and no
    // row; a log with too few lines is reported as a bad format, yet the run finishes and the pair
    // keeps its row. The very long line is a valid number, 99999 zeros and a 1, and passes. The
    // NUL case expects an empty value because the text ends at its first NUL.
    return {
        {"engine output", "engine killed by a signal", engine("kill -9 $$\n"), {}, 1,
         {k_exec_failed}, 0},
        {"engine output", "engine ends with status 1", engine("echo 0.1; echo 0.2; exit 1\n"), {},
         1, {k_exec_failed}, 0},
        {"engine output", "engine missing",
         [](const fs::path& run) { fs::remove(run / "lib" / "Tarvel_core"); }, {}, 1,
         {k_exec_failed}, 0},
        {"engine output", "a directory where the engine should be",
         [](const fs::path& run) {
             fs::remove(run / "lib" / "Tarvel_core");
             // The path exists but cannot be executed, so it must end like the missing engine
             // does.
             fs::create_directory(run / "lib" / "Tarvel_core");
         },
         {}, 1, {k_exec_failed}, 0},
        {"engine output", "nan and inf", engine("printf 'nan\\ninf\\n'\n"), {}, 1, {nan_line("nan")},
         0, log_kept},
        {"engine output", "a value beyond the range of numbers",
         engine("printf '0.1\\n-1e400\\n'\n"), {}, 1, {nan_line("-1e400")}, 0, log_kept},
        {"engine output", "letters", engine("printf 'abc\\n0.1\\n'\n"), {}, 1, {nan_line("abc")}, 0,
         log_kept},
        {"engine output", "NUL bytes", engine("printf '\\000\\000\\n0.1\\n'\n"), {}, 1,
         {nan_line("")}, 0, log_kept},
        {"engine output", "one line only", engine("printf '0.012345\\n'\n"), {}, 0,
         {"ERROR : invalid file format './work/SB-SA.log'"}, 1},
        {"engine output", "nothing", engine("exit 0\n"), {}, 0,
         {"ERROR : invalid file format './work/SB-SA.log'"}, 1},
        {"engine output", "a line far longer than the buffers",
         engine("printf '%0100000d\\n0.1\\n' 1\n"), {}, 0, {k_calc},
         1},
        {"engine output", "CR-only line ends", engine("printf '0.012345\\r-0.2\\r'\n"), {}, 0,
         {"ERROR : invalid file format './work/SB-SA.log'"}, 1},
    };
}

}  // namespace

// run_case uses non-fatal checks, so after a failing case the loop goes on and one run of the test
// reports all broken rows of its table.
TEST(HostileInput, CommandLine) {
    for (const auto& c : command_line_cases()) run_case(c);
}

TEST(HostileInput, RunParameterFile) {
    for (const auto& c : param_file_cases()) run_case(c);
}

TEST(HostileInput, InventoryFiles) {
    for (const auto& c : inventory_cases()) run_case(c);
}

TEST(HostileInput, ObservationModeTable) {
    for (const auto& c : mode_table_cases()) run_case(c);
}

TEST(HostileInput, WorkDirectory) {
    for (const auto& c : work_dir_cases()) run_case(c);
}

TEST(HostileInput, ResultTable) {
    for (const auto& c : result_file_cases()) run_case(c);
}

TEST(HostileInput, EngineOutput) {
    for (const auto& c : engine_output_cases()) run_case(c);
}

// Kept apart from the inventory and work directory tests so that a run as root skips these two
// cases and still performs the others.
TEST(HostileInput, PermissionModes) {
    if (is_root()) GTEST_SKIP() << "root reads and writes files whatever their modes";
    for (const auto& c : permission_cases()) run_case(c);
}

// The disk fills up in the middle of the third row (a file size limit of 1024
// bytes stands in for it): the run ends with an error, and the table keeps its
// header and the two rows written before, whole, without a cut row after them.
TEST(HostileInput, ResultTableKeepsWholeRowsWhenTheDiskFills) {
    scratch_dir run;
    lay_out(run.path());
    // Three scenes make 3 * 2 / 2 = 3 pairs, one row more than the size limit leaves room for.
    set_catalogue(run.path(), catalogue({scene_a(), scene_b(), scene_c()}));
    // SIGXFSZ ignored: a full disk reports an error, it sends no signal.
    const auto r = run_program(run.path(), "/bin/sh",
                               {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\"", DRIVER_EXE});
    // exec turns the shell into the driver, so signal and status are the driver's own. The ignored
    // signal and the size limit both survive the exec; the limit holds for each file the run
    // writes, so the work files have to stay below it too.
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    const auto out = lines_of(r.out);
    // Fatal, because the next two checks index from the end and would reach outside a shorter
    // list.
    ASSERT_GE(out.size(), 2u);
    // Checks the position and not just the presence: the error comes last but one and the note
    // about the kept files closes the output.
    EXPECT_EQ(out[out.size() - 2], k_output_failed) << r.out;
    EXPECT_EQ(out.back(), k_files_kept) << r.out;
    EXPECT_EQ(std::find(out.begin(), out.end(), "MESSAGE : finished"), out.end());

    const std::string table = slurp(run / "result.txt");
    const auto rows = lines_of(table);
    // Header plus two rows. With lines of equal length this works while a line and its newline
    // take 257 to 341 bytes: 3 * 341 = 1023 still fits into 1024, and 4 * 257 = 1028 does not. A
    // table layout outside that range needs another limit. Fatal, since the checks below index
    // into the rows.
    ASSERT_EQ(rows.size(), 3u) << table;
    // lines_of counts an unfinished last line like a whole one, so the final newline has to be
    // checked on the raw text.
    EXPECT_EQ(table.back(), '\n');
    EXPECT_EQ(rows[0].find("      No, RSP,"), 0u);
    // Starts after the header, so that i is also the number printed in the row.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        // Columns have a fixed width, so a whole row is exactly as long as the header and a cut
        // one would be shorter.
        EXPECT_EQ(rows[i].size(), rows[0].size());  // every column there
        // The number is right-aligned in eight characters, seven blanks and one digit, under the
        // header's six blanks and "No". The prefix fits single-digit row numbers.
        EXPECT_EQ(rows[i].find("       " + std::to_string(i) + ", 101,"), 0u);
    }
}
