#!/usr/bin/env bash
# Runs every compile of a configured tree through the compiler's checks alone
# (-fsyntax-only: no code is made, a fifth of a compile's time) and lists the
# units that fail. In a tree whose targets are each one unit
# (-DUNITY_BATCH_RUNTIME=0 -DUNITY_BATCH_TESTS=0) this shows every clash of
# two files' internal names, whatever batches they share elsewhere.
#   bash scripts/check_units.sh <tree> [target...]
# The units that the targets named compile are left out (the caller builds
# them anyway). JOBS limits the parallel checks.
set -euo pipefail
tree=${1:?usage: check_units.sh <configured tree> [target...]}
shift
compiles() { ninja -C "$tree" -t commands "$@" | grep -E ' -c [^ ]+\.(cxx|cpp)$' | grep -v '/cmake_pch\.hxx\.cxx$' | sort; }
built=$(mktemp)
list=$(mktemp)
trap 'rm -f "$built" "$list"' EXIT
if [ $# -gt 0 ]; then compiles "$@" >"$built"; fi
# Each compile as ninja would run it, less its outputs and its precompiled
# header (the header's text is read instead, so nothing need be built first).
compiles | comm -23 - "$built" |
  sed -E 's/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c / -fsyntax-only -c /; s/ -Xclang -include-pch -Xclang [^ ]+//' \
    >"$list"
echo "check_units: $(wc -l <"$list") units in $tree"
# A unit that fails prints its errors and makes the whole check fail.
tr '\n' '\0' <"$list" | (cd "$tree" && xargs -0 -P "${JOBS:-$(nproc)}" -I{} sh -c '{}')
