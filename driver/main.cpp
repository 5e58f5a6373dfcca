#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver_run.h"

namespace {

// The signal that asks the run to stop; set by the handler, read by the run.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop_signal(int sig) { stop_signal = sig; }

void handle_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    handle_stop_signals();
    tarvel::file_sink out(stdout);
    return tarvel::driver::run_tarvel(std::vector<std::string>(argv + 1, argv + argc), out, &stop_signal);
}
