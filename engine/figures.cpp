#include "engine/figures.h"

#include <cmath>
#include <numbers>

#include "engine/model.h"

namespace {

// Angle between two vectors, degrees; atan2 keeps small and near-straight angles exact.
double angle_deg(vec3 a, vec3 b) {
    return std::atan2(norm(cross(a, b)), dot(a, b)) * (180.0 / std::numbers::pi);
}

}  // namespace

look_figures figures_of(vec3 M, vec3 G) {
    const vec3 los = G - M;
    // Outward normal of (x² + y²)/a² + z²/b² = 1: the gradient (x/a², y/a², z/b²).
    const double a2 = k_search_a * k_search_a, b2 = k_search_b * k_search_b;
    const vec3 normal{G.x / a2, G.y / a2, G.z / b2};
    return {norm(los), angle_deg(los, (-1.0) * M), angle_deg(normal, M - G)};
}
