/*
 * Turns a directory into a sorted list of file paths, and walks the rows of such files as one
 * stream. Both listing functions get their names from the same directory scan. One then writes the
 * paths to the list file and loads them back from it, while the other builds them in memory under
 * the same count limit. The lower helpers report a status or false, and the two listing functions
 * and the row reader turn those into failures of the run.
 */
#include "tarvel/search/inventory.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"

namespace tarvel::search {

namespace {

struct dir_closer {
    void operator()(DIR* d) const { closedir(d); }
};
using dir_ptr = std::unique_ptr<DIR, dir_closer>;

// The entry type settles most cases without a system call. Links and entries of unknown type need
// stat, which follows a link, so a link to a directory counts as a directory. A dangling link
// makes stat fail and is therefore listed as a file.
bool is_directory_entry(const std::string& dir, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat st {};
    const std::string path = dir + DELIMETER_CHAR + entry.d_name;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the listing into the already created inventory list file and closes
// it; false on any failure.
bool write_inventory_list(file_ptr out, const std::string& dir, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        const std::string line = dir + DELIMETER_CHAR + name + "\n";
        if (std::fwrite(line.data(), 1, line.size(), out.get()) != line.size()) return false;
    }
    // Buffered data may reach the disk only at the close, so its result decides success too. The
    // release hands the pointer over, so that file_ptr does not close it a second time.
    return std::fclose(out.release()) == 0;
}

}  // namespace

// ---- Pure parts. ----

std::string listing_command(const std::string& dir) {
    return std::string(LS_CMD) + " " + shell_quote(dir) + DELIMETER_CHAR + "* > " + INVENTRY_LIST;
}

// The names are complete and sorted only when the status is ok or empty; after a read error they
// may be a partial, unsorted list.
list_status list_directory(const std::string& dir, std::vector<std::string>& names, int& skipped_line_breaks) {
    names.clear();
    skipped_line_breaks = 0;
    dir_ptr d(opendir(dir.c_str()));
    if (!d) return list_status::cannot_list;
    for (;;) {
        // A null from readdir means either the end or an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const dirent* entry = readdir(d.get());
        if (entry == nullptr) {
            if (errno != 0) return list_status::cannot_list;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        if (is_directory_entry(dir, *entry)) continue;
        // The list file holds one path a line: a name such as "a\nb" would be read back as two
        // paths.
        if (name.find_first_of("\r\n") != std::string_view::npos) {
            ++skipped_line_breaks;
            continue;
        }
        names.emplace_back(name);
    }
    // std::string compares as unsigned bytes: the order of `ls` in the C locale.
    std::sort(names.begin(), names.end());
    return names.empty() ? list_status::empty : list_status::ok;
}

load_status load_inventory_list(std::FILE* fp, std::vector<std::string>& paths, std::size_t max) {
    paths.clear();
    std::string line;
    while (read_line(fp, line)) {
        cut_row_end(line);
        if (line.empty()) continue;
        // Tested before the push, so exactly max paths still load: with max 2, the third non-empty
        // line stops the loop and paths keeps the first two.
        if (paths.size() == max) return load_status::too_many;
        paths.push_back(line);
    }
    return load_status::ok;
}

// ---- The listing. ----

std::vector<std::string> list_inventory(const std::string& dir, run_context& ctx) {
    message_sink& out = ctx.out;
    // As with the command's output redirection, the list file is created
    // (emptied) first, whatever the listing then finds.
    file_ptr list_out(std::fopen(INVENTRY_LIST, "w"));
    // Registered with the run only once the file has been created.
    if (list_out) ctx.files.add_list();
    std::vector<std::string> names;
    int skipped = 0;
    const list_status listed = list_out ? list_directory(dir, names, skipped) : list_status::cannot_list;
    // Said before the status is judged, so a directory holding nothing but such names still gets
    // this message ahead of the failure.
    if (skipped > 0) say(out, msg::name_with_line_break, skipped, dir.c_str());
    if (listed != list_status::ok || !write_inventory_list(std::move(list_out), dir, names)) {
        fail_run(msg::execution_failed, listing_command(dir).c_str());
    }
    names = {};

    const file_ptr list(std::fopen(INVENTRY_LIST, "r"));
    if (!list) fail_run(msg::cannot_open_quoted, INVENTRY_LIST);
    std::vector<std::string> paths;
    if (load_inventory_list(list.get(), paths) == load_status::too_many) fail_run(msg::too_many_files, dir.c_str());
    return paths;
}

std::vector<std::string> list_inventory_in_memory(const std::string& dir, run_context& ctx) {
    std::vector<std::string> names;
    int skipped = 0;
    const list_status listed = list_directory(dir, names, skipped);
    if (skipped > 0) say(ctx.out, msg::name_with_line_break, skipped, dir.c_str());
    if (listed != list_status::ok) fail_run(msg::execution_failed, listing_command(dir).c_str());
    // Same bound as loading the list file: 100000 names pass, 100001 fail.
    if (names.size() > k_max_csv_files) fail_run(msg::too_many_files, dir.c_str());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names) paths.push_back(dir + DELIMETER_CHAR + name);
    return paths;
}

// ---- The row stream. ----

bool inventory_reader::next() {
    switch (rows_.next()) {
    case tarvel::catalogue_reader::step::row: return true;
    case tarvel::catalogue_reader::step::end: return false;
    case tarvel::catalogue_reader::step::cannot_open: fail_run(msg::inventory_open_failed, rows_.file().c_str());
    case tarvel::catalogue_reader::step::no_header: fail_run(msg::inventory_read_failed, rows_.file().c_str());
    }
    // Reached only by a value outside the enumeration, since the two failure cases throw.
    return false;
}

std::optional<std::string_view> inventory_reader::field_if_any(const char* name) {
    return rows_.field(rows_.column(name));
}

std::optional<std::string_view> inventory_reader::field(const char* name) {
    const int index = rows_.column(name);
    if (index < 0) fail_run(msg::column_missing, name, rows_.file().c_str());
    return rows_.field(index);
}

}  // namespace tarvel::search
