#include "driver/run/work_store.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "tarvel/search/inventory.h"
#include "tarvel/search/scene_files.h"
#include "driver/messages.h"
#include "tarvel/run/messages.h"
#include "tarvel/run/paths.h"
#include "tarvel/run/text.h"

namespace tarvel::driver {

using namespace tarvel::search;

namespace {

constexpr mode_t k_log_mode = 0666;  // narrowed by the umask

// The name of a file of the work directory from its path there.
std::string_view name_in_work_dir(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// Writes `text` whole into the descriptor; false when it does not get there.
bool write_whole(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            return false;
    }
    return true;
}

// Writes `text` into the pair log file as the engine's standard output would
// be (created or emptied, through a link); false when it does not get there whole.
bool write_log(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, k_log_mode);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else ok = n < 0 && errno == EINTR;
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace

std::vector<std::string> work_store::list_inventory(const std::string& dir, run_context& ctx) {
    return search::list_inventory(dir, ctx);
}

std::unordered_set<std::string> work_store::left_over_scenes() {
    std::unordered_set<std::string> ids;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(work_dir, ec)) {
        const std::string name = e.path().filename().string();
        const std::size_t suffix = std::char_traits<char>::length(SUMMARY_SUFFIX);
        if (name.size() > suffix && name.ends_with(SUMMARY_SUFFIX)) ids.insert(name.substr(0, name.size() - suffix));
    }
    return ids;
}

bool work_store::open_directory() {
    if (!dir_) dir_ = tarvel::unique_fd(::open(work_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return static_cast<bool>(dir_);
}

void work_store::keep(const target_files& files, run_context& ctx) {
    // A work directory that cannot be opened is said as the file that cannot be made in it.
    if (!open_directory()) fail_run(msg::scene_file_create_failed, errno, files.summary_path.c_str());
    const int dir = dir_.get();
    // Both files are made before either is written: a run stopped between them
    // finds both to remove.
    const auto create = [dir](const std::string& path) {
        tarvel::unique_fd fd(::openat(dir, std::string(name_in_work_dir(path)).c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, k_log_mode));
        if (!fd) fail_run(msg::scene_file_create_failed, errno, path.c_str());
        return fd;
    };
    tarvel::unique_fd summary = create(files.summary_path);
    tarvel::unique_fd state = create(files.state_path);
    ctx.files.add_scene();
    const auto write = [](tarvel::unique_fd& fd, const std::string& path, const std::string& text) {
        errno = 0;
        const bool written = write_whole(fd.get(), text);
        const bool closed = fd.close();
        if (!written || !closed) fail_run(msg::scene_file_write_failed, errno, path.c_str());
    };
    write(summary, files.summary_path, scene_summary_text(files.date, files.time, files.row));
    write(state, files.state_path, scene_state_text(files.row));
}

std::optional<scene_summary> work_store::read_summary(const std::string& path) {
    const file_ptr f(std::fopen(path.c_str(), "r"));
    if (!f) return std::nullopt;
    return read_scene_summary(f.get());
}

void work_store::remove_scenes(const target_table& table) {
    if (!open_directory()) return;  // no work directory: no file to remove
    std::string name;
    for (const target& t : table.targets) {
        for (const char* suffix : {SUMMARY_SUFFIX, STATE_SUFFIX}) {
            name.assign(t.id).append(suffix);
            ::unlinkat(dir_.get(), name.c_str(), 0);
        }
    }
}

void work_store::finish(const target_table& table) {
    remove_scenes(table);
    std::remove(INVENTRY_LIST);
}

void work_store::start_pairs() {
    taken_logs_.clear();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(work_dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, LOG_SUFFIX) == 0) taken_logs_.insert(std::move(name));
    }
}

void work_store::keep_log(const std::string& path, const std::string& text) { write_log(path, text); }

bool work_store::settle_log(std::string_view master_id, std::string_view slave_id, const engine_reply& reply,
                            const std::function<std::string()>& output, run_context& ctx) {
    if (reply.log_written) {
        const std::string path = pair_log_path(master_id, slave_id);
        std::remove(path.c_str());
        ctx.files.drop_log(path);
    } else if (!taken_logs_.empty() && taken_logs_.count(pair_log_name(master_id, slave_id)) != 0) {
        // A pair log name already taken in the work directory (a file left
        // over, a link) gets the engine's output as it would from an engine
        // run for the pair alone, and is then removed.
        const std::string path = pair_log_path(master_id, slave_id);
        if (!write_log(path, output())) return false;
        std::remove(path.c_str());
    }
    return true;
}

}  // namespace tarvel::driver
