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
#   out-dir/sample-map.svg      the maps (Tarvel_network --geojson) of the networks of the
#                               two stacks of the bundled archive records, imported with
#                               their footprints, drawn by tools/map_picture.py
# are written (out-dir defaults to docs). A test (docs.pictures) checks that the
# committed pictures are what this makes. Then, when the build holds the page explorer and
# the machine has Debian's chromium, chromedriver and python3-selenium,
#   out-dir/explorer.png        the page explorer's page of that track (Tarvel_plot --html)
#                               with --max-days 120 --connect, in headless chromium
#   out-dir/notebook.png        the example notebook examples/notebook.ipynb run with the
#                               build's module (nbclient, ipykernel) and shown as a notebook
#                               page (nbconvert, Debian package python3-nbconvert), at its
#                               last cells: the inline explorer
# (screenshots, not compared byte for byte).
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

# The bundled records with their footprints: each stack's network on a map.
(
  cd "$scratch"
  Tarvel_rundir records >/dev/null
  cd records
  Tarvel_import "$root"/examples/umm-g/*.json >/dev/null
  printf 'Com_Class = ALL\nRSP = 161\nCenter_Fram = 3150\nOpr_Mode = WD1\nTBL_No = 100\nA/D = D\nGeometry = ZERO_DOPPLER\nOut_File = ./result_wd1.txt\nOut_Detail = ./detail_wd1.csv\nOut_Footprints = ./footprints_wd1.csv\n' > wd1.txt
  printf 'Com_Class = ALL\nRSP = 94\nCenter_Fram = 0210\nOpr_Mode = IW\nTBL_No = 101\nA/D = A\nOut_File = ./result_iw.txt\nOut_Detail = ./detail_iw.csv\nOut_Footprints = ./footprints_iw.csv\n' > iw.txt
  Tarvel wd1.txt >/dev/null && Tarvel iw.txt >/dev/null
  Tarvel_network --detail detail_wd1.csv --min-coherence 0.45 --max-bperp 200 --connect --geojson \
    --footprints footprints_wd1.csv --out net_wd1 result_wd1.txt >/dev/null
  Tarvel_network --detail detail_iw.csv --max-days 12 --geojson --footprints footprints_iw.csv \
    --out net_iw result_iw.txt >/dev/null
  /usr/bin/python3 "$root/tools/map_picture.py" "$out/sample-map.svg" net_wd1/network.geojson net_iw/network.geojson
)
echo "made $out/sample-map.svg"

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

# The notebook, run and shown as a notebook page, at the inline explorer.
/usr/bin/python3 - "$root" "$build" "$scratch" "$out/notebook.png" <<'PY'
import os, shutil, subprocess, sys, time
root, build, scratch, target = sys.argv[1:]
sys.path.insert(0, os.path.join(root, "tests", "explorer"))
import page_browser
try:
    import nbclient, nbconvert, nbformat, ipykernel  # noqa: F401
except ImportError as error:
    print("notebook.png not made:", error, "(Debian packages python3-nbclient, python3-ipykernel, python3-nbconvert)")
    sys.exit(0)
why = page_browser.missing()
if why:
    print("notebook.png not made:", why)
    sys.exit(0)
work = os.path.join(scratch, "notebook", "examples")
os.makedirs(work)
shutil.copy(os.path.join(root, "examples", "notebook.ipynb"), work)
os.symlink(os.path.join(root, "examples", "umm-g"), os.path.join(work, "umm-g"))
os.environ["PYTHONPATH"] = os.path.join(build, "python")
notebook = nbformat.read(os.path.join(work, "notebook.ipynb"), as_version=4)
nbclient.NotebookClient(notebook, timeout=300, kernel_name="python3", resources={"metadata": {"path": work}}).execute()
page, _ = nbconvert.HTMLExporter().from_notebook_node(notebook)
with open(os.path.join(work, "notebook.html"), "w", encoding="utf-8") as f:
    f.write(page)
b = page_browser.Browser(1200, 1150)
try:
    b.driver.get("file://" + os.path.join(work, "notebook.html"))
    time.sleep(1)
    frame = b.driver.find_elements("tag name", "iframe")[-1]
    # The last code cells: the network's list written and the explorer inline.
    b.js("arguments[0].scrollIntoView(); window.scrollBy(0, -330)", frame)
    b.driver.switch_to.frame(frame)
    b.wait_loaded(120)
    b.driver.switch_to.default_content()
    time.sleep(0.5)
    b.driver.save_screenshot(target)
    print("made", target)
finally:
    b.close()
PY
