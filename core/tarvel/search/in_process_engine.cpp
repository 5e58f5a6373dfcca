#include "tarvel/search/in_process_engine.h"

#include <cmath>

#include "tarvel/engine/error.h"
#include "tarvel/engine/messages.h"
#include "tarvel/engine/options.h"
#include "tarvel/engine/tarvel1.h"

namespace tarvel {

const std::vector<std::string>& geometry_names() {
    static const std::vector<std::string> names{"fixed_look", "zero_doppler"};
    return names;
}

namespace {

std::string master_name(std::size_t i) { return "master[" + std::to_string(i) + "]"; }

::geometry engine_geometry(geometry g) {
    return g == geometry::zero_doppler ? ::geometry::zero_doppler : ::geometry::fixed_look;
}

std::string without_line_end(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

void compute_baselines(const pair_rows& rows, geometry g, double* para_m, double* perp_m) {
    const ::geometry eg = engine_geometry(g);
    for (std::size_t i = 0; i < rows.count; ++i) {
        try {
            const pair_result r = compute_pair(rows.master + i * rows.master_step,
                                               rows.slave + i * rows.slave_step, eg,
                                               master_name(i).c_str());
            // km to m; a zero baseline stays 0, never -0.
            para_m[i] = r.para_km * 1000.0 + 0.0;
            perp_m[i] = r.perp_km * 1000.0 + 0.0;
            // States far beyond any orbit give baselines of some 1e305 km, finite in
            // km and not in m: refused as the engine refuses a baseline that is no number.
            if (!std::isfinite(para_m[i]) || !std::isfinite(perp_m[i])) engine_fail(engine::msg::not_a_number);
        } catch (const engine_error& e) {
            throw engine_failure(without_line_end(e.text()));
        }
    }
}

in_process_engine::in_process_engine(const memory_scene_store& store, const std::vector<std::string>& option_words)
    : store_(store) {
    run_options options;
    for (const std::string& word : option_words) read_option(word, options);
    geometry_ = options.geo == ::geometry::zero_doppler ? geometry::zero_doppler : geometry::fixed_look;
    figures_ = options.figures;
    worker_ = std::thread([this] { work(); });
}

in_process_engine::~in_process_engine() { finish(); }

void in_process_engine::send(const engine_request& request) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    changed_.notify_all();
}

engine_reply in_process_engine::receive() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !replies_.empty() || failure_; });
    if (replies_.empty()) std::rethrow_exception(failure_);
    engine_reply reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

void in_process_engine::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void in_process_engine::work() {
    for (;;) {
        engine_request request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !requests_.empty() || done_; });
            if (requests_.empty()) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        try {
            engine_reply reply = serve(request);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                replies_.push_back(std::move(reply));
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            failure_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        changed_.notify_all();
    }
}

engine_reply in_process_engine::serve(const engine_request& r) {
    engine_reply reply;
    try {
        // As the engine program: both names checked, then the master read, then the slave.
        check_file_name(r.master_state.c_str());
        check_file_name(r.slave_state.c_str());
        const double* master = state(r.master_state);
        const double* slave = state(r.slave_state);
        run_options options;
        options.geo = geometry_ == geometry::zero_doppler ? ::geometry::zero_doppler : ::geometry::fixed_look;
        options.figures = figures_;
        reply.text = result_text(compute_pair(master, slave, options.geo, r.master_state.c_str()), options);
        reply.ok = true;
    } catch (const engine_error& e) {
        reply.text = e.text();
    }
    return reply;
}

const double* in_process_engine::state(const std::string& path) {
    const auto known = states_.find(path);
    if (known != states_.end()) return known->second.data();
    std::array<double, 6> values{};
    read_state_text(store_.text(path), path.c_str(), values.data());
    return states_.emplace(path, values).first->second.data();
}

}  // namespace tarvel
