// A progress line for long pair runs: when standard error is a terminal, one line
// there shows the pairs done of the pairs planned, the rate and the time left,
// updated a few times a second and cleared at the end. Nothing else changes:
// standard output, the files and the exit status are the same with or without it.
#pragma once

// Starts the line for `planned` pairs (0: not known). Does nothing unless standard
// error is a terminal.
void progress_start(long long planned);

// Counts one pair done.
void progress_step();

// Clears the line (also called when the driver ends early).
void progress_clear();
