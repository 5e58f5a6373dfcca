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
#include "tarvel/text/atomic_file.h"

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

// A file written whole to its hidden temporary file beside `target`, synced, waiting
// for commit_file. Throws import_error (cannot write file) on failure.
tarvel::atomic_file staged_file(const std::string& target, const std::string& text) {
    tarvel::atomic_file f;
    if (!f.open(target, tarvel::atomic_file::durability::synced))
        fail(1, msg::cannot_write_file, target.c_str(), std::strerror(f.error()));
    f.write(text);
    if (!f.close()) fail(1, msg::cannot_write_file, target.c_str(), std::strerror(f.error()));
    return f;
}

// Renames a staged file over its target. Throws import_error on failure.
void commit_file(tarvel::atomic_file& f) {
    if (!f.commit()) fail(1, msg::cannot_write_file, f.path().c_str(), std::strerror(f.error()));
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

    // The mode table as it stands (none yet: made, when its directory is there).
    const tarvel::archive::mode_table_file table_file = tarvel::archive::read_mode_table_file(o.table);

    // Each input in turn, its catalogue text held as a temporary file until every input
    // has been read.
    tarvel::archive::record_import run(tarvel::mode_table(table_file.text), o.table, [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    std::vector<tarvel::atomic_file> pending;
    std::vector<std::pair<std::string, long>> files_written;
    for (const std::string& in : o.inputs) {
        const tarvel::archive::document_rows r = run.add_file(in);
        const std::string target = (fs::path(o.out_dir) / output_name(in)).string();
        pending.push_back(staged_file(target, tarvel::archive::catalogue_text(r.rows)));
        files_written.emplace_back(target, r.written);
    }
    run.finish();
    const tarvel::mode_table& table = run.table();

    // The mode table first, so that every number a catalogue file holds has its row.
    if (!table.added().empty()) {
        tarvel::atomic_file t = staged_file(o.table, table.text());
        commit_file(t);
        if (!table_file.exists) std::printf(msg::table_created, o.table.c_str());
        for (const tarvel::mode_row& row : table.added())
            std::fputs(tarvel::archive::table_row_message(o.table, row).c_str(), stdout);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        commit_file(pending[i]);
        std::printf(msg::inventory_written, files_written[i].first.c_str(), files_written[i].second);
    }
    return 0;
}

}  // namespace importer
