/*
 * Lists a directory's files and turns their contents into one stream of rows. list_directory
 * gathers the sorted names; list_inventory passes them through the list file and reads the paths
 * back, while list_inventory_in_memory builds the paths directly. inventory_reader then walks such
 * paths: next() opens files as needed through open_next_file, which keeps the header, and field()
 * joins a header column to the current row. The fields are views into header_ and line_, so a
 * change to either string calls for a new split.
 */
#include "driver/inventory/inventory.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

#include "driver/support/messages.h"
#include "driver/support/paths.h"

namespace {

struct dir_closer {
    void operator()(DIR* d) const { closedir(d); }
};
using dir_ptr = std::unique_ptr<DIR, dir_closer>;

// Links and unknown types need stat, which follows a link, so a link to a directory counts as a
// directory. When stat fails, as for a dangling link, the answer is false and the name stays in
// the listing.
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
    // release() gives up ownership before fclose, or the stream would be closed twice. The result
    // counts because buffered text may reach the disk only here.
    return std::fclose(out.release()) == 0;
}

}  // namespace

// ---- Pure parts. ----

void drop_byte_order_mark(std::string& text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

void cut_row_end(std::string& row) {
    if (const auto lf = row.find('\n'); lf != std::string::npos) row.resize(lf);
    if (const auto cr = row.find('\r'); cr != std::string::npos) row.resize(cr);
}

void split_row(std::string_view row, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        const auto comma = row.find(',', start);
        // The size test ends the split with 255 fields stored, so the 256th takes the remainder. A
        // trailing comma yields a last empty field: "a,,b," gives "a", "", "b" and "".
        if (comma == std::string_view::npos || fields.size() + 1 == k_max_fields) {
            fields.push_back(row.substr(start));
            return;
        }
        fields.push_back(row.substr(start, comma - start));
        start = comma + 1;
    }
}

int find_column(const std::vector<std::string_view>& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (equals_ignore_case(header[i], name)) return static_cast<int>(i);
    }
    return -1;
}

std::string listing_command(const std::string& dir) {
    return std::string(LS_CMD) + " " + shell_quote(dir) + DELIMETER_CHAR + "* > " + INVENTRY_LIST;
}

list_status list_directory(const std::string& dir, std::vector<std::string>& names, int& skipped_line_breaks) {
    names.clear();
    skipped_line_breaks = 0;
    dir_ptr d(opendir(dir.c_str()));
    if (!d) return list_status::cannot_list;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared on each pass because the stat of an earlier entry may have left it set.
        errno = 0;
        const dirent* entry = readdir(d.get());
        if (entry == nullptr) {
            if (errno != 0) return list_status::cannot_list;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        if (is_directory_entry(dir, *entry)) continue;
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
        // Tested before the push, so exactly max paths pass. With max 2, the lines a, blank, b, c
        // stop at c, with a and b left in paths.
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
    if (list_out) ctx.files.add_list();
    std::vector<std::string> names;
    int skipped = 0;
    const list_status listed = list_out ? list_directory(dir, names, skipped) : list_status::cannot_list;
    if (skipped > 0) say(out, msg::name_with_line_break, skipped, dir.c_str());
    // Names are written only after a good listing. write_inventory_list also closes the file, so
    // its text is flushed before the file is opened again below.
    if (listed != list_status::ok || !write_inventory_list(std::move(list_out), dir, names)) {
        fail(msg::execution_failed, listing_command(dir).c_str());
    }
    names = {};

    const file_ptr list(std::fopen(INVENTRY_LIST, "r"));
    if (!list) fail(msg::cannot_open_quoted, INVENTRY_LIST);
    std::vector<std::string> paths;
    if (load_inventory_list(list.get(), paths) == load_status::too_many) fail(msg::too_many_files, dir.c_str());
    return paths;
}

std::vector<std::string> list_inventory_in_memory(const std::string& dir, run_context& ctx) {
    std::vector<std::string> names;
    int skipped = 0;
    const list_status listed = list_directory(dir, names, skipped);
    if (skipped > 0) say(ctx.out, msg::name_with_line_break, skipped, dir.c_str());
    if (listed != list_status::ok) fail(msg::execution_failed, listing_command(dir).c_str());
    if (names.size() > k_max_csv_files) fail(msg::too_many_files, dir.c_str());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names) paths.push_back(dir + DELIMETER_CHAR + name);
    return paths;
}

// ---- The row stream. ----

bool inventory_reader::open_next_file() {
    if (next_file_ >= files_.size()) return false;
    const std::string& path = files_[next_file_];
    file_ptr fp(std::fopen(path.c_str(), "r"));
    if (!fp) fail(msg::inventory_open_failed, path.c_str());
    std::string header;
    if (!read_line(fp.get(), header)) fail(msg::inventory_read_failed, path.c_str());
    // The mark must go before the split, or its bytes would stay in the first column's name and
    // find_column would miss it.
    drop_byte_order_mark(header);
    cut_row_end(header);
    header_ = std::move(header);
    // Split only after the move, so that the views point into the member and not into the local
    // string.
    split_row(header_, header_fields_);
    header_file_ = path;
    // The cached indexes belong to the previous header; the next file may order its columns
    // differently.
    columns_.clear();
    line_no_ = 1;
    fp_ = std::move(fp);
    ++next_file_;
    return true;
}

bool inventory_reader::next() {
    fields_.clear();
    if (!fp_ && !open_next_file()) return false;
    while (!read_line(fp_.get(), line_)) {
        // This file is read: pass on to the next one (its header row is
        // taken in), and over any file that holds a header row only.
        fp_.reset();
        if (!open_next_file()) return false;
    }
    ++line_no_;
    cut_row_end(line_);
    split_row(line_, fields_);
    return true;
}

std::optional<std::string_view> inventory_reader::field(const char* name) {
    int index = -1;
    // The cache compares addresses, not text, which suits constants such as PATHNO. A buffer
    // refilled with another name would get the old index.
    const auto known = std::find_if(columns_.begin(), columns_.end(),
                                    [name](const auto& c) { return c.first == name; });
    if (known != columns_.end()) {
        index = known->second;
    } else {
        index = find_column(header_fields_, name);
        if (index < 0) fail(msg::column_missing, name, header_file_.c_str());
        columns_.emplace_back(name, index);
    }
    // Index 7 in a row of 5 fields gives nullopt; a field that is present but empty gives an empty
    // view.
    if (static_cast<std::size_t>(index) >= fields_.size()) return std::nullopt;
    return fields_[static_cast<std::size_t>(index)];
}
