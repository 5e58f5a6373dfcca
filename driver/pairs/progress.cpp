#include "driver/pairs/progress.h"

#include <cstdio>
#include <string>

#include <unistd.h>

#include "tarvel/run/report.h"

namespace tarvel::driver {

namespace {

// Redrawn at most this often.
constexpr auto k_interval = std::chrono::milliseconds(250);

std::string duration_text(double seconds) {
    const long long s = static_cast<long long>(seconds + 0.5);
    if (s >= 3600) return format_text("%lldh%02lldm", s / 3600, s / 60 % 60);
    if (s >= 60) return format_text("%lldm%02llds", s / 60, s % 60);
    return format_text("%llds", s);
}

}  // namespace

bool progress_line::wanted() { return isatty(STDERR_FILENO) == 1; }

progress_line::progress_line(long long planned) {
    if (!wanted()) return;
    active_ = true;
    planned_ = planned;
    start_ = clock_type::now();
    next_ = start_;  // the first pair draws the line at once
}

void progress_line::step() {
    if (!active_) return;
    ++done_;
    // Looking at the clock costs little, but not nothing: every 64th pair.
    if ((done_ & 63) != 0 && done_ != 1) return;
    const auto now = clock_type::now();
    if (now < next_) return;
    next_ = now + k_interval;
    draw(now);
}

void progress_line::draw(clock_type::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(done_) / elapsed : 0.0;
    std::string line;
    if (planned_ > 0) {
        const double left = rate > 0 ? static_cast<double>(planned_ - done_) / rate : 0.0;
        line = format_text("\r\033[Kpairs %lld of %lld (%.0f%%), %.0f pairs/s, %s left", done_, planned_,
                           100.0 * static_cast<double>(done_) / static_cast<double>(planned_), rate,
                           duration_text(left).c_str());
    } else {
        line = format_text("\r\033[Kpairs %lld, %.0f pairs/s", done_, rate);
    }
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    shown_ = true;
}

void progress_line::clear() {
    if (active_ && shown_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    active_ = false;
    shown_ = false;
}

}  // namespace tarvel::driver
