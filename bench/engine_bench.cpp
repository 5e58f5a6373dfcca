// The engine's computation of one pair in process: the floor that a whole pair
// search is held against.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tarvel/geo/orbit.h"
#include "tarvel/engine/tarvel1.h"

namespace {

namespace engine = tarvel::engine;
using tarvel::look_geometry;
using tarvel::orbit_state;

// A master some 690 km up and a slave some 300 m beside it (km, km/s).
constexpr orbit_state k_master{{-3238.189186, 4747.472679, 4115.117812}, {3.823143, -2.608463, 6.017730}};
constexpr orbit_state k_slave{{-3238.482318, 4747.469564, 4115.234253}, {3.823214, -2.608254, 6.017645}};

// The geometry of one pair from two orbit states, in each geometry. The slave's
// state is taken `offset` seconds along its orbit from the master's time.
void compute_pair_bench(benchmark::State& state, look_geometry g, double offset) {
    const orbit_state slave = tarvel::propagate(k_slave, offset);
    const std::string name = "master";
    for (auto _ : state) {
        const engine::pair_result r = engine::compute_pair(k_master, slave, g, name);
        benchmark::DoNotOptimize(r);
    }
}
void BM_ComputePair(benchmark::State& state) { compute_pair_bench(state, look_geometry::fixed_look, 0); }
BENCHMARK(BM_ComputePair);
// Zero Doppler with the slave's state at the master's time, and 3.7 km along.
void BM_ComputePairZeroDoppler(benchmark::State& state) { compute_pair_bench(state, look_geometry::zero_doppler, 0); }
BENCHMARK(BM_ComputePairZeroDoppler);
void BM_ComputePairZeroDopplerAlong(benchmark::State& state) {
    compute_pair_bench(state, look_geometry::zero_doppler, 0.5);
}
BENCHMARK(BM_ComputePairZeroDopplerAlong);

// Tarvel1: both scene state files read, then the geometry.
void BM_Tarvel1(benchmark::State& state) {
    const std::string dir = "/tmp";
    const std::string m = dir + "/bench_master_prm.dat", s = dir + "/bench_slave_prm.dat";
    for (const auto& [path, v] : {std::pair{m, k_master}, std::pair{s, k_slave}}) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fprintf(f, "7\n%.6f\n%.6f\n%.6f\n%.6f\n%.6f\n%.6f\n", v.r.x, v.r.y, v.r.z, v.v.x, v.v.y, v.v.z);
        std::fclose(f);
    }
    double para = 0, perp = 0;
    for (auto _ : state) {
        engine::Tarvel1(m.c_str(), s.c_str(), &para, &perp);
        benchmark::DoNotOptimize(para);
    }
    std::remove(m.c_str());
    std::remove(s.c_str());
}
BENCHMARK(BM_Tarvel1);

// The two lines the engine prints for a pair.
void BM_PrintPair(benchmark::State& state) {
    char buf[64];
    double para = 0.029867, perp = -0.311292;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%f\n%f\n", para, perp));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PrintPair);

}  // namespace

BENCHMARK_MAIN();
