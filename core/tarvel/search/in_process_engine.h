// The baseline engine in process, for callers without files or processes (the Python
// module, a browser build): pairs of Earth-fixed states in, baselines (m) out, an
// engine failure as an exception carrying the engine's message; and the engine client
// of the search that serves each pair in process from the targets' states.
// Everything these callers need of the engine goes through here.
#pragma once

#include <array>
#include <cstddef>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvel/engine/look_geometry.h"
#include "tarvel/engine/options.h"
#include "tarvel/geo/orbit.h"
#include "tarvel/search/engine_client.h"

namespace tarvel::search {

// An engine failure: what() is the engine's one-line message, without the line end.
struct engine_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `count` pairs: row i of master is master + i * master_step (six numbers: position
// x, y, z in km, Earth-fixed velocity x, y, z in km/s), likewise slave; a step of 0
// repeats one state for every pair. Row i is named "master[i]" in the engine's
// messages.
struct pair_rows {
    const double* master = nullptr;
    std::size_t master_step = 6;
    const double* slave = nullptr;
    std::size_t slave_step = 6;
    std::size_t count = 0;
};

// Parallel and perpendicular baseline (m) of every pair into para_m[i], perp_m[i];
// throws engine_failure at the first pair the engine refuses, and at a baseline that
// is not a finite number of metres.
void compute_baselines(const pair_rows& rows, look_geometry g, double* para_m, double* perp_m);

// The search's engine client in process: each pair answered as the engine program
// answers it (with these option words), from the states the request carries, its
// result a value (engine_reply::result). As the batch engine runs beside the
// program, the pairs are computed by a thread of the client's while the caller takes
// the replies before.
class in_process_engine final : public engine_client {
public:
    explicit in_process_engine(const std::vector<std::string>& option_words);
    ~in_process_engine() override;
    in_process_engine(const in_process_engine&) = delete;
    in_process_engine& operator=(const in_process_engine&) = delete;

    std::size_t window() const override { return k_window; }
    void send(const engine_request& request) override;
    engine_reply receive() override;
    void finish() override;

private:
    static constexpr std::size_t k_window = 512;
    // The worker hands its replies over after this many at most.
    static constexpr std::size_t k_reply_run = 64;

    void work();
    engine_reply serve(const engine_request& request) const;

    engine::run_options options_;

    // The two sides hand each other whole runs of requests and replies: a side takes
    // everything waiting at once and is woken only when the other's queue was empty.
    std::mutex mutex_;
    std::condition_variable requests_waiting_, replies_waiting_;
    std::deque<engine_request> requests_;
    std::deque<engine_reply> replies_;
    std::exception_ptr failure_;  // what ended the worker
    bool done_ = false;
    std::deque<engine_reply> taken_;  // the caller's: replies taken, not yet received
    std::thread worker_;
};

}  // namespace tarvel::search
