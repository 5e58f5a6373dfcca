// Degrees and radians: the one factor between them for the whole library. (The
// engine's look angle is converted with its own stored factor, k_engine_deg_to_rad in
// tarvel/engine/tarvel1.h, a number of fifteen digits that its printed baselines
// depend on.)
#pragma once

#include <numbers>

namespace tarvel {

inline constexpr double k_rad_per_deg = std::numbers::pi / 180.0;
inline constexpr double k_deg_per_rad = 180.0 / std::numbers::pi;

}  // namespace tarvel
