// How the engine takes a pair's look geometry: one type for the run settings, the
// engine's option words and the module's argument.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tarvel {

enum class look_geometry {
    // The master's ground point at the fixed look angle in the plane of its radial
    // direction and orbit normal; both states as catalogued. The default.
    fixed_look,
    // The master's ground point at the same look angle in its zero-Doppler plane;
    // the slave moved along its orbit to zero Doppler with respect to that point.
    zero_doppler,
};

// The geometries' names, in the order of look_geometry: the engine's option word
// "--geometry=<name>" and the module's argument.
inline constexpr std::array<std::string_view, 2> k_geometry_names{"fixed_look", "zero_doppler"};

inline constexpr std::string_view geometry_name(look_geometry g) {
    return k_geometry_names[static_cast<std::size_t>(g)];
}
inline constexpr std::optional<look_geometry> geometry_of_name(std::string_view name) {
    for (std::size_t i = 0; i < k_geometry_names.size(); ++i)
        if (k_geometry_names[i] == name) return static_cast<look_geometry>(i);
    return std::nullopt;
}

}  // namespace tarvel
