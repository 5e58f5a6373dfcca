#include "tarvel/search/in_process_engine.h"

#include <cmath>

#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"
#include "tarvel/engine/tarvel1.h"
#include "tarvel/run/paths.h"

namespace tarvel::search {

namespace {

std::string master_name(std::size_t i) { return "master[" + std::to_string(i) + "]"; }

orbit_state state_of_row(const double* row) { return {{row[0], row[1], row[2]}, {row[3], row[4], row[5]}}; }

std::string without_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

void compute_baselines(const pair_rows& rows, look_geometry g, double* para_m, double* perp_m) {
    for (std::size_t i = 0; i < rows.count; ++i) {
        try {
            const orbit_state m = state_of_row(rows.master + i * rows.master_step);
            const orbit_state sl = state_of_row(rows.slave + i * rows.slave_step);
            // Named only in a message: computed again with the name when the pair fails.
            engine::pair_result r;
            try {
                r = engine::compute_pair(m, sl, g, {});
            } catch (const engine::engine_error&) {
                r = engine::compute_pair(m, sl, g, master_name(i));
            }
            // km to m; a zero baseline stays 0, never -0.
            para_m[i] = r.para_km * 1000.0 + 0.0;
            perp_m[i] = r.perp_km * 1000.0 + 0.0;
            // States far beyond any orbit give baselines of some 1e305 km, finite in
            // km and not in m: refused as the engine refuses a baseline that is no number.
            if (!std::isfinite(para_m[i]) || !std::isfinite(perp_m[i])) engine::engine_fail(engine::msg::not_a_number);
        } catch (const engine::engine_error& e) {
            throw engine_failure(without_line_end(e.text()));
        }
    }
}

in_process_engine::in_process_engine(const std::vector<std::string>& option_words) {
    for (const std::string& word : option_words) engine::read_option(word, options_);
    worker_ = std::thread([this] { work(); });
}

in_process_engine::~in_process_engine() { finish(); }

void in_process_engine::send(const engine_request& request) {
    bool was_empty = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        was_empty = requests_.empty();
        requests_.push_back(request);
    }
    if (was_empty) requests_waiting_.notify_one();
}

engine_reply in_process_engine::receive() {
    if (taken_.empty()) {
        std::unique_lock<std::mutex> lock(mutex_);
        replies_waiting_.wait(lock, [this] { return !replies_.empty() || failure_; });
        if (replies_.empty()) std::rethrow_exception(failure_);
        taken_.swap(replies_);
    }
    engine_reply reply = std::move(taken_.front());
    taken_.pop_front();
    return reply;
}

void in_process_engine::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    requests_waiting_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void in_process_engine::work() {
    std::deque<engine_request> run;
    std::deque<engine_reply> answered;
    // Hands the replies made so far to the caller, with what ended the worker if anything.
    const auto hand_over = [&](std::exception_ptr failure) {
        bool was_empty = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            was_empty = replies_.empty();
            for (engine_reply& r : answered) replies_.push_back(std::move(r));
            if (failure) failure_ = failure;
        }
        answered.clear();
        if (was_empty || failure) replies_waiting_.notify_one();
    };
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            requests_waiting_.wait(lock, [this] { return !requests_.empty() || done_; });
            if (requests_.empty()) return;
            run.swap(requests_);
        }
        try {
            for (const engine_request& request : run) {
                answered.push_back(serve(request));
                if (answered.size() == k_reply_run) hand_over(nullptr);
            }
            run.clear();
            hand_over(nullptr);
        } catch (...) {
            hand_over(std::current_exception());
            return;
        }
    }
}

namespace {

std::string state_path(std::string_view id) { return scene_file_path(id, STATE_SUFFIX); }

// The state the engine reads from the state file of scene `id`, as the request carries
// it; an engine_error as the engine's when there is no such file or it holds no state.
const orbit_state& state_of(const std::optional<orbit_state>* state, std::string_view id) {
    if (state == nullptr) engine::engine_fail(engine::msg::cannot_open, state_path(id).c_str());
    if (!*state) engine::engine_fail(engine::msg::bad_state_file, state_path(id).c_str());
    return **state;
}

}  // namespace

engine_reply in_process_engine::serve(const engine_request& r) const {
    engine_reply reply;
    try {
        // As the engine program: both names checked, then the master read, then the slave.
        for (const std::string_view id : {r.master_id, r.slave_id})
            if (std::string_view(work_dir).size() + 1 + id.size() + std::string_view(STATE_SUFFIX).size() >
                engine::k_file_name_max)
                engine::check_file_name(state_path(id));
        const orbit_state& master = state_of(r.master, r.master_id);
        const orbit_state& slave = state_of(r.slave, r.slave_id);
        // The master is named in a message only: computed without its name, and again
        // with it when the pair fails (the same steps, the same failure).
        try {
            reply.result = engine::compute_pair(master, slave, options_.geo, {});
        } catch (const engine::engine_error&) {
            reply.result = engine::compute_pair(master, slave, options_.geo, state_path(r.master_id));
        }
        reply.ok = true;
    } catch (const engine::engine_error& e) {
        reply.text = e.text();
    }
    return reply;
}

}  // namespace tarvel::search
