// The engine client: how the search's pair runs reach the baseline engine. One
// interface, clients chosen by the caller: the program meets the engine only
// through files and a process (driver/pairs/engine_client.h: batch, or one process
// per pair); callers in process serve the pairs in process (in_process_engine.h).
#pragma once

#include <cstddef>
#include <string>

struct engine_request {
    std::string master_state;  // scene state file paths
    std::string slave_state;
    std::string log_path;      // the pair log file
};

struct engine_reply {
    bool ok = false;           // the engine computed the pair (status 0)
    std::string text;          // what it printed for the pair (its first lines)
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

