#!/usr/bin/env bash
# Runs every program on the bundled sample, the bundled archive records and a generated
# catalogue of 10000 scenes, and compares everything they write (files and standard
# output) with the outputs kept in tests/golden/expected/: the sample's and the records'
# outputs file by file, the large catalogue's by SHA-256 digest (large.sha256).
#
#   outputs.sh SCRATCH            compare (status 1 and the differing files on a change)
#   outputs.sh SCRATCH --update   write the expected outputs anew (review the diff)
#
# The programs come from the environment: TARVEL, TARVEL_CORE, TARVEL_PLOT,
# TARVEL_NETWORK, TARVEL_IMPORT and CATALOG_GEN name the built executables; SOURCE_DIR
# the source tree.
set -euo pipefail
scratch=$1
mode=${2:-compare}
: "${TARVEL:?}" "${TARVEL_CORE:?}" "${TARVEL_PLOT:?}" "${TARVEL_NETWORK:?}" "${TARVEL_IMPORT:?}"
: "${CATALOG_GEN:?}" "${SOURCE_DIR:?}"
expected=$SOURCE_DIR/tests/golden/expected

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)

# A run directory $1 holding the engine and the installed tables.
rundir() {
  mkdir -p "$1/lib" "$1/inventry"
  ln -s "$TARVEL_CORE" "$1/lib/Tarvel_core"
  cp "$SOURCE_DIR/data/ondrel_table.dat" "$SOURCE_DIR/data/sensor_table.dat" "$1/lib/"
}

# Runs a program in the current directory, its standard output into $outdir/$1.stdout and
# its exit status appended to it.
run() {
  local name=$1; shift
  local status=0
  "$@" > "$outdir/$name.stdout" 2>/dev/null || status=$?
  echo "exit status $status" >> "$outdir/$name.stdout"
}

