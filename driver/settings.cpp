/*
 * Holds the run's settings object and ends the driver, clearing the progress display before
 * flushing standard output.
 */
#include "settings.h"

#include "progress.h"

#include <cstdio>
#include <cstdlib>

run_settings settings;

void driver_exit(int status) {
    progress_clear();
    std::fflush(stdout);
    std::exit(status);
}
