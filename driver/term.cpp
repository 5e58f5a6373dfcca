#include "term.h"
// Placeholder until the term conditions are built.
void term_setup(const run_settings&) {}
bool is_term_matched(long) { return true; }
