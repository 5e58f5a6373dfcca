#include "importer/import_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvel/archive/archive_search.h"
#include "tarvel/archive/import_error.h"
#include "tarvel/archive/messages.h"
#include "tarvel/archive/record_import.h"
#include "tarvel/archive/table_lock.h"
#include "tarvel/text/atomic_file.h"
#include "tarvel/text/field_number.h"
#include "tarvel/text/format.h"
#include "tarvel/text/output_set.h"

#ifndef TARVEL_VERSION
#define TARVEL_VERSION "unknown"
#endif

namespace importer {

namespace fs = std::filesystem;
namespace msg = tarvel::archive::msg;
namespace archive = tarvel::archive;
using tarvel::archive::fail_import;

namespace {

struct options {
    std::string out_dir = "./inventry";
    std::string table = "./lib/ondrel_table.dat";
    std::vector<std::string> inputs;
    bool help = false;
    bool version = false;
    // --search and its conditions.
    bool search = false;
    std::string mission;
    archive::search_conditions conditions;
    std::string name;
    std::string search_url;
    long timeout_s = archive::k_default_search_timeout_s;
    std::string first_condition;  // the first condition option given, for the refusal without --search
};

// A whole decimal number within [low, high], or the refusal naming `option`.
long whole_value(const std::string& option, const std::string& text, long low, long high, const char* what) {
    long v = 0;
    if (!tarvel::read_field_integer(text, v) || v < low || v > high)
        fail_import(1, msg::bad_condition, option.c_str(), text.c_str(), what);
    return v;
}

// `count` numbers separated by commas, or the refusal naming `option`.
std::vector<double> numbers_value(const std::string& option, const std::string& text, std::size_t count, const char* what) {
    std::vector<double> v;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string_view part = std::string_view(text).substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        double x = 0;
        if (!tarvel::read_option_number(part, x)) fail_import(1, msg::bad_condition, option.c_str(), text.c_str(), what);
        v.push_back(x);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (v.size() != count) fail_import(1, msg::bad_condition, option.c_str(), text.c_str(), what);
    return v;
}

// The longest catalogue name of a search (with ".pages" and a page's name it stays within
// the file systems' 255 bytes a name).
constexpr std::size_t k_max_name_length = 200;

// The options that take a value.
constexpr std::string_view k_value_options[] = {
    "--out", "--table", "--search", "--path", "--frame", "--direction", "--beam-mode", "--polarisation",
    "--polarization", "--start", "--end", "--point", "--bbox", "--collection", "--name", "--search-url", "--timeout"};

bool takes_value(std::string_view name) {
    return std::find(std::begin(k_value_options), std::end(k_value_options), name) != std::end(k_value_options);
}

// Takes the value of an option that has one; false when `name` is not such an option.
bool take_value(options& o, const std::string& name, const std::string& value) {
    archive::search_conditions& c = o.conditions;
    const bool condition = name != "--out" && name != "--table" && name != "--search";
    if (name == "--out") {
        o.out_dir = value;
    } else if (name == "--table") {
        o.table = value;
    } else if (name == "--search") {
        o.search = true;
        o.mission = value;
    } else if (name == "--path") {
        c.path = whole_value(name, value, 0, archive::k_max_search_path, msg::path_number);
    } else if (name == "--frame") {
        c.frame = whole_value(name, value, 0, archive::k_max_search_frame, msg::frame_number);
    } else if (name == "--direction") {
        c.direction = value;
    } else if (name == "--beam-mode") {
        c.beam_mode = value;
    } else if (name == "--polarisation" || name == "--polarization") {
        c.polarisation = value;
    } else if (name == "--start") {
        c.start = value;
    } else if (name == "--end") {
        c.end = value;
    } else if (name == "--point") {
        const std::vector<double> p = numbers_value(name, value, 2, "LON,LAT");
        c.point_lon = p[0];
        c.point_lat = p[1];
    } else if (name == "--bbox") {
        c.box = numbers_value(name, value, 4, "four numbers W,S,E,N");
    } else if (name == "--collection") {
        c.collections.push_back(value);
    } else if (name == "--name") {
        o.name = value;
    } else if (name == "--search-url") {
        o.search_url = value;
    } else if (name == "--timeout") {
        o.timeout_s = whole_value(name, value, 1, archive::k_max_search_timeout_s, msg::timeout_seconds);
    } else {
        return false;
    }
    if (condition && o.first_condition.empty()) o.first_condition = name;
    return true;
}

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
        } else if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            if (!take_value(o, std::string(a.substr(0, eq)), std::string(a.substr(eq + 1))))
                fail_import(1, msg::unknown_option, argv[i]);
        } else if (takes_value(a)) {
            if (i + 1 >= argc) fail_import(1, msg::option_needs_value, argv[i]);
            take_value(o, std::string(a), argv[i + 1]);
            ++i;
        } else {
            fail_import(1, msg::unknown_option, argv[i]);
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

// A catalogue file of the run: its path, text and rows.
struct catalogue_file {
    std::string path;
    std::string text;
    long rows = 0;
};

// The pages a search kept: the directory and each page's file with its text.
struct kept_pages {
    std::string dir;
    std::vector<std::pair<std::string, std::string>> files;  // path, text
};

// The output directory, made when missing.
void make_out_dir(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        fail_import(1, msg::cannot_write_dir, dir.c_str(), ec ? ec.message().c_str() : std::strerror(ENOTDIR));
}

// An import run under the mode table's lock: the output directory made, the table read
// as it stands under its lock, which is held until the grown table has replaced it
// (another import at the same time reads this one's rows), and the run over the table,
// its lines on standard output.
struct locked_import {
    explicit locked_import(const options& o)
        : table_file(read_locked(lock, o)), run(tarvel::mode_table(table_file.text), o.table, [](std::string_view line) {
              std::fwrite(line.data(), 1, line.size(), stdout);
          }) {}

    tarvel::archive::table_lock lock;  // first: taken while the table is read
    tarvel::archive::mode_table_file table_file;
    tarvel::archive::record_import run;

private:
    static tarvel::archive::mode_table_file read_locked(tarvel::archive::table_lock& lock, const options& o) {
        make_out_dir(o.out_dir);
        lock_table(lock, o.table);
        return tarvel::archive::read_mode_table_file(o.table);
    }
};

// Every output as one set: written to temporary files, each target checked, then
// renamed, the mode table first so that every number a catalogue file holds has its
// row; a failure before the renames leaves every file as it was. Then the lock goes
// and the lines of what was written are printed.
void write_outputs(const options& o, locked_import& locked, const std::vector<catalogue_file>& catalogues,
                   const kept_pages& pages) {
    const tarvel::mode_table& table = locked.run.table();
    tarvel::output_set outputs({}, tarvel::atomic_file::durability::synced);
    const bool table_grows = !table.added().empty();
    bool staged = !table_grows || outputs.write(o.table, table.text());
    for (const catalogue_file& c : catalogues) staged = staged && outputs.write(c.path, c.text);
    for (const auto& [path, text] : pages.files) staged = staged && outputs.write(path, text);
    if (!staged || !outputs.commit())
        fail_import(1, msg::cannot_write_file, outputs.failed_path().c_str(), std::strerror(outputs.failed_error()));
    locked.lock.release();

    if (table_grows) {
        if (!locked.table_file.exists) std::printf(msg::table_created, o.table.c_str());
        for (const tarvel::mode_row& row : table.added())
            std::fputs(tarvel::archive::table_row_message(o.table, row).c_str(), stdout);
    }
    for (const catalogue_file& c : catalogues) std::printf(msg::inventory_written, c.path.c_str(), c.rows);
}

// The name of a search's page file: page_0001.json, ...
std::string page_file_name(std::size_t number) { return tarvel::format_text("page_%04zu.json", number); }

// Page files an earlier search left beyond this one's `count`: removed, so that the
// directory holds this search's pages only.
void remove_stale_pages(const std::string& dir, std::size_t count) {
    for (std::size_t n = count + 1; n <= archive::k_max_search_pages; ++n) {
        std::error_code ec;
        if (!fs::remove(fs::path(dir) / page_file_name(n), ec)) break;
    }
}

// Tarvel_import --search: the pages of the search fetched whole, then imported as the
// same pages given as files would be, into one catalogue file.
int search_main(const options& o) {
    if (!o.inputs.empty()) fail_import(1, msg::search_with_files, o.inputs.front().c_str());
    archive::search_conditions conditions = o.conditions;
    const std::optional<tarvel::archive::mission> mission = archive::mission_named(o.mission);
    if (!mission) fail_import(1, msg::unknown_mission, o.mission.c_str());
    conditions.from = *mission;
    const std::string url = archive::search_url(archive::search_base_url(o.search_url), conditions);
    const std::string name = o.name.empty() ? archive::search_name(conditions) : o.name;
    if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos || name.size() > k_max_name_length)
        fail_import(1, msg::bad_condition, "--name", name.c_str(), "a file name");
    if (!archive::search_available()) fail_import(1, msg::search_unavailable);

    std::printf(msg::search_query, url.c_str());
    std::fflush(stdout);
    archive::search_settings settings;
    settings.timeout_s = o.timeout_s;
    settings.messages = [](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    // Progress on a terminal only, on the error stream, one line rewritten.
    const bool on_terminal = isatty(STDERR_FILENO) == 1;
    if (on_terminal)
        settings.progress = [](const archive::search_progress& p) {
            if (p.hits >= 0) std::fprintf(stderr, msg::search_progress, p.pages, p.records, p.hits);
            else std::fprintf(stderr, msg::search_progress_unknown, p.pages, p.records);
            std::fflush(stderr);
        };
    archive::search_answer answer;
    try {
        answer = archive::fetch_search_pages(url, settings);
    } catch (...) {
        if (on_terminal) std::fputc('\n', stderr);
        throw;
    }
    if (on_terminal) std::fputc('\n', stderr);
    std::printf(msg::search_done, answer.pages.size(), answer.records);

    kept_pages pages;
    pages.dir = (fs::path(o.out_dir) / (name + ".pages")).string();
    for (std::size_t i = 0; i < answer.pages.size(); ++i)
        pages.files.emplace_back((fs::path(pages.dir) / page_file_name(i + 1)).string(), std::move(answer.pages[i]));

    locked_import locked(o);
    std::vector<tarvel::import_row> rows;
    for (const auto& [path, text] : pages.files) {
        tarvel::archive::document_rows r = locked.run.add_text(text, path);
        for (tarvel::import_row& row : r.rows) rows.push_back(std::move(row));
    }
    locked.run.finish();
    const std::vector<catalogue_file> catalogues{{(fs::path(o.out_dir) / (name + ".csv")).string(),
                                                  tarvel::archive::catalogue_text(rows), static_cast<long>(rows.size())}};
    make_out_dir(pages.dir);
    pages.files.emplace_back((fs::path(pages.dir) / "query.txt").string(), url + "\n");
    write_outputs(o, locked, catalogues, pages);
    remove_stale_pages(pages.dir, answer.pages.size());
    std::printf(msg::search_pages_written, pages.dir.c_str());
    return 0;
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
    if (o.search) return search_main(o);
    if (!o.first_condition.empty()) fail_import(1, msg::condition_without_search, o.first_condition.c_str());
    if (o.inputs.empty()) fail_import(1, msg::no_input);

    // Every input's catalogue file name, refused up front when two inputs share one.
    std::map<std::string, std::string> writer_of;
    for (const std::string& in : o.inputs) {
        const std::string name = output_name(in);
        const auto [it, fresh] = writer_of.emplace(name, in);
        if (!fresh) fail_import(1, msg::same_output, it->second.c_str(), in.c_str(), name.c_str());
    }

    // Each input in turn; its catalogue text is held until every input has been read.
    locked_import locked(o);
    std::vector<catalogue_file> catalogues;
    for (const std::string& in : o.inputs) {
        const tarvel::archive::document_rows r = locked.run.add_file(in);
        catalogues.push_back({(fs::path(o.out_dir) / output_name(in)).string(),
                              tarvel::archive::catalogue_text(r.rows), r.written});
    }
    locked.run.finish();
    write_outputs(o, locked, catalogues, {});
    return 0;
}

}  // namespace importer