# ---- the sample catalogue ------------------------------------------------------------
s=$scratch/sample
rundir "$s"
cp "$SOURCE_DIR"/examples/inventry/*.csv "$s/inventry/"
cp -R "$SOURCE_DIR/examples/params" "$s/params"
cat > "$s/params/zero_doppler_101.txt" <<'PARAMS'
Com_Class   = ALL
RSP         = 101
Center_Fram = 0600
Opr_Mode    = FBS
TBL_No      = 7
A/D         = A
Geometry    = ZERO_DOPPLER
Out_File    = ./result_zd.txt
Out_Detail  = ./detail_zd.csv
PARAMS
outdir=$s/out
(
  cd "$s"
  mkdir out
  run auto "$TARVEL"
  mv result.txt out/result.txt
  run class_all "$TARVEL" params/class_all.txt; mv result_all.txt out/
  run class_m "$TARVEL" params/class_m.txt; mv result_m.txt out/
  run track_101 "$TARVEL" params/track_101_detail.txt; mv result_101.txt detail_101.csv out/
  run zero_doppler "$TARVEL" params/zero_doppler_101.txt; mv result_zd.txt detail_zd.csv out/
  cd out
  run plot "$TARVEL_PLOT" --out plots result.txt
  run plot_limits "$TARVEL_PLOT" --max-days 160 --max-bperp 1200 --out plots_limits result.txt
  run plot_m "$TARVEL_PLOT" --out plots_m result_m.txt
  run plot_detail "$TARVEL_PLOT" --detail detail_101.csv --out plots_101 result_101.txt
  run network "$TARVEL_NETWORK" --max-days 110 --max-bperp 600 --bridges 30 --connect --out network result.txt
  run network_nearest "$TARVEL_NETWORK" --nearest 2 --season 1101-0331 --hide-unselected --out network_nearest result.txt
  run network_101 "$TARVEL_NETWORK" --detail detail_101.csv --min-coherence 0.6 --max-bperp 1000 --connect \
    --out network_101 result_101.txt
  run network_model "$TARVEL_NETWORK" --detail detail_zd.csv --coherence-model 0.9,0.3,100 --max-ratio 0.5 \
    --out network_model result_zd.txt
)

# ---- the bundled archive records -----------------------------------------------------
r=$scratch/records
rundir "$r"
cp -R "$SOURCE_DIR/examples/params" "$r/params"
cat > "$r/params/wd1_detail.txt" <<'PARAMS'
Com_Class   = ALL
RSP         = 161
Center_Fram = 3150
Opr_Mode    = WD1
TBL_No      = 100
A/D         = D
Geometry    = zero_doppler
Out_File    = ./result_wd1_zd.txt
Out_Detail  = ./detail_wd1_zd.csv
PARAMS
outdir=$r/out
(
  cd "$r"
  mkdir out
  run import "$TARVEL_IMPORT" "$SOURCE_DIR/examples/umm-g/alos2_p161_f3150.json" "$SOURCE_DIR/examples/umm-g/s1_p94_f210.json"
  cp inventry/*.csv lib/ondrel_table.dat out/
  run import_again "$TARVEL_IMPORT" "$SOURCE_DIR/examples/umm-g/s1_p94_f210.json"
  cp lib/ondrel_table.dat out/ondrel_table_again.dat
  run auto "$TARVEL"; mv result.txt out/
  run wd1 "$TARVEL" params/imported_all_wd1.txt; mv result_wd1.txt out/
  run iw "$TARVEL" params/imported_all_iw.txt; mv result_iw.txt out/
  run m "$TARVEL" params/imported_m.txt; mv result_m.txt out/
  run wd1_detail "$TARVEL" params/wd1_detail.txt; mv result_wd1_zd.txt detail_wd1_zd.csv out/
  cd out
  run plot "$TARVEL_PLOT" --detail detail_wd1_zd.csv --out plots result_wd1_zd.txt
  run network "$TARVEL_NETWORK" --detail detail_wd1_zd.csv --min-coherence 0.3 --out network result_wd1_zd.txt
)

# ---- a generated catalogue of 10000 scenes ---------------------------------------------
l=$scratch/large
rundir "$l"
rmdir "$l/inventry"
outdir=$l/out
(
  cd "$l"
  mkdir out
  run catalog_gen "$CATALOG_GEN" --out inventry --scenes 10000 --dates 40 --files 2 --seed 10000
  cat inventry/*.csv > out/catalogue.csv
  first=$(ls inventry | head -n 1)
  # Class ALL with its detail table on the first row's track.
  awk -F, 'NR==1 { for (i=1;i<=NF;i++) h[$i]=i; next }
           NR==2 { printf "Com_Class = ALL\nRSP = %s\nCenter_Fram = %s\nOpr_Mode = %s\nTBL_No = %s\nA/D = %s\nOut_File = ./result_all.txt\nOut_Detail = ./detail_all.csv\n",
                   $h["PATHNO"], $h["CENFLMNO"], $h["OPEMD"], $h["TBLNO"], $h["OBTDIR"]; exit }' \
    "inventry/$first" > all.txt
  run auto "$TARVEL"; mv result.txt out/
  run all "$TARVEL" all.txt; mv result_all.txt detail_all.csv out/
  cd out
  run plot "$TARVEL_PLOT" --out plots result.txt
  run plot_detail "$TARVEL_PLOT" --detail detail_all.csv --out plots_all result_all.txt
  run network "$TARVEL_NETWORK" --max-days 100 --max-bperp 800 --bridges 20 --connect --hide-unselected \
    --out network result.txt
  run network_all "$TARVEL_NETWORK" --detail detail_all.csv --min-coherence 0.5 --nearest 3 --connect \
    --out network_all result_all.txt
)

# Every output file, relative to its out/ folder, sorted.
listing() { (cd "$1" && find . -type f | LC_ALL=C sort); }

if [ "$mode" = --update ]; then
  rm -rf "$expected"
  mkdir -p "$expected"
  cp -R "$s/out" "$expected/sample"
  cp -R "$r/out" "$expected/records"
  (cd "$l/out" && listing . | xargs sha256sum) > "$expected/large.sha256"
  echo "expected outputs written to $expected"
  exit 0
fi

status=0
for set in sample records; do
  got=$r
  [ "$set" = sample ] && got=$s
  if ! diff <(listing "$expected/$set") <(listing "$got/out") > "$scratch/$set.list.diff"; then
    echo "$set: the set of output files differs:"; cat "$scratch/$set.list.diff"; status=1
  fi
  while read -r f; do
    [ -f "$got/out/$f" ] || continue
    if ! cmp -s "$expected/$set/$f" "$got/out/$f"; then
      echo "$set: $f differs"; diff "$expected/$set/$f" "$got/out/$f" | head -n 10; status=1
    fi
  done < <(listing "$expected/$set")
done
if ! (cd "$l/out" && listing . | xargs sha256sum) | diff "$expected/large.sha256" - > "$scratch/large.diff"; then
  echo "large: outputs differ:"; head -n 20 "$scratch/large.diff"; status=1
fi
[ "$status" -eq 0 ] && echo "all outputs as expected"
exit $status
