#!/usr/bin/env bash
# Builds the whole project twice, as released and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds. Says how long each
# step took.
set -euo pipefail
cd "$(dirname "$0")/.."

# docs: the man pages are built and their tests run; browser: the page explorer is built
# and its tests run in a headless browser.
SECONDS=0
./tools/ensure_deps.sh docs browser
echo "== the packages: ${SECONDS} s"
jobs=$(nproc 2>/dev/null || echo 2)

# The tests that take longest, started first so that none of them is left running alone
# at the end (ctest orders a new build's tests by these costs; a build that ran its
# tests before orders them by its own record).
seed_test_costs() {
  local costs="$1/Testing/Temporary/CTestCostData.txt"
  [ -e "$costs" ] && return
  mkdir -p "$(dirname "$costs")"
  printf '%s\n' "PairRunsBothWays.MorePairsThanTheWindow 1 400" "explorer.browser 1 300" "python.pytest 1 200" \
    "SelectionRuns.HundredThousandTargets 1 100" "SelectionRuns.HundredThousandInventoryFiles 1 100" \
    "python.pip_install 1 100" "golden.outputs 1 50" "docs.pictures 1 50" "---" > "$costs"
}

status=0
for variant in release sanitize; do
  dir=build
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if [ "$variant" = sanitize ]; then
    dir=build-sanitize
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_SANITIZE=ON)
    # The page's module is WebAssembly made by em++ from the same sources, alike in
    # both builds: the sanitizer build takes the release build's.
    if [ -f build/explorer/tarvel_explorer.js ]; then
      flags+=("-DTARVEL_PAGE_MODULE=$PWD/build/explorer/tarvel_explorer.js")
    fi
  fi
  echo "== $variant build ($dir)"
  SECONDS=0
  cmake -S . -B "$dir" "${flags[@]}"
  cmake --build "$dir" -j "$jobs"
  echo "== $variant build: ${SECONDS} s"
  seed_test_costs "$dir"
  SECONDS=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
  echo "== $variant tests: ${SECONDS} s"
done
exit $status
