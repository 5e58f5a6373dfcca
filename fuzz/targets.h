// Fuzz targets: each takes one input of arbitrary bytes and feeds it to one reader
// of outside input. Built into libFuzzer programs by tools/fuzz.sh, and replayed
// over the seed corpus and the kept regression inputs by the normal tests.
#pragma once

#include <cstddef>
#include <cstdint>

struct fuzz_target {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

// Targets over the engine's readers, the driver's, the core's tables, the importer's and
// Tarvel_network's options.
extern const fuzz_target engine_fuzz_targets[];
extern const std::size_t engine_fuzz_target_count;
extern const fuzz_target driver_fuzz_targets[];
extern const std::size_t driver_fuzz_target_count;
extern const fuzz_target core_fuzz_targets[];
extern const std::size_t core_fuzz_target_count;
extern const fuzz_target importer_fuzz_targets[];
extern const std::size_t importer_fuzz_target_count;
extern const fuzz_target network_fuzz_targets[];
extern const std::size_t network_fuzz_target_count;
