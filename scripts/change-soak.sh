#!/usr/bin/env bash
# A longer run of the stress test of changes made while the plug-in plays
# (BrimlowChangeStress in controller_allocation_tests): each seed in turn,
# each for ROUNDS rounds (CI runs seed 1 for a few). Prints each seed's
# result and the longest wait of a render call for the plug mutex; fails
# when any seed fails.
#
#   scripts/change-soak.sh [--build DIR] [--rounds N] [FIRST_SEED [LAST_SEED]]
#   scripts/change-soak.sh --rounds 40 1 33
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
rounds=30
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    *) break ;;
  esac
done
first=${1:-1}
last=${2:-$((first + 9))}
program="$build/tests/plugin/controller/controller_allocation_tests"
[ -x "$program" ] || { echo "change-soak: no test program at $program (build it first)" >&2; exit 1; }

failed=0
for seed in $(seq "$first" "$last"); do
  log=$(mktemp)
  if BRIMLOW_STRESS_SEED=$seed BRIMLOW_STRESS_ROUNDS=$rounds "$program" \
    --gtest_filter='BrimlowChangeStress.*' >"$log" 2>&1; then
    echo "seed $seed: passed ($(grep -m 1 'longest wait' "$log" | sed 's/.*: //'))"
  else
    echo "seed $seed: FAILED"
    grep -E 'Failure|Expected|Which is|Value of|requested|seed' "$log" | head -20
    failed=$((failed + 1))
  fi
  rm -f "$log"
done
echo "change-soak: $((last - first + 1 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
