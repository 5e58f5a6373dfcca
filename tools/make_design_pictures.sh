#!/usr/bin/env bash
# Makes the pictures of docs/network-designs.md: one network per design of
# Tarvel_network on track 101 A 600 of the sample catalogue (the golden test's run of
# examples/params/track_101_detail.txt, tests/golden/expected/sample/result_101.txt with
# its detail table), drawn by Tarvel_network itself:
#
#   tools/make_design_pictures.sh [build-dir [out-dir]]
#
# out-dir (default docs/designs) gets sequential.svg, star.svg, delaunay.svg,
# spanning-tree.svg and hierarchy.svg.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/designs}
mkdir -p "$out"
out=$(cd "$out" && pwd)
network="$build/network/Tarvel_network"
stack="$root/tests/golden/expected/sample"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$stack/result_101.txt" "$stack/detail_101.csv" "$scratch/"
cd "$scratch"
design() {  # design NAME OPTION...
  local name=$1
  shift
  "$network" --detail detail_101.csv "$@" --out "$name" result_101.txt >/dev/null
  cp "$name"/track_*_network.svg "$out/$name.svg"
}
design sequential --sequential 2
design star --star 20150805
design delaunay --delaunay
design spanning-tree --spanning-tree
design hierarchy --hierarchy 51:700,102:350
