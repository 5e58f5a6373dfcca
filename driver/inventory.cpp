#include "inventory.h"
#include "line_io.h"

#include "settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include <dirent.h>
#include <sys/stat.h>

namespace {

namespace msg {
inline constexpr char exec_failed[] = "ERROR : execution '%s' is failed\n";
inline constexpr char list_open_failed[] = "ERROR : cannot open file '%s'\n";
inline constexpr char too_many_files[] = "ERROR : too much csv files in directory %s\n";
inline constexpr char malloc_error[] = "ERROR : malloc error\n";
inline constexpr char file_open_failed[] = "ERROR : cannot open file %s\n";
inline constexpr char file_read_failed[] = "ERROR : cannot read file %s\n";
inline constexpr char column_missing[] = "ERROR : column name '%s' is not found in file %s\n";
inline constexpr char name_with_line_break[] =
    "WARNING : %d entry(s) of directory %s not listed: name holds a line break\n";
}  // namespace msg

using lineio::file_ptr;

struct dir_closer {
    void operator()(DIR* d) const { closedir(d); }
};
using dir_ptr = std::unique_ptr<DIR, dir_closer>;

// The inventory file set of this process.
struct file_set {
    std::vector<std::string> csv_files;           // inventory file paths, list order
    int csv_files_num = 0;                        // paths stored
    int mf_index = 0;                             // next file to open
    file_ptr mf_fp;                               // the open inventory file
    std::string mf_header;                        // header row of the current file
    std::vector<std::string_view> mf_header_p;    // its fields, pointing into mf_header
    int mf_header_num = 0;
    std::string mf_header_file;                   // the file that mf_header came from
    int mf_line_no = 0;                           // line of the row handed out last
};
file_set set;

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_directory_entry(const std::string& dir, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat st {};
    const std::string path = dir + DELIMETER_CHAR + entry.d_name;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the listing into the already created inventory list file and closes
// it; false on any failure.
bool write_inventory_list(file_ptr out, const std::string& dir,
                          const std::vector<std::string>& names) {
    for (const auto& name : names) {
        const std::string line = dir + DELIMETER_CHAR + name + "\n";
        if (std::fwrite(line.data(), 1, line.size(), out.get()) != line.size()) return false;
    }
    return std::fclose(out.release()) == 0;
}

}  // namespace

// ---- Pure parts. ----

bool read_line(std::FILE* fp, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(fp)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return !line.empty();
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
        if (comma == std::string_view::npos || fields.size() + 1 == k_max_fields) {
            fields.push_back(row.substr(start));
            return;
        }
        fields.push_back(row.substr(start, comma - start));
        start = comma + 1;
    }
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

int find_column(const std::vector<std::string_view>& header, std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (equals_ignore_case(header[i], name)) return static_cast<int>(i);
    }
    return -1;
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += "'";
    return quoted;
}

std::string listing_command(const std::string& dir) {
    return std::string(LS_CMD) + " " + shell_quote(dir) + DELIMETER_CHAR + "* > " + INVENTRY_LIST;
}

list_status list_directory(const std::string& dir, std::vector<std::string>& names,
                           int& skipped_line_breaks) {
    names.clear();
    skipped_line_breaks = 0;
    dir_ptr d(opendir(dir.c_str()));
    if (!d) return list_status::cannot_list;
    for (;;) {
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
        if (paths.size() == max) return load_status::too_many;
        paths.push_back(line);
    }
    return load_status::ok;
}

// ---- The file set. ----

int mfinit() {
    const std::string& dir = settings.inventry_dir;
    const std::string command = listing_command(dir);

    // As with the command's output redirection, the list file is created
    // (emptied) first, whatever the listing then finds.
    file_ptr out(std::fopen(INVENTRY_LIST, "w"));
    std::vector<std::string> names;
    int skipped = 0;
    const list_status listed = out ? list_directory(dir, names, skipped) : list_status::cannot_list;
    if (skipped > 0) std::printf(msg::name_with_line_break, skipped, dir.c_str());
    if (listed != list_status::ok || !write_inventory_list(std::move(out), dir, names)) {
        std::printf(msg::exec_failed, command.c_str());
        driver_exit(1);
    }
    names = {};

    file_ptr list(std::fopen(INVENTRY_LIST, "r"));
    if (!list) {
        std::printf(msg::list_open_failed, INVENTRY_LIST);
        driver_exit(1);
    }
    set.csv_files_num = 0;
    set.mf_index = 0;
    try {
        const load_status loaded = load_inventory_list(list.get(), set.csv_files);
        set.csv_files_num = static_cast<int>(set.csv_files.size());
        if (loaded == load_status::too_many) {
            std::printf(msg::too_many_files, dir.c_str());
            list.reset();
            mfterm();
            return -1;
        }
    } catch (const std::bad_alloc&) {
        set.csv_files_num = static_cast<int>(set.csv_files.size());
        std::printf(msg::malloc_error);
        list.reset();
        mfterm();
        return -1;
    }
    return 0;
}

int mfterm() {
    for (auto& path : set.csv_files) std::string().swap(path);
    return 0;
}

int mfopen() {
    if (set.mf_index >= set.csv_files_num) return -1;
    set.mf_fp.reset();
    const std::string path = set.csv_files[static_cast<std::size_t>(set.mf_index)];
    file_ptr fp(std::fopen(path.c_str(), "r"));
    if (!fp) {
        std::printf(msg::file_open_failed, path.c_str());
        mfterm();
        driver_exit(1);
    }
    std::string header;
    if (!read_line(fp.get(), header)) {
        std::printf(msg::file_read_failed, path.c_str());
        fp.reset();
        mfterm();
        driver_exit(1);
    }
    cut_row_end(header);
    set.mf_header = std::move(header);
    split_row(set.mf_header, set.mf_header_p);
    set.mf_header_num = static_cast<int>(set.mf_header_p.size());
    set.mf_header_file = path;
    set.mf_line_no = 1;
    set.mf_fp = std::move(fp);
    ++set.mf_index;
    return 0;
}

int mfclose() {
    set.mf_fp.reset();
    set.mf_index = 0;
    return 0;
}

int mfgets(std::string& line, std::vector<std::string_view>& fields, int& count) {
    fields.clear();
    count = 0;
    if (!set.mf_fp) return 0;
    while (!read_line(set.mf_fp.get(), line)) {
        // This file is read: pass on to the next one (its header row is
        // taken in), and over any file that holds a header row only.
        set.mf_fp.reset();
        if (mfopen() != 0) return 0;
    }
    ++set.mf_line_no;
    cut_row_end(line);
    split_row(line, fields);
    count = static_cast<int>(fields.size());
    return count;
}

int get_col_index(const char* name) {
    const int index = find_column(set.mf_header_p, name);
    if (index >= 0) return index;
    std::printf(msg::column_missing, name, set.mf_header_file.c_str());
    mfclose();
    mfterm();
    driver_exit(1);
}

const std::vector<std::string>& csv_files() { return set.csv_files; }
int csv_files_num() { return set.csv_files_num; }
int mf_index() { return set.mf_index; }
const std::string& mf_current_file() { return set.mf_header_file; }
int mf_line_no() { return set.mf_line_no; }
