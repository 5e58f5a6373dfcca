#include "driver_main.h"
int driver_main(int, char**) { return 1; }
