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

namespace {

constexpr mode_t k_log_mode = 0666;  // narrowed by the umask

// Creates `path` for writing (emptied if it exists). Throws when it cannot.
file_ptr create_scene_file(const std::string& path) {
    file_ptr fp(std::fopen(path.c_str(), "w"));
    if (!fp) fail(msg::scene_file_create_failed, errno, path.c_str());
    return fp;
}

// Writes `text` and closes the file. Throws when the text does not get onto
// the disk whole.
void write_scene_file(file_ptr fp, const std::string& path, const std::string& text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), fp.get()) == text.size();
    const bool closed = std::fclose(fp.release()) == 0;
    if (!written || !closed) fail(msg::scene_file_write_failed, errno, path.c_str());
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
    return ::list_inventory(dir, ctx);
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

bool work_store::has(const std::string& summary_path) {
    return file_ptr(std::fopen(summary_path.c_str(), "r")) != nullptr;
}

void work_store::keep(const target_files& files, run_context& ctx) {
    file_ptr summary = create_scene_file(files.summary_path);
    file_ptr state = create_scene_file(files.state_path);
    ctx.files.add_scene();
    write_scene_file(std::move(summary), files.summary_path, scene_summary_text(files.date, files.time, files.row));
    write_scene_file(std::move(state), files.state_path, scene_state_text(files.row));
}

std::optional<scene_summary> work_store::read_summary(const std::string& path) {
    const file_ptr f(std::fopen(path.c_str(), "r"));
    if (!f) return std::nullopt;
    return read_scene_summary(f.get());
}

void work_store::remove_scenes(const target_table& table) {
    for (const target& t : table.targets) {
        std::remove(scene_file_path(t.id, SUMMARY_SUFFIX).c_str());
        std::remove(scene_file_path(t.id, STATE_SUFFIX).c_str());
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

bool work_store::settle_log(const std::string& path, const std::string& name, const engine_reply& reply,
                            run_context& ctx) {
    if (reply.log_written) {
        std::remove(path.c_str());
        ctx.files.drop_log(path);
    } else if (taken_logs_.count(name) != 0) {
        // A pair log name already taken in the work directory (a file left
        // over, a link) gets the engine's output as it would from an engine
        // run for the pair alone, and is then removed.
        if (!write_log(path, reply.text)) return false;
        std::remove(path.c_str());
    }
    return true;
}
