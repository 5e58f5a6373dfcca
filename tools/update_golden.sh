#!/usr/bin/env bash
# Rewrites the expected output of the driver's golden cases (tests/driver/cases/<name>/)
# from the built program. Review the diff before committing it.
#
#   tools/update_golden.sh [build-dir] [case-name ...]
#
# Each case keeps the kind of its expectation: expected/stdout (the whole output) or
# expected/stdout_prefix (the start of it) gets the whole output of the run, and
# expected/exit_code, where present, the exit status.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
shift || true
exe="$build/driver/Tarvel"
[ -x "$exe" ] || { echo "no driver program at $exe (build first)" >&2; exit 1; }
exe=$(realpath "$exe")

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for d in tests/driver/cases/*/; do cases+=("$(basename "$d")"); done
fi

for name in "${cases[@]}"; do
  dir=$(realpath "tests/driver/cases/$name")
  run=$(mktemp -d)
  [ -d "$dir/in" ] && cp -R "$dir/in/." "$run/"
  args=()
  [ -f "$dir/args" ] && mapfile -t args < "$dir/args"
  status=0
  (cd "$run" && "$exe" "${args[@]}" > "$run.stdout" < /dev/null) || status=$?
  if [ -f "$dir/expected/stdout_prefix" ]; then
    cp "$run.stdout" "$dir/expected/stdout_prefix"
  else
    cp "$run.stdout" "$dir/expected/stdout"
  fi
  [ -f "$dir/expected/exit_code" ] && echo "$status" > "$dir/expected/exit_code"
  rm -rf "$run" "$run.stdout"
  echo "$name: status $status"
done
