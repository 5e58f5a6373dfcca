#!/usr/bin/env bash
# The core library stands alone: nothing under core/ includes a header of a program
# (driver/, engine/, plot/, network/, importer/, tools/, python/, fuzz/, tests/):
# every quoted include there names the core ("tarvel/..."). And no CMakeLists.txt
# links the core to anything but the warnings target, simdjson and libcurl (the
# archive search): the programs link the core, never the other way round.
#
#   core_stands_alone.sh SOURCE_DIR
set -uo pipefail
src=$1
status=0

# Quoted includes in the core that do not name the core.
if ! [ -d "$src/core/tarvel" ]; then
  echo "FAIL: no core sources under $src/core/tarvel"
  exit 1
fi
outside=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/core" |
          grep -vE '#[[:space:]]*include[[:space:]]*"tarvel/')
if [ -n "$outside" ]; then
  echo "FAIL: the core includes headers from outside it:"
  echo "$outside"
  status=1
fi

# What the core library is linked with, wherever that is said.
links=$(grep -rn --include=CMakeLists.txt -E 'target_link_libraries\([[:space:]]*tarvel[[:space:]]' "$src" |
        grep -v "^$src/build" |
        grep -vE 'target_link_libraries\([[:space:]]*tarvel[[:space:]]+PUBLIC[[:space:]]+(project_warnings|simdjson::simdjson)\)' |
        grep -vE 'target_link_libraries\([[:space:]]*tarvel[[:space:]]+PRIVATE[[:space:]]+CURL::libcurl\)')
if [ -n "$links" ]; then
  echo "FAIL: the core is linked with more than project_warnings, simdjson and libcurl:"
  echo "$links"
  status=1
fi

[ $status -eq 0 ] && echo "the core includes and links nothing of the programs"
exit $status
