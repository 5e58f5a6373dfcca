// What every stage of a run is given: where its messages go, the files the run
// has made in the work directory, the lock on that directory, and the signal
// that asks the run to stop.
#pragma once

#include <csignal>
#include <string>
#include <unordered_set>

#include "tarvel/run/report.h"
#include "tarvel/text/directory_lock.h"

namespace tarvel {

// A run stopped by a signal (SIGINT, SIGTERM, SIGHUP) before its end.
class run_interrupted : public std::exception {
public:
    explicit run_interrupted(int signal) : signal_(signal) {}
    int signal() const { return signal_; }
    long long rows = 0;  // whole rows in the result table when it stopped
    const char* what() const noexcept override { return "run interrupted"; }

private:
    int signal_;
};

// What this run has made in the work directory. The scene files are those of
// the targets (removed by whoever holds the target table); the inventory list
// file and the pair log files that exist are kept here.
class run_files {
public:
    void add_scene() { ++scenes_; }
    bool any_scene() const { return scenes_ != 0; }
    void add_list() { list_ = true; }
    void add_log(const std::string& path) { logs_.insert(path); }
    void drop_log(const std::string& path) { logs_.erase(path); }

    // Removes the inventory list file and the pair log files.
    void remove_all();

private:
    long long scenes_ = 0;
    bool list_ = false;
    std::unordered_set<std::string> logs_;
};

// The lock of one run on the work directory: an exclusive lock on the
// directory itself, which the operating system releases when the process
// ends, however it ends, and which leaves nothing in the directory.
class work_dir_lock {
public:
    // Takes the lock on `dir`. Throws driver_error (status 1) naming the
    // holder's process id when another run holds it. A directory that cannot
    // be opened is not locked: the run then fails at its first file there.
    void acquire(const std::string& dir);
    void release() { lock_.release(); }

private:
    tarvel::directory_lock lock_;
};

class run_context {
public:
    explicit run_context(message_sink& sink, const volatile std::sig_atomic_t* stop_signal = nullptr)
        : out(sink), stop_(stop_signal) {}
    run_context(const run_context&) = delete;
    run_context& operator=(const run_context&) = delete;

    message_sink& out;
    run_files files;
    work_dir_lock lock;

    // The signal that asks the run to stop, or 0.
    int stop_requested() const { return stop_ != nullptr ? static_cast<int>(*stop_) : 0; }
    const volatile std::sig_atomic_t* stop_flag() const { return stop_; }
    // Throws run_interrupted when a stop was asked for.
    void check_stop() const {
        if (const int sig = stop_requested()) throw run_interrupted(sig);
    }

private:
    const volatile std::sig_atomic_t* stop_;
};

}  // namespace tarvel
