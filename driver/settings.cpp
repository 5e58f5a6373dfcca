#include "settings.h"

#include <cstdio>
#include <cstdlib>

run_settings settings;

void driver_exit(int status) {
    std::fflush(stdout);
    std::exit(status);
}
