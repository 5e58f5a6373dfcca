// Figures of a pair's look geometry, from the master position and its ground point.
#pragma once

#include "engine/vec3.h"

struct look_figures {
    double slant_range_km;  // |G − M|
    double look_deg;        // between the line of sight G − M and the direction −M to the Earth's centre
    double incidence_deg;   // between the ellipsoid normal at G and the direction M − G to the master
};

// The figures for master position M and ground point G; the ellipsoid normal is
// that of the engine's ellipsoid (axes k_search_a, k_search_b) at G.
look_figures figures_of(vec3 M, vec3 G);
