#!/usr/bin/env bash
# `cmake --install` into a prefix puts the programs into bin/ and the tables into
# share/tarvel/; the installed Tarvel_rundir makes a run directory that works like the
# documented layout (./lib/Tarvel_core, ./lib/ondrel_table.dat beside ./Tarvel's
# working directory), also after the installed tree was moved; every installed
# program answers --help and --version, the version being the one of the top
# CMakeLists.txt.
#
#   install.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -uo pipefail
build=$1 src=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*"; exit 1; }
expect_eq() {  # expect_eq WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

version=$(sed -n 's/^project(Tarvel VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in $src/CMakeLists.txt"

prefix=$scratch/first-prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 \
  || { cat "$scratch/install.log"; fail "cmake --install failed"; }
for p in Tarvel Tarvel_core Tarvel_plot Tarvel_network Tarvel_rundir; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
done
cmp -s "$prefix/share/tarvel/ondrel_table.dat" "$src/data/ondrel_table.dat" \
  || fail "share/tarvel/ondrel_table.dat is not the shipped table"
cmp -s "$prefix/share/tarvel/sensor_table.dat" "$src/data/sensor_table.dat" \
  || fail "share/tarvel/sensor_table.dat is not the shipped table"
[ ! -e "$prefix/lib/Tarvel_core" ] && [ ! -e "$prefix/Tarvel" ] || fail "run-directory files in the prefix"

# --help and --version of the installed programs (Tarvel's own are tested with the driver).
empty=$scratch/empty
mkdir "$empty"
for p in Tarvel_core Tarvel_plot Tarvel_network Tarvel_rundir; do
  out=$(cd "$empty" && "$prefix/bin/$p" --version) || fail "$p --version: status $?"
  expect_eq "$p --version" "$p $version" "$out"
  help=$(cd "$empty" && "$prefix/bin/$p" --help) || fail "$p --help: status $?"
  [ "$(printf '%s\n' "$help" | wc -l)" -ge 4 ] || fail "$p --help: only [$help]"
  [ -z "$(ls -A "$empty")" ] || fail "$p --help or --version created $(ls -A "$empty")"
done

# The installed tree works from wherever it is moved to.
moved=$scratch/moved-prefix
mv "$prefix" "$moved"
run=$scratch/runs/one
out=$("$moved/bin/Tarvel_rundir" "$run") || fail "Tarvel_rundir: status $? [$out]"
expect_eq "Tarvel_rundir message" \
  "MESSAGE : run directory '$run' is ready: put the catalogue files into $run/inventry, then run: cd $run && Tarvel" "$out"
[ -L "$run/lib/Tarvel_core" ] || fail "lib/Tarvel_core is not a link"
expect_eq "engine link" "$(readlink -f "$moved/bin/Tarvel_core")" "$(readlink -f "$run/lib/Tarvel_core")"
cmp -s "$run/lib/ondrel_table.dat" "$src/data/ondrel_table.dat" || fail "lib/ondrel_table.dat differs"
cmp -s "$run/lib/sensor_table.dat" "$src/data/sensor_table.dat" || fail "lib/sensor_table.dat differs"
[ -d "$run/inventry" ] || fail "no inventry directory"

# A run there gives the result table of the documented layout made by hand.
cp "$src"/examples/inventry/*.csv "$run/inventry/"
(cd "$run" && PATH="$moved/bin:$PATH" Tarvel > stdout.txt) || fail "Tarvel in the made run directory: status $?"
hand=$scratch/runs/by-hand
mkdir -p "$hand/lib"
cp "$build/engine/Tarvel_core" "$src/data/ondrel_table.dat" "$hand/lib/"
cp -R "$src/examples/inventry" "$hand/inventry"
(cd "$hand" && "$build/driver/Tarvel" > stdout.txt) || fail "Tarvel in the hand-made run directory: status $?"
[ "$(wc -l < "$run/result.txt")" -gt 100 ] || fail "few rows in the result table"
cmp -s "$run/result.txt" "$hand/result.txt" || fail "result tables differ"
cmp -s "$run/stdout.txt" "$hand/stdout.txt" || fail "messages differ"

# Again on the same directory: what is there, a site's own table too, is kept.
echo "0,XYZ,HH,N,9.9" > "$run/lib/ondrel_table.dat"
out=$("$moved/bin/Tarvel_rundir" "$run") || fail "Tarvel_rundir again: status $?"
expect_eq "kept line" "MESSAGE : kept what was there: lib/Tarvel_core lib/ondrel_table.dat lib/sensor_table.dat" \
  "$(printf '%s\n' "$out" | head -n 1)"
expect_eq "site table" "0,XYZ,HH,N,9.9" "$(cat "$run/lib/ondrel_table.dat")"

# Refusals: one ERROR line (with the usage for a wrong command line), status 1.
touch "$scratch/a-file"
check_refusal() {  # check_refusal EXPECTED-OUTPUT ARGS...
  local want=$1; shift
  local got status=0
  got=$("$moved/bin/Tarvel_rundir" "$@") || status=$?
  expect_eq "status of Tarvel_rundir $*" 1 "$status"
  expect_eq "output of Tarvel_rundir $*" "$want" "$got"
}
usage="Usage : Tarvel_rundir [--help | --version] DIR"
check_refusal "ERROR : the run directory is missing
$usage"
check_refusal "ERROR : unexpected argument 'b'
$usage" "$scratch/runs/a" b
check_refusal "ERROR : unknown option '--force'
$usage" --force "$scratch/runs/a"
check_refusal "ERROR : '$scratch/a-file' exists and is not a directory" "$scratch/a-file"
[ ! -e "$scratch/runs/a" ] || fail "a refused command line made a directory"

rm -rf "$scratch"
echo "install layout and run directory maker checked"
