#!/usr/bin/env bash
# Pair search benchmark: catalogues of 1000, 10000 and 100000 scenes (40 dates per
# frame, paths and directions mixed, made by tools/catalog_gen), classes AUTO, ALL
# (one frame) and M, each run by Tarvel and, where affordable, by the reference
# driver that starts one engine process per pair; then the engine's in-process cost
# per pair (Google Benchmark) and the cost of starting one engine process.
#
#   bench/run_bench.sh [sizes...]            default: 1000 10000 100000
#   PLAIN_MAX=10000 bench/run_bench.sh       largest size also run the reference way
#
# Prints a Markdown table: wall time, pairs, pairs per second, peak memory, and
# whether the result table is byte-identical to the reference way's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
plain_max=${PLAIN_MAX:-10000}

./tools/ensure_deps.sh benchmark time >/dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc 2>/dev/null || echo 2)" --target driver engine catalog_gen driver_plain engine_bench >/dev/null
bin=$root/build-bench
work=${BENCH_DIR:-$root/bench-work}
mkdir -p "$work"

# Runs `exe args...` in directory $1 under /usr/bin/time; sets wall, rss, status.
timed() {
  local dir=$1; shift
  local tfile; tfile=$(mktemp)
  status=0
  local start end
  start=$(date +%s.%N)
  (cd "$dir" && /usr/bin/time -v "$@" > stdout.txt 2> "$tfile") || status=$?
  end=$(date +%s.%N)
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$tfile")
  rm -f "$tfile"
}

rundir() {  # a fresh run directory $1 with the catalogue $2
  rm -rf "$1"
  mkdir -p "$1/lib"
  cp "$bin/engine/Tarvel_core" "$1/lib/"
  cp "$root/data/ondrel_table.dat" "$1/lib/"
  ln -s "$2" "$1/inventry"
}

col() {  # value of column $2 in data row $3 (1-based) of CSV file $1
  awk -F, -v name="$2" -v row="$3" 'NR==1 { for (i=1;i<=NF;i++) if ($i==name) c=i } NR==row+1 { print $c; exit }' "$1"
}

echo "| scenes | class | pairs | Tarvel wall (s) | pairs/s | peak memory (MiB) | reference way wall (s) | same result |"
echo "|---:|---|---:|---:|---:|---:|---:|---|"
for n in "${sizes[@]}"; do
  cat_dir=$work/catalogue-$n
  if [ ! -d "$cat_dir" ]; then
    files=$(( n / 5000 )); [ "$files" -ge 1 ] || files=1
    "$bin/tools/catalog_gen" --out "$cat_dir" --scenes "$n" --dates 40 --files "$files" --seed "$n" >/dev/null
  fi
  first=$(ls "$cat_dir" | head -n 1)
  f=$cat_dir/$first
  cat > "$work/all-$n.txt" <<PARAMS
Com_Class = ALL
RSP = $(col "$f" PATHNO 1)
Center_Fram = $(col "$f" CENFLMNO 1)
Opr_Mode = $(col "$f" OPEMD 1)
TBL_No = $(col "$f" TBLNO 1)
A/D = $(col "$f" OBTDIR 1)
PARAMS
  # The master of class M: the 20th scene of the first frame's track.
  master=$(awk -F, -v p="$(col "$f" PATHNO 1)" -v fr="$(col "$f" CENFLMNO 1)" -v d="$(col "$f" OBTDIR 1)" '
    NR==1 { for (i=1;i<=NF;i++) h[$i]=i; next }
    $h["PATHNO"]==p && $h["CENFLMNO"]==fr && $h["OBTDIR"]==d { if (++k==20) { print $h["SCNID"]; exit } }' "$cat_dir"/*)
  printf 'Com_Class = M\nScene_ID = %s\n' "$master" > "$work/m-$n.txt"

  for class in AUTO ALL M; do
    args=()
    [ "$class" = ALL ] && args=("$work/all-$n.txt")
    [ "$class" = M ] && args=("$work/m-$n.txt")
    run=$work/run-$n-$class
    rundir "$run" "$cat_dir"
    timed "$run" "$bin/driver/Tarvel" "${args[@]}"
    [ "$status" -eq 0 ] || { echo "Tarvel failed ($class, $n): status $status" >&2; tail -3 "$run/stdout.txt" >&2; exit 1; }
    pairs=$(( $(wc -l < "$run/result.txt") - 1 ))
    [ "$pairs" -ge 0 ] || pairs=0
    fast_wall=$wall; fast_rss=$rss
    sum=$(md5sum < "$run/result.txt" | cut -c1-32)
    rate=$(awk -v p="$pairs" -v w="$fast_wall" 'BEGIN { printf "%.0f", (w > 0 ? p / w : 0) }')
    plain_wall="-"; same="-"
    if [ "$n" -le "$plain_max" ] || [ "$class" != AUTO ]; then
      ref=$work/ref-$n-$class
      rundir "$ref" "$cat_dir"
      timed "$ref" "$bin/tests/driver_plain" "${args[@]}"
      plain_wall=$wall
      if [ "$(md5sum < "$ref/result.txt" | cut -c1-32)" = "$sum" ] && cmp -s "$run/stdout.txt" "$ref/stdout.txt"; then
        same="yes ($sum)"
      else
        same="NO"
      fi
      rm -rf "$ref"
    fi
    printf '| %s | %s | %s | %s | %s | %.0f | %s | %s |\n' "$n" "$class" "$pairs" "$fast_wall" "$rate" \
      "$(awk -v k="$fast_rss" 'BEGIN { print k / 1024 }')" "$plain_wall" "$same"
    rm -rf "$run"
  done
done

echo
echo "Engine, in process (Google Benchmark):"
"$bin/bench/engine_bench" --benchmark_filter='BM_ComputePair|BM_Tarvel1' 2>/dev/null | grep BM_

# One engine process per pair: the cost of starting it, reading both files and printing.
probe=$work/probe
rm -rf "$probe"; mkdir -p "$probe"
cp "$root/examples/engine/master_prm.dat" "$root/examples/engine/slave_prm.dat" "$probe/"
count=500
start=$(date +%s.%N)
for _ in $(seq "$count"); do "$bin/engine/Tarvel_core" "$probe/master_prm.dat" "$probe/slave_prm.dat" >/dev/null; done
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v c="$count" 'BEGIN { printf "One engine process per pair: %.0f us per pair (%d runs)\n", (e - s) / c * 1e6, c }'
