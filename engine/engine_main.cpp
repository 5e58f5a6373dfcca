#include "engine_main.h"
int engine_main(int, char**) { return 1; }
