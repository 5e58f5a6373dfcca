// The target table: the scene ids that the pair runs work on, in read order.
#pragma once

#include <string>
#include <vector>

inline constexpr int k_max_targets = 100000;

// Scene ids of the targets, in the order their inventory rows were read.
extern std::vector<std::string> target_scene;
// Number of entries in use (kept by target_clear()).
extern int target_scene_num;
// Index of the target whose id equals the Scene_ID setting, or -1.
extern int master_index;

// Frees every scene id of the table; the count is kept. Returns 0.
int target_clear();

// Keeps in memory what the pair runs need of target `index` (the one just added),
// taken from the text of its scene summary file.
void remember_target(int index, const std::string& summary_text);
// Forgets every remembered target.
void forget_targets();
