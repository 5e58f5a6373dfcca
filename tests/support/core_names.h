// The tests name the core's parts (the search's and a run's) and the driver
// program's without their namespaces.
#pragma once

namespace tarvel::search {}
namespace tarvel::driver {}

using namespace tarvel;
using namespace tarvel::search;
using namespace tarvel::driver;
