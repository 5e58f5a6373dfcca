#!/usr/bin/env bash
# Plot, export and network benchmark: class AUTO result tables of catalogues of 10000
# and 100000 scenes (made by tools/catalog_gen and Tarvel as bench/run_bench.sh makes
# them), then Tarvel_plot (plots and exports) and Tarvel_network on each, with wall time
# and peak memory from /usr/bin/time -v. Tarvel's own time for the table is shown
# beside them.
#
#   bench/plot_bench.sh [sizes...]                  default: 10000 100000
#   BEFORE=/path/to/Tarvel_plot bench/plot_bench.sh  also time another Tarvel_plot build
#
# Prints a Markdown table.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)

./tools/ensure_deps.sh time >/dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target driver engine catalog_gen plot network >/dev/null
bin=$root/build-bench
work=${BENCH_DIR:-$root/bench-work}
mkdir -p "$work"

# Runs `exe args...` in directory $1 under /usr/bin/time; sets wall, cpu (user + system
# seconds: on a shared machine the fairer figure), rss (MiB), status.
timed() {
  local dir=$1; shift
  local tfile; tfile=$(mktemp)
  status=0
  local start end
  start=$(date +%s.%N)
  (cd "$dir" && /usr/bin/time -v "$@" > stdout.txt 2> "$tfile") || status=$?
  end=$(date +%s.%N)
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }')
  rss=$(awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$tfile")
  cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.1f", s }' "$tfile")
  rm -f "$tfile"
}

echo "| scenes | pairs | tracks | program | wall (s) | CPU (s) | peak memory (MiB) |"
echo "|---:|---:|---:|---|---:|---:|---:|"
for n in "${sizes[@]}"; do
  cat_dir=$work/catalogue-$n
  if [ ! -d "$cat_dir" ]; then
    files=$(( n / 5000 )); [ "$files" -ge 1 ] || files=1
    "$bin/tools/catalog_gen" --out "$cat_dir" --scenes "$n" --dates 40 --files "$files" --seed "$n" >/dev/null
  fi
  run=$work/plot-run-$n
  rm -rf "$run"
  mkdir -p "$run/lib"
  cp "$bin/engine/Tarvel_core" "$run/lib/"
  cp "$root/data/ondrel_table.dat" "$run/lib/"
  ln -s "$cat_dir" "$run/inventry"
  timed "$run" "$bin/driver/Tarvel"
  [ "$status" -eq 0 ] || { echo "Tarvel failed ($n): status $status" >&2; exit 1; }
  pairs=$(( $(wc -l < "$run/result.txt") - 1 ))
  tracks=$(awk -F, 'NR > 1 { t[$2 "," $3 "," $4] = 1 } END { print length(t) }' "$run/result.txt")
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$n" "$pairs" "$tracks" "Tarvel (class AUTO)" "$wall" "$cpu" "$rss"

  if [ -n "${BEFORE:-}" ]; then
    timed "$run" "$BEFORE" --out before result.txt
    printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$n" "$pairs" "$tracks" "Tarvel_plot, before" "$wall" "$cpu" "$rss"
    rm -rf "$run/before"
  fi
  timed "$run" "$bin/plot/Tarvel_plot" --out plots result.txt
  [ "$status" -eq 0 ] || { echo "Tarvel_plot failed ($n): status $status" >&2; exit 1; }
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$n" "$pairs" "$tracks" "Tarvel_plot (plots, CSV, JSON)" "$wall" "$cpu" "$rss"
  rm -rf "$run/plots"

  timed "$run" "$bin/network/Tarvel_network" --max-days 48 --nearest 3 --bridges 15 --connect --out network result.txt
  [ "$status" -eq 0 ] || { echo "Tarvel_network failed ($n): status $status" >&2; exit 1; }
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$n" "$pairs" "$tracks" \
    "Tarvel_network (--max-days 48 --nearest 3 --bridges 15 --connect)" "$wall" "$cpu" "$rss"
  rm -rf "$run"
done
