#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time, starting from the seed corpus in fuzz/corpus/.
#
#   tools/fuzz.sh [seconds-per-target] [target ...]
#
# Default: 30 seconds per target, every target. New corpus entries go to a scratch copy;
# crash, timeout and leak inputs go to fuzz-findings/<target>/. Keep each one found as
# a regression case in tests/fuzz/regressions/<target>/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
./tools/ensure_deps.sh clang

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVEL_FUZZ=ON -DTARVEL_BUILD_TESTS=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^set(FUZZ_[A-Z]*_TARGETS \(.*\))$/\1/p' fuzz/CMakeLists.txt | tr ' ' '\n')
fi
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
printf '%-16s %8s %12s  %s\n' target seconds executions result
for t in "${targets[@]}"; do
  mkdir -p "$work/$t" "fuzz-findings/$t"
  cp -r "fuzz/corpus/$t/." "$work/$t/" 2>/dev/null || true
  log="$work/$t.log"
  if ./build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="fuzz-findings/$t/" "$work/$t" >"$log" 2>&1; then
    result=clean
  else
    result="FOUND (see fuzz-findings/$t/)"
    status=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  [ -n "$execs" ] || execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  printf '%-16s %8s %12s  %s\n' "$t" "$seconds" "${execs:-?}" "$result"
  [ "$result" = clean ] || tail -n 40 "$log"
done
exit $status
