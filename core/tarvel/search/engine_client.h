// The engine client: how the search's pair runs reach the baseline engine. One
// interface, clients chosen by the caller: the program meets the engine only
// through files and a process (start_engine below: batch, or one process per
// pair); callers in process serve the pairs in process (in_process_engine.h).
//
// The process clients: the search and the engine meet only through files and a
// process: the engine reads the two scene state files of a pair and prints the
// pair's two baselines. An engine that greets as a batch engine computes every pair
// of a run in one process: requests go to its standard input (the option field,
// then both scene state file paths, each of the three ended by a NUL byte), each
// reply is a frame "<status> <length>\n<text>" holding exactly what a single-pair
// run with those options prints. An engine that does not greet is run one process
// per pair, the options first on its command line, its standard output in the
// pair's log file.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/engine/tarvel1.h"
#include "tarvel/geo/orbit.h"
#include "tarvel/run/run_context.h"

namespace tarvel::search {

// One pair for the engine: the master and the slave by their scene ids, whose scene
// state files are scene_file_path(id, STATE_SUFFIX) and whose pair log file is
// pair_log_path(master_id, slave_id). The texts are the caller's, valid until the
// pair's reply is taken.
struct engine_request {
    std::string_view master_id;
    std::string_view slave_id;
    // The states the two files hold as the engine reads them (none: it would refuse
    // the file), or null where the run has no such file: what a client in process
    // computes from. The process clients read the files.
    const std::optional<tarvel::orbit_state>* master = nullptr;
    const std::optional<tarvel::orbit_state>* slave = nullptr;
};

struct engine_reply {
    bool ok = false;           // the engine computed the pair (status 0)
    // What it found, from a client in process; a process's is in `text`.
    std::optional<tarvel::engine::pair_result> result;
    // What an engine process printed for the pair (its first lines), or the message
    // of a failed pair.
    std::string text;
    bool log_written = false;  // the engine wrote its output into the pair log file itself
    bool log_unreadable = false;  // ... and that file cannot be read back
};

class engine_client {
public:
    virtual ~engine_client() = default;
    // Requests that may be sent before the first of them is received.
    virtual std::size_t window() const = 0;
    // Sends one pair.
    virtual void send(const engine_request& request) = 0;
    // The reply to the oldest pair sent and not yet received.
    virtual engine_reply receive() = 0;
    // Ends the engine after the last reply.
    virtual void finish() = 0;
};

// Starts the engine at `engine`: in batch mode when it greets as a batch engine
// within a few seconds, else one process per pair. The pair log files that an
// engine process makes are the run's files in `ctx` while they exist. A wait
// for the engine ends with run_interrupted when `ctx` is asked to stop; the
// engine is stopped when the client goes.
// `options` are the engine's option words for every pair (none: the engine's
// default geometry and output): the option field of each batch request, the
// first arguments of each engine process.
std::unique_ptr<engine_client> start_engine(const std::string& engine, run_context& ctx,
                                            const std::vector<std::string>& options = {});

// The engine command as a shell would read it, for messages:
// "./lib/Tarvel_core [<options>] <master state> <slave state> > <pair log>".
std::string engine_command_text(const std::string& master_state, const std::string& slave_state,
                                const std::string& log_path, const std::vector<std::string>& options = {});

// Runs the engine `engine` once with the two state file paths as its arguments
// and its standard output sent to `log_path` (created, or emptied), and waits
// for it. True only when it was started and exited with status 0.
bool run_engine(const std::string& engine, const std::string& master_state, const std::string& slave_state,
                const std::string& log_path, const std::vector<std::string>& options = {});

// Lines of the engine's output for one pair at most: the two baselines and, with
// --figures, the slant range, the look angle and the incidence angle.
inline constexpr int k_engine_output_lines = 5;

}  // namespace tarvel::search
