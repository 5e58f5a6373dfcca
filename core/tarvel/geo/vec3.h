// One 3-vector of doubles for the whole library: Earth-fixed and inertial points,
// velocities and directions, in whatever unit the caller works in (km, m).
#pragma once

#include <cmath>

namespace tarvel {

struct vec3 {
    double x = 0, y = 0, z = 0;
};

inline constexpr vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline constexpr vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline constexpr vec3 operator*(double s, vec3 v) { return {s * v.x, s * v.y, s * v.z}; }
inline constexpr vec3 operator/(vec3 v, double s) { return {v.x / s, v.y / s, v.z / s}; }
inline constexpr double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr vec3 cross(vec3 a, vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Length as sqrt(x² + y² + z²), the form the engine's and the importer's formulas
// are stated in (their printed figures depend on this order of operations).
inline double norm(vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Length by std::hypot: free of overflow and underflow in the squares. The catalogue
// generator's orbits are computed with it.
inline double hypot_norm(vec3 v) { return std::hypot(v.x, v.y, v.z); }
// v scaled to length 1 (by hypot_norm); not a number for the zero vector.
inline vec3 unit(vec3 v) { return (1.0 / hypot_norm(v)) * v; }
inline bool is_finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace tarvel
