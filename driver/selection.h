// Target selection: lists the inventory, starts the comparison class, scans every
// inventory row and writes the scene files of every target.
#pragma once

// Fills the target table (targets.h) and writes each target's scene summary and
// scene state file into the work directory. Returns only when there is at least
// one target; every other outcome ends the driver.
void select_targets();
