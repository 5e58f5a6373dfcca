// A progress line for long pair runs: when standard error is a terminal, one line
// there shows the pairs done of the pairs planned, the rate and the time left,
// updated a few times a second and cleared at the end. Nothing else changes:
// standard output, the files and the exit status are the same with or without it.
#pragma once

#include <chrono>

namespace tarvel::driver {

class progress_line {
public:
    // Whether the line is shown at all (standard error is a terminal).
    static bool wanted();

    // Starts the line for `planned` pairs (0: not known).
    explicit progress_line(long long planned);
    // Clears the line.
    ~progress_line() { clear(); }
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;

    // Counts one pair done.
    void step();
    // Clears the line; nothing more is shown.
    void clear();

private:
    using clock_type = std::chrono::steady_clock;
    void draw(clock_type::time_point now);

    bool active_ = false;
    bool shown_ = false;
    long long planned_ = 0;
    long long done_ = 0;
    clock_type::time_point start_, next_;
};

}  // namespace tarvel::driver
