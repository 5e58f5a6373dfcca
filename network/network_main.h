// Entry of the network selection program:
//   Tarvel_network [conditions] [--connect] [--detail FILE] [--hide-unselected] [--out DIR] [result-file]
// (the conditions and outputs are listed in its --help, read by the core's option reader,
// tarvel/network/options.h). Tracks are read and chosen one at a time.
#pragma once

#include "tarvel/network/options.h"
#include "tarvel/run/report.h"

namespace network {

using tarvel::driver_error;
using tarvel::fail_run;
using tarvel::file_sink;
using tarvel::message_sink;

// The map of --geojson in the output directory.
inline constexpr char k_map_name[] = "network.geojson";

// The network of the table `opt` names, its files and plots written, what is done said
// on `out`. Throws driver_error.
void run(const tarvel::network::network_options& opt, message_sink& out);

}  // namespace network

int network_main(int argc, char** argv);
