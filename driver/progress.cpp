/*
 * Keeps a single, constantly redrawn progress line on stderr while pairs are being processed.
 * progress_start resets the shared state and switches the display on only for a terminal;
 * progress_step counts a pair and now and then calls draw; progress_clear wipes the line and
 * switches off. The state has no lock, so calls must not overlap.
 */
#include "progress.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;

// Redrawn at most this often.
constexpr auto k_interval = std::chrono::milliseconds(250);

struct progress_state {
    bool active = false;
    bool shown = false;
    long long planned = 0;
    long long done = 0;
    clock_type::time_point start, next;
};
progress_state state;

// Rounds to whole seconds before choosing the unit, so 59.6 gives "1m00s" and not "60s"; 3725
// gives "1h02m".
std::string duration_text(double seconds) {
    char buf[32];
    const long long s = static_cast<long long>(seconds + 0.5);
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%lldh%02lldm", s / 3600, s / 60 % 60);
    else if (s >= 60) std::snprintf(buf, sizeof buf, "%lldm%02llds", s / 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%llds", s);
    return buf;
}

// Uses the average rate since the start: 64 of 200 pairs after 2 s is 32 pairs/s, so 136 / 32 =
// 4.25 s shows as "4s left". Without a positive plan, share and time left are omitted.
void draw(clock_type::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - state.start).count();
    const double rate = elapsed > 0 ? static_cast<double>(state.done) / elapsed : 0.0;
    char line[160];
    if (state.planned > 0) {
        const double left = rate > 0 ? static_cast<double>(state.planned - state.done) / rate : 0.0;
        std::snprintf(line, sizeof line, "\r\033[Kpairs %lld of %lld (%.0f%%), %.0f pairs/s, %s left",
                      state.done, state.planned, 100.0 * static_cast<double>(state.done) / static_cast<double>(state.planned),
                      rate, duration_text(left).c_str());
    } else {
        std::snprintf(line, sizeof line, "\r\033[Kpairs %lld, %.0f pairs/s", state.done, rate);
    }
    std::fputs(line, stderr);
    std::fflush(stderr);
    state.shown = true;
}

}  // namespace

void progress_start(long long planned) {
    // Comes before the terminal check, so nothing from an earlier run survives when the display
    // stays off.
    state = {};
    if (isatty(STDERR_FILENO) != 1) return;
    state.active = true;
    state.planned = planned;
    state.start = clock_type::now();
    state.next = state.start;  // the first pair draws the line at once
}

void progress_step() {
    if (!state.active) return;
    ++state.done;
    // Looking at the clock costs little, but not nothing: every 64th pair.
    if ((state.done & 63) != 0 && state.done != 1) return;
    const auto now = clock_type::now();
    if (now < state.next) return;
    // Counted from now, not from the previous due time, so a long pause is not followed by a burst
    // of redraws.
    state.next = now + k_interval;
    draw(now);
}

void progress_clear() {
    // Erases only what was drawn, so a second call writes nothing.
    if (state.active && state.shown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    state.active = false;
    state.shown = false;
}
