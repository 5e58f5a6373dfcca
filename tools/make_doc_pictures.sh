#!/usr/bin/env bash
# Makes the pictures of the documentation from the sample run with the built programs:
#
#   tools/make_doc_pictures.sh [build-dir [out-dir]]
#
# build-dir (default build) is installed into a scratch prefix; a scratch run directory
# gets the sample catalogue (examples/inventry) and the sample run parameter files, and
#   out-dir/sample-plot.svg     track 101 A 600 of the class AUTO run, drawn by Tarvel_plot
#                               with --max-days 160 --max-bperp 1200
#   out-dir/sample-network.svg  the network of that track chosen by modelled coherence
#                               (Tarvel_network on the detail table of
#                               examples/params/track_101_detail.txt)
# are written (out-dir defaults to docs). A test (docs.pictures) checks that the
# committed pictures are what this makes. Then, when the build holds the page explorer and
# the machine has Debian's chromium, chromedriver and python3-selenium,
#   out-dir/explorer.png        the page explorer's page of that track (Tarvel_plot --html)
#                               with --max-days 120 --connect, in headless chromium
# (a screenshot, not compared byte for byte).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs}
mkdir -p "$out"
out=$(cd "$out" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
export PATH="$scratch/prefix/bin:$PATH"

cd "$scratch"
Tarvel_rundir run >/dev/null
cp "$root"/examples/inventry/*.csv run/inventry/
cd run
Tarvel >tarvel.log || { tail -n 2 tarvel.log; exit 1; }
Tarvel_plot --max-days 160 --max-bperp 1200 --out plots result.txt >/dev/null
Tarvel "$root/examples/params/track_101_detail.txt" >tarvel_101.log || { tail -n 2 tarvel_101.log; exit 1; }
Tarvel_network --detail detail_101.csv --min-coherence 0.6 --max-bperp 1000 --connect \
  --out network_101 result_101.txt >/dev/null

cp plots/track_101_A_600.svg "$out/sample-plot.svg"
cp network_101/track_101_A_600_network.svg "$out/sample-network.svg"
echo "made $out/sample-plot.svg and $out/sample-network.svg"

if Tarvel_plot --detail detail_101.csv --html explorer.html result_101.txt >/dev/null; then
  /usr/bin/python3 - "$root/tests/explorer" "$PWD/explorer.html" "$out/explorer.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import page_browser
why = page_browser.missing()
if why:
    print("explorer.png not made:", why)
    sys.exit(0)
b = page_browser.Browser(1500, 900)
try:
    b.open(sys.argv[2], "#max-days=120&connect=1")
    b.driver.save_screenshot(sys.argv[3])
    print("made", sys.argv[3])
finally:
    b.close()
PY
else
  echo "explorer.png not made: Tarvel_plot is built without the page explorer"
fi
