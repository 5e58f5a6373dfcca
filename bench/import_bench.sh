#!/usr/bin/env bash
# Import benchmark: archive pages of 2000 granule records each (the bundled real ALOS-2
# and Sentinel-1 records in turn, each copy with its own granule id), imported by
# Tarvel_import in one run: 5 pages (10000 records), 50 pages (100000 records) and one
# page alone, to show that the memory follows the largest page and not the total.
#
#   bench/import_bench.sh [pages...]        default: 1 5 50
#
# Prints a Markdown table: records, input size, wall time, records per second, peak
# memory (maximum resident set size, /usr/bin/time -v) and rows written.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 5 50)
per_page=2000

./tools/ensure_deps.sh time >/dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target importer >/dev/null
exe=$root/build-bench/importer/Tarvel_import
work=${BENCH_DIR:-$root/bench-work}/import
mkdir -p "$work"

# Pages 1..N of $per_page records: copies of the real records, ids made unique.
make_pages() {  # $1 directory, $2 page count
  [ -f "$1/.done-$2" ] && return
  rm -rf "$1"
  mkdir -p "$1"
  python3 - "$1" "$2" "$per_page" "$root/examples/umm-g" <<'PY'
import json, sys
out, pages, per_page, src = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
records = []
for name in ("alos2_p161_f3150.json", "s1_p94_f210.json"):
    records += [item for item in json.load(open(f"{src}/{name}"))["items"]]
texts = [json.dumps(r) for r in records]
ids = []
for r in records:
    ur = r["umm"]["GranuleUR"]
    pid = [i["Identifier"] for i in r["umm"]["DataGranule"]["Identifiers"]
           if i["IdentifierType"] == "ProducerGranuleId"][0]
    ids.append((ur, pid))
n = 0
for p in range(pages):
    items = []
    for k in range(per_page):
        i = n % len(records)
        ur, pid = ids[i]
        copy = f"{n:07d}"
        items.append(texts[i].replace(ur, ur + "-" + copy).replace(pid, pid + "-" + copy))
        n += 1
    with open(f"{out}/page_{p + 1:04d}.json", "w") as f:
        f.write('{"hits": %d, "items": [' % (pages * per_page) + ",\n".join(items) + "]}\n")
PY
  touch "$1/.done-$2"
}

echo "| records | pages | input (MiB) | largest page (MiB) | wall (s) | records/s | peak memory (MiB) | rows written |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
for pages in "${counts[@]}"; do
  dir=$work/pages-$pages
  make_pages "$dir" "$pages"
  run=$work/run-$pages
  rm -rf "$run"
  mkdir -p "$run/lib"
  cp "$root/data/ondrel_table.dat" "$run/lib/"
  tfile=$(mktemp)
  start=$(date +%s.%N)
  (cd "$run" && /usr/bin/time -v "$exe" --out inventry "$dir"/page_*.json > stdout.txt 2> "$tfile")
  end=$(date +%s.%N)
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$tfile")
  rm -f "$tfile"
  records=$((pages * per_page))
  input=$(du -cb "$dir"/page_*.json | awk 'END { printf "%.1f", $1 / 1048576 }')
  largest=$(ls -l "$dir"/page_*.json | awk '{ if ($5 > m) m = $5 } END { printf "%.1f", m / 1048576 }')
  rows=$(cat "$run"/inventry/*.csv | grep -vc '^SCNID,')
  rate=$(awk -v n="$records" -v w="$wall" 'BEGIN { printf "%.0f", n / w }')
  echo "| $records | $pages | $input | $largest | $wall | $rate | $rss | $rows |"
done
