#!/usr/bin/env bash
# Builds the project, lays out a run directory in ./run and runs the engine on the
# bundled sample pair of scene state files.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/ensure_deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
cmake --install build --prefix run >/dev/null

echo "Baselines of the sample pair (parallel, perpendicular; km):"
cd run
./lib/Tarvel_core ../examples/engine/master_prm.dat ../examples/engine/slave_prm.dat
