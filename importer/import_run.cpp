#include "importer/import_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvel/archive/import_error.h"
#include "tarvel/archive/messages.h"
#include "tarvel/archive/record_import.h"
#include "tarvel/archive/table_lock.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/output_set.h"

#ifndef TARVEL_VERSION
#define TARVEL_VERSION "unknown"
#endif

namespace importer {

namespace fs = std::filesystem;
namespace msg = tarvel::archive::msg;
using tarvel::archive::fail;

namespace {

struct options {
    std::string out_dir = "./inventry";
    std::string table = "./lib/ondrel_table.dat";
    std::vector<std::string> inputs;
    bool help = false;
    bool version = false;
};

options parse_args(int argc, char** argv) {
    options o;
    bool files_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (files_only || a.empty() || a[0] != '-' || a == "-") {
            o.inputs.emplace_back(a);
            continue;
        }
        if (a == "--") {
            files_only = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--out" || a == "--table") {
            if (i + 1 >= argc) fail(1, msg::option_needs_value, argv[i]);
            (a == "--out" ? o.out_dir : o.table) = argv[++i];
        } else if (a.rfind("--out=", 0) == 0) {
            o.out_dir = std::string(a.substr(6));
        } else if (a.rfind("--table=", 0) == 0) {
            o.table = std::string(a.substr(8));
        } else {
            fail(1, msg::unknown_option, argv[i]);
        }
    }
    return o;
}

// The catalogue file an input file is written to: its name without the extension (and
// without leading dots, which would hide it from the pair search), then ".csv".
std::string output_name(const std::string& input) {
    std::string stem = fs::path(input).stem().string();
    while (!stem.empty() && stem.front() == '.') stem.erase(0, 1);
    if (stem.empty()) stem = "granules";
    return stem + ".csv";
}

// Takes the mode table's lock, waiting (with one line) while another import holds it.
// Where there is no lock to take (a file system without locks) the import goes on with
// a warning; a directory that is not there is left to the table's reader to name.
void lock_table(tarvel::archive::table_lock& lock, const std::string& table) {
    using state = tarvel::archive::table_lock::state;
    state s = lock.try_acquire(table);
    if (s == state::busy) {
        std::printf(msg::table_busy, table.c_str());
        std::fflush(stdout);
        s = lock.wait();
    }
    if (s == state::unavailable && lock.error() != ENOENT && lock.error() != ENOTDIR)
        std::printf(msg::table_not_locked, table.c_str(), std::strerror(lock.error()));
}

}  // namespace

int import_main(int argc, char** argv) {
    const options o = parse_args(argc, argv);
    if (o.help) {
        std::fputs(msg::usage, stdout);
        return 0;
    }
    if (o.version) {
        std::printf(msg::version, TARVEL_VERSION);
        return 0;
    }
    if (o.inputs.empty()) fail(1, msg::no_input);

    // Every input's catalogue file name, refused up front when two inputs share one.
    std::map<std::string, std::string> writer_of;
    for (const std::string& in : o.inputs) {
        const std::string name = output_name(in);
        const auto [it, fresh] = writer_of.emplace(name, in);
        if (!fresh) fail(1, msg::same_output, it->second.c_str(), in.c_str(), name.c_str());
    }

    // The output directory, made when missing.
    std::error_code ec;
    fs::create_directories(o.out_dir, ec);
    if (ec || !fs::is_directory(o.out_dir))
        fail(1, msg::cannot_write_dir, o.out_dir.c_str(),
             ec ? ec.message().c_str() : std::strerror(ENOTDIR));

    // The mode table as it stands, read under its lock, which is held until the grown
    // table has replaced it: another import at the same time reads this one's rows.
    tarvel::archive::table_lock lock;
    lock_table(lock, o.table);
    const tarvel::archive::mode_table_file table_file = tarvel::archive::read_mode_table_file(o.table);

    // Each input in turn; its catalogue text is held until every input has been read.
    tarvel::archive::record_import run(tarvel::mode_table(table_file.text), o.table, [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    struct catalogue_file {
        std::string path;
        std::string text;
        long rows = 0;
    };
    std::vector<catalogue_file> catalogues;
    for (const std::string& in : o.inputs) {
        const tarvel::archive::document_rows r = run.add_file(in);
        catalogues.push_back({(fs::path(o.out_dir) / output_name(in)).string(),
                              tarvel::archive::catalogue_text(r.rows), r.written});
    }
    run.finish();
    const tarvel::mode_table& table = run.table();

    // Every output as one set: written to temporary files, each target checked, then
    // renamed, the mode table first so that every number a catalogue file holds has its
    // row; a failure before the renames leaves every file as it was.
    tarvel::output_set outputs({}, tarvel::atomic_file::durability::synced);
    const bool table_grows = !table.added().empty();
    bool staged = !table_grows || outputs.write(o.table, table.text());
    for (const catalogue_file& c : catalogues) staged = staged && outputs.write(c.path, c.text);
    if (!staged || !outputs.commit())
        fail(1, msg::cannot_write_file, outputs.failed_path().c_str(), std::strerror(outputs.failed_error()));
    lock.release();

    if (table_grows) {
        if (!table_file.exists) std::printf(msg::table_created, o.table.c_str());
        for (const tarvel::mode_row& row : table.added())
            std::fputs(tarvel::archive::table_row_message(o.table, row).c_str(), stdout);
    }
    for (const catalogue_file& c : catalogues) std::printf(msg::inventory_written, c.path.c_str(), c.rows);
    return 0;
}

}  // namespace importer
