#!/usr/bin/env bash
# Sets up the machine, builds Brimlow (every target: the programs, the
# plug-in bundle, the tests and the benchmarks) and runs its tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
# A failure ends with a summary of the failed cases, below ctest's output.
ctest --test-dir "$root/build" -j "$(nproc)" --output-on-failure \
  --output-log "$root/build/Testing/Temporary/LastOutput.log" || {
  bash "$root/scripts/ctest-failures.sh" "$root/build"
  exit 1
}
