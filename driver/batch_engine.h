// The engine in batch mode: one engine process computes every pair of a run.
// Requests go to its standard input (both scene state file paths, each ended by a
// NUL byte); each reply is a frame "<status> <length>\n<text>" holding exactly what
// a single-pair engine run would have printed. Several requests may be in flight.
#pragma once

#include <string>
#include <sys/types.h>

class batch_engine {
public:
    batch_engine() = default;
    ~batch_engine();
    batch_engine(const batch_engine&) = delete;
    batch_engine& operator=(const batch_engine&) = delete;

    // Starts `engine --batch` and waits for its greeting. False when it cannot be
    // started or does not greet as an engine in batch mode within a few seconds
    // (an engine that knows only single pairs); it is then stopped.
    bool start(const std::string& engine);
    bool started() const { return pid_ > 0; }

    // Queues one request; it goes out with the next flush().
    void queue(const std::string& master_state, const std::string& slave_state);
    // Sends the queued requests. False when the engine no longer takes them.
    bool flush();

    // The next reply. False when the engine ended (or broke the framing) before
    // a whole reply; `text` then holds whatever it sent of it.
    bool receive(int& status, std::string& text);

    // Ends the requests, waits for the engine and returns whether it exited with 0.
    bool finish();

private:
    bool fill(int timeout_ms = -1);
    void stop();
    pid_t pid_ = -1;
    int to_engine_ = -1;
    int from_engine_ = -1;
    std::string outbox_;
    std::string inbox_;
    std::size_t inbox_pos_ = 0;
};
