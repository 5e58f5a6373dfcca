#!/usr/bin/env bash
# Builds the whole project and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/ensure_deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
