#!/usr/bin/env bash
# Builds the project, installs it into build/prefix, makes the run directory ./run with
# the installed Tarvel_rundir, puts the bundled sample catalogue into its inventory and
# runs the pair search there (class AUTO: every scene with every other scene of the
# same path, orbit direction and centre frame), then draws the baseline plots and
# chooses an interferogram network per track; last, one track again with the detail
# table of per-pair figures (class ALL, examples/params/track_101_detail.txt), a
# network chosen by modelled coherence and the page explorer of that track
# (Tarvel_plot --html).
#
# What the build needs and the machine lacks is installed first (tools/ensure_deps.sh),
# with emscripten for the page explorer; a machine that cannot install it builds and
# runs everything else, and the run ends saying so, with the command that adds it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./tools/ensure_deps.sh
page_deps=yes
./tools/ensure_deps.sh page || page_deps=no
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" >/dev/null
prefix=$root/build/prefix
rm -rf "$prefix"
cmake --install build --prefix "$prefix" >/dev/null
export PATH="$prefix/bin:$PATH"

# A fresh run directory (what an earlier sample run left in it is replaced).
rm -rf run/lib run/inventry run/work run/result.txt run/plots run/Tarvel run/Tarvel_plot \
  run/result_101.txt run/detail_101.csv run/network_101 run/track_101.html
echo "== Tarvel_rundir run"
Tarvel_rundir run
cp examples/inventry/*.csv run/inventry/
rm -rf run/params
cp -R examples/params run/params
cd run

echo "== cd run && Tarvel (class AUTO on the sample catalogue; messages in run/tarvel.log)"
status=0
Tarvel > tarvel.log || status=$?
head -n 8 tarvel.log
echo "..."
tail -n 2 tarvel.log
[ "$status" -eq 0 ] || { echo "Tarvel ended with status $status"; exit "$status"; }

rows=$(($(wc -l < result.txt) - 1))
echo
echo "== run/result.txt: $rows pairs; the first 12 rows:"
head -n 13 result.txt

echo
echo "== Tarvel_plot --out plots result.txt (baseline plots per track, CSV and JSON export)"
rm -rf plots
Tarvel_plot --out plots result.txt | tail -n 3
ls plots | head -n 20

echo
echo "== Tarvel_network --max-days 110 --max-bperp 600 --bridges 30 --connect --out network result.txt"
rm -rf network
Tarvel_network --max-days 110 --max-bperp 600 --bridges 30 --connect --out network result.txt | tail -n 4
echo "run/network/track_101_A_600_network.txt:"
cat network/track_101_A_600_network.txt

echo
echo "== Tarvel params/track_101_detail.txt (one track with its detail table of per-pair figures)"
Tarvel params/track_101_detail.txt > tarvel_101.log || { tail -n 2 tarvel_101.log; exit 1; }
tail -n 1 tarvel_101.log
echo "run/detail_101.csv, the first 6 rows:"
head -n 7 detail_101.csv

echo
echo "== Tarvel_network --detail detail_101.csv --min-coherence 0.6 --max-bperp 1000 --connect --out network_101 result_101.txt"
rm -rf network_101
Tarvel_network --detail detail_101.csv --min-coherence 0.6 --max-bperp 1000 --connect --out network_101 result_101.txt | tail -n 3
echo "run/network_101/track_101_A_600_network.txt:"
cat network_101/track_101_A_600_network.txt

echo
echo "== Tarvel_plot --detail detail_101.csv --html track_101.html result_101.txt (the page explorer)"
page_problem=""
if Tarvel_plot --detail detail_101.csv --html track_101.html result_101.txt > plot_html.log; then
  tail -n 1 plot_html.log
  echo "open run/track_101.html in a browser (docs/explorer.md)"
else
  page_problem=$(tail -n 1 plot_html.log)
  echo "$page_problem"
fi

# The end of the run says what is missing, and the one command that adds it.
if [ -n "$page_problem" ]; then
  echo
  if [ "$page_deps" = no ]; then
    echo "NOTE : the page explorer (Tarvel_plot --html) is not built: this machine could not install emscripten"
    echo "NOTE : (em++), with which the build makes it. Everything else is built and ran above."
  else
    echo "NOTE : the page explorer (Tarvel_plot --html) is not built (see the line above). Everything else is"
    echo "NOTE : built and ran above."
  fi
  echo "NOTE : Add it (as root or with sudo) and build it with:"
  echo "    ./tools/ensure_deps.sh page && ./tools/run_sample.sh"
  exit 1
fi
