#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that the build and the tests use and this
# machine lacks. Needs root or sudo when something is missing; prints what it installs.
#
#   tools/ensure_deps.sh [extra ...]
#
# Always: the compiler and CMake; GoogleTest (the tests), GeographicLib (the independent
# geodesy reference of the tests), expat, zlib and rsvg-convert (the plot tests read and
# render the SVG), simdjson (the importer), libcurl (the importer's archive search) and nlohmann-json (the importer tests' independent
# JSON reader), and the distribution's Python 3 with NumPy,
# pybind11, pytest, setuptools, venv and its headers (the Python module and its tests),
# SciPy (the reference Delaunay triangulation of the network designs' tests), GDAL's
# programs and Python binding (the scene maps read back as GIS programs read them),
# nbclient and ipykernel (the example notebook run headless), pandas and GeoPandas (the
# module's DataFrames and GeoDataFrames, and the notebook's tables).
# Extras, for the other scripts:
#   benchmark   Google Benchmark (bench/run_bench.sh)
#   time        /usr/bin/time (bench/run_bench.sh)
#   clang       the distribution's default clang with its libFuzzer runtime (tools/fuzz.sh)
#   docs        pandoc (the build makes the man pages with it), man-db and groff (the
#               documentation tests render them; tools/run_tests.sh)
#   page        emscripten (the build makes the page explorer of Tarvel_plot --html with
#               it; zlib, which packs the page's tables, is always installed;
#               tools/run_sample.sh)
#   browser     emscripten (the build makes the page explorer of Tarvel_plot --html with
#               it), chromium, chromium-driver and python3-selenium (the page's tests and
#               bench/explorer_bench.py drive it headless; tools/run_tests.sh)
# Any other argument is refused.
set -euo pipefail

usage="usage: tools/ensure_deps.sh [benchmark] [time] [clang] [docs] [page] [browser]"

# True when the Debian package is installed.
installed() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii'; }

want=()
need() {  # need PACKAGE: wanted unless installed
  installed "$1" || want+=("$1")
}

# A cmake, g++ or make of the user's own (not from a Debian package) does as well.
command -v cmake >/dev/null 2>&1 || want+=(cmake)
command -v g++ >/dev/null 2>&1 || want+=(g++)
command -v make >/dev/null 2>&1 || want+=(make)
for pkg in libgtest-dev libgeographiclib-dev libexpat1-dev zlib1g-dev librsvg2-bin \
           libsimdjson-dev libcurl4-openssl-dev nlohmann-json3-dev \
           python3-dev python3-numpy pybind11-dev python3-pybind11 python3-pytest \
           python3-setuptools python3-venv python3-scipy gdal-bin python3-gdal \
           python3-nbclient python3-ipykernel python3-pandas python3-geopandas; do
  need "$pkg"
done

clang=no
for extra in "$@"; do
  case "$extra" in
    benchmark) need libbenchmark-dev ;;
    time) need time ;;
    clang) clang=yes ;;
    docs) need pandoc; need man-db; need groff-base ;;
    page) command -v em++ >/dev/null 2>&1 || need emscripten ;;  # an em++ of the user's own does as well
    browser) need emscripten; need chromium; need chromium-driver; need python3-selenium ;;
    *) echo "tools/ensure_deps.sh: unknown extra '$extra'" >&2
       echo "$usage" >&2
       exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_install() {
  echo "Installing: $*"
  export DEBIAN_FRONTEND=noninteractive
  if ! $sudo apt-get install -y --no-install-recommends "$@"; then
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "$@"
  fi
}

# libFuzzer is part of the compiler runtime of the installed clang: its archive lies in
# the resource directory of that clang, whatever its version.
fuzzer_runtime() {
  local dir
  dir=$(clang -print-resource-dir 2>/dev/null) || return 1
  compgen -G "$dir/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null || compgen -G "$dir/lib/*/libclang_rt.fuzzer*.a" >/dev/null
}
if [ "$clang" = yes ]; then
  if ! command -v clang++ >/dev/null 2>&1; then
    # The default metapackages follow the distribution's default LLVM version.
    want+=(clang libclang-rt-dev)
  elif ! fuzzer_runtime; then
    # The runtime of the installed clang's own version.
    want+=("libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev")
  fi
fi

[ ${#want[@]} -eq 0 ] || apt_install "${want[@]}"
