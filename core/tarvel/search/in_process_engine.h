// The baseline engine in process, for callers without files or processes (the Python
// module, a browser build): pairs of Earth-fixed states in, baselines (km) out, an
// engine failure as an exception carrying the engine's message; and the engine client
// of the search that serves each pair in process from the scene files of a
// memory_scene_store. Everything these callers need of the engine goes through here.
#pragma once

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvel/search/engine_client.h"
#include "tarvel/search/scene_store.h"

namespace tarvel {

// The geometries of the baseline split, by the names the module accepts.
enum class geometry { fixed_look, zero_doppler };

// The names of the geometries the engine offers, in the order of `geometry`.
const std::vector<std::string>& geometry_names();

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

// Parallel and perpendicular baseline (km) of every pair into para_km[i], perp_km[i];
// throws engine_failure at the first pair the engine refuses.
void compute_baselines(const pair_rows& rows, geometry g, double* para_km, double* perp_km);

// One pair as the engine program serves it, from the texts of its two scene state
// files (null: no such file), each named by its path: ok with exactly the text that
// `Tarvel_core [--geometry=...] master slave` prints (the two baselines in km, with
// `figures` also the slant range, look and incidence angle), or not ok with the
// engine's message, line end included. `values` holds the computed numbers.
struct served_pair {
    bool ok = false;
    std::string text;
    double para_km = 0, perp_km = 0, slant_range_km = 0, look_deg = 0, incidence_deg = 0;
};
served_pair serve_pair(const std::string* master_text, const std::string& master_path,
                       const std::string* slave_text, const std::string& slave_path, geometry g, bool figures);

// The search's engine client in process: each pair answered as the engine program
// answers it (with these option words), from the scene state files kept in `store`.
class in_process_engine final : public engine_client {
public:
    in_process_engine(const memory_scene_store& store, const std::vector<std::string>& option_words);
    std::size_t window() const override { return 1; }
    void send(const engine_request& request) override;
    engine_reply receive() override;
    void finish() override {}

private:
    const memory_scene_store& store_;
    geometry geometry_ = geometry::fixed_look;
    bool figures_ = false;
    std::deque<engine_request> queued_;
};

}  // namespace tarvel
