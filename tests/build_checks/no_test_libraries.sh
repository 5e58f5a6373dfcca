#!/usr/bin/env bash
# The programs build with a compiler and CMake alone when the tests are off: the
# libraries that only the tests and benchmarks use are hidden from CMake (every
# installation prefix of the machine is ignored), then
#   1. a small probe project shows that the hiding works: none of those libraries is
#      found;
#   2. the project with -DBUILD_TESTING=OFF configures, looks for none of them and
#      builds; the programs run;
#   3. with the tests on, the configure stops with the line that says what to do.
# The Python module is optional (TARVEL_PYTHON=AUTO): its interpreter is named as one
# that does not exist, and the programs build without it. The importer needs simdjson,
# hidden here with the rest: the other programs build and a line says so.
#
#   no_test_libraries.sh SOURCE_DIR CXX_COMPILER SCRATCH_DIR
set -uo pipefail
src=$1 cxx=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/probe"

hide=(-DCMAKE_CXX_COMPILER="$cxx"
      "-DCMAKE_IGNORE_PREFIX_PATH=/usr;/usr/local;/;/opt"
      "-DCMAKE_IGNORE_PATH=/usr/include;/usr/lib;/usr/lib/x86_64-linux-gnu;/usr/lib64;/usr/local/include;/usr/local/lib;/usr/share")
fail() { echo "FAIL: $*"; exit 1; }

cat > "$scratch/probe/CMakeLists.txt" <<'PROBE'
cmake_minimum_required(VERSION 3.20)
project(probe LANGUAGES CXX)
find_package(GTest QUIET)
find_package(benchmark QUIET)
find_package(EXPAT QUIET)
find_package(ZLIB QUIET)
find_path(GEOGRAPHICLIB_INCLUDE_DIR GeographicLib/Geocentric.hpp)
find_library(GEOGRAPHICLIB_LIBRARY NAMES GeographicLib)
foreach(v GTest_FOUND benchmark_FOUND EXPAT_FOUND ZLIB_FOUND GEOGRAPHICLIB_INCLUDE_DIR GEOGRAPHICLIB_LIBRARY)
  if(${v})
    message(FATAL_ERROR "not hidden: ${v} = ${${v}}")
  endif()
endforeach()
PROBE
cmake -S "$scratch/probe" -B "$scratch/probe/build" "${hide[@]}" > "$scratch/probe.log" 2>&1 \
  || { cat "$scratch/probe.log"; fail "the test libraries are not hidden from CMake"; }

off=$scratch/tests-off
cmake -S "$src" -B "$off" -DBUILD_TESTING=OFF "${hide[@]}" -DPython3_EXECUTABLE=/nonexistent/python3 \
  > "$scratch/off.log" 2>&1 || { cat "$scratch/off.log"; fail "configure with -DBUILD_TESTING=OFF failed"; }
grep -q 'Python module tarvel not built: /nonexistent/python3' "$scratch/off.log" \
  || { cat "$scratch/off.log"; fail "no line saying that the Python module is not built"; }
grep -q 'simdjson not found.*Tarvel_import is not built' "$scratch/off.log" \
  || { cat "$scratch/off.log"; fail "no line saying that the importer is not built"; }
# zlib is the page explorer's too (looked for when em++ is found): hidden here, the page
# is not built, and Tarvel_plot --html says so in one line below.
looked=$(grep -iE '^(GTest|GTEST|benchmark|EXPAT|GEOGRAPHICLIB)[A-Za-z_]*:' "$off/CMakeCache.txt")
[ -z "$looked" ] || fail "with the tests off the configure still looks for: $looked"
grep -qE 'Page explorer: (em\+\+|zlib) is not found' "$scratch/off.log" \
  || { cat "$scratch/off.log"; fail "no line saying that the page explorer is not built"; }
cmake --build "$off" -j 2 > "$scratch/build.log" 2>&1 \
  || { tail -n 40 "$scratch/build.log"; fail "build with -DBUILD_TESTING=OFF failed"; }
for exe in engine/Tarvel_core driver/Tarvel plot/Tarvel_plot; do
  [ -x "$off/$exe" ] || fail "$exe was not built"
done
"$off/engine/Tarvel_core" --version | grep -q '^Tarvel_core ' || fail "the built engine does not run"
page_run=$("$off/plot/Tarvel_plot" --html "$scratch/page.html" "$src/tests/golden/expected/sample/result_101.txt" 2>&1)
page_status=$?
[ "$page_status" -eq 1 ] && [ "$(printf '%s\n' "$page_run" | wc -l)" -eq 1 ] && [ ! -e "$scratch/page.html" ] \
  || fail "Tarvel_plot --html without the page: status $page_status, said: $page_run"
printf '%s\n' "$page_run" | grep -q 'built without the page explorer' \
  || fail "Tarvel_plot --html without the page does not say so: $page_run"

on=$scratch/tests-on
if cmake -S "$src" -B "$on" "${hide[@]}" > "$scratch/on.log" 2>&1; then
  fail "with the tests on and GoogleTest hidden the configure succeeded"
fi
grep -q 'GoogleTest is not found' "$scratch/on.log" || { cat "$scratch/on.log"; fail "no clear line for the missing GoogleTest"; }
grep -q -- '-DBUILD_TESTING=OFF' "$scratch/on.log" || fail "the line does not name -DBUILD_TESTING=OFF"

rm -rf "$scratch"
echo "programs built with the test libraries hidden"
