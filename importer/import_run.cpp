#include "importer/import_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "importer/catalogue_row.h"
#include "importer/granule.h"
#include "importer/import_error.h"
#include "importer/messages.h"
#include "tarvel/text/atomic_file.h"

#ifndef TARVEL_VERSION
#define TARVEL_VERSION "unknown"
#endif

namespace importer {

namespace fs = std::filesystem;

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

// Reads the file at `path` into `buffer` followed by the parser's padding, keeping the
// buffer's memory for the next file; returns the file's length.
std::size_t read_padded(const std::string& path, std::string& buffer) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) fail(1, msg::cannot_read, path.c_str(), std::strerror(EISDIR));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) fail(1, msg::cannot_read, path.c_str(), std::strerror(errno));
    std::size_t length = 0;
    int err = 0;
    if (std::fseek(f, 0, SEEK_END) != 0) err = errno;
    const long size = err ? -1 : std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        err = err ? err : (errno ? errno : EISDIR);
    } else {
        length = static_cast<std::size_t>(size);
        buffer.resize(length + simdjson::SIMDJSON_PADDING);
        if (std::fread(buffer.data(), 1, length, f) != length) err = errno ? errno : EIO;
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(), '\0');
    }
    std::fclose(f);
    if (err) fail(1, msg::cannot_read, path.c_str(), std::strerror(err));
    return length;
}

std::string read_whole(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    if (!in) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

document_result import_document(simdjson::dom::element root, const std::string& file, tarvel::mode_table& table,
                                const std::string& table_path, std::FILE* out) {
    const auto records = granule_records(root);
    if (!records) fail(1, msg::not_umm_g, file.c_str());
    document_result r;
    r.csv = catalogue_header();
    std::size_t item_no = 0;
    for (simdjson::dom::element record : *records) {
        ++item_no;
        ++r.read;
        const granule_outcome g = read_granule(record, item_no);
        if (!g.values) {
            std::fprintf(out, msg::skipped, g.name.c_str(), file.c_str(), g.reason.c_str());
            ++r.skipped;
            continue;
        }
        // ALOS-2: each beam (off-nadir angle) its own row.
        const scene_values& v = *g.values;
        const auto number = table.number_for(v.mode, v.polarisation, v.off_nadir_deg, v.from == mission::alos2);
        if (!number) {
            std::fprintf(out, msg::no_beam_number, g.name.c_str(), file.c_str(), table_path.c_str());
            ++r.skipped;
            continue;
        }
        const std::string row = catalogue_row(*g.values, *number);
        if (row.size() > k_max_row_length) {
            std::fprintf(out, msg::skipped, g.name.c_str(), file.c_str(), msg::why::row_too_long);
            ++r.skipped;
            continue;
        }
        r.csv += row;
        ++r.written;
    }
    return r;
}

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
    bool table_exists = false;
    const std::string table_text = read_whole(o.table, table_exists);
    if (!table_exists) {
        const fs::path dir = fs::path(o.table).parent_path();
        if (fs::exists(o.table) || !fs::is_directory(dir.empty() ? fs::path(".") : dir))
            fail(1, msg::table_unreadable, o.table.c_str(), std::strerror(errno ? errno : ENOENT));
    }
    tarvel::mode_table table(table_text);

    // Each input in turn, its catalogue text held as a temporary file until every input
    // has been read.
    simdjson::dom::parser parser;
    std::string buffer;  // one input at a time, with the parser's padding; reused
    std::vector<tarvel::atomic_file> pending;
    long read = 0, written = 0, skipped = 0;
    std::vector<std::pair<std::string, long>> files_written;
    for (const std::string& in : o.inputs) {
        const std::size_t length = read_padded(in, buffer);
        simdjson::dom::element root;
        if (const auto err = parser.parse(buffer.data(), length, false).get(root); err != simdjson::SUCCESS)
            fail(1, msg::not_json, in.c_str(), simdjson::error_message(err));
        document_result r = import_document(root, in, table, o.table, stdout);
        read += r.read;
        written += r.written;
        skipped += r.skipped;
        const std::string target = (fs::path(o.out_dir) / output_name(in)).string();
        pending.push_back(staged_file(target, r.csv));
        r.csv = std::string();
        files_written.emplace_back(target, r.written);
    }

    std::printf(msg::counts, read, written, skipped);
    if (written == 0) fail(1, msg::nothing_written);

    // The mode table first, so that every number a catalogue file holds has its row.
    if (!table.added().empty()) {
        tarvel::atomic_file t = staged_file(o.table, table.text());
        commit_file(t);
        if (!table_exists) std::printf(msg::table_created, o.table.c_str());
        for (const tarvel::mode_row& row : table.added())
            std::printf(msg::table_row_added, o.table.c_str(), row.number, row.mode.c_str(),
                        row.polarisation.c_str(), row.off_nadir_deg);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        commit_file(pending[i]);
        std::printf(msg::inventory_written, files_written[i].first.c_str(), files_written[i].second);
    }
    return 0;
}

}  // namespace importer
