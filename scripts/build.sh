#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh DIR [cmake options...]
# BRIMLOW_BUILD_TARGET names the one target to build, with what it needs,
# instead of everything (brimlow_tests: the test programs the tree takes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
werror=OFF
if [ -n "${CI:-}" ]; then
  werror=ON
fi
# The configure step's chatter stays out of sight, but not what it says is
# missing and so not built (nor, on a failure, any of it).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S "$root" -B "$dir" -DBRIMLOW_WERROR="$werror" "$@" >"$log"; then
  cat "$log"
  exit 1
fi
sed -n 's/^-- \(.* not found: .*\)$/\1/p' "$log"
cmake --build "$dir" -j "$(nproc)" ${BRIMLOW_BUILD_TARGET:+--target "$BRIMLOW_BUILD_TARGET"}
