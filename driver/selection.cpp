#include "selection.h"
#include "settings.h"
// Placeholder until target selection is built.
void select_targets() { driver_exit(0); }
