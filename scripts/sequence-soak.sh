#!/usr/bin/env bash
# A longer run of the randomized sequences of changes made while the
# plug-in plays (BrimlowChangeSequences in controller_tests): each seed in
# turn, each a sequence of STEPS changes (CI runs a few seeds of a few).
# Prints each seed's worst figures and fails when any seed fails.
#
#   scripts/sequence-soak.sh [--build DIR] [--steps N] [FIRST_SEED [LAST_SEED]]
#   scripts/sequence-soak.sh --steps 20 1 200
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
steps=16
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --steps) steps="$2"; shift 2 ;;
    *) break ;;
  esac
done
first=${1:-1}
last=${2:-$((first + 19))}
program="$build/tests/plugin/controller/controller_tests"
[ -x "$program" ] || { echo "sequence-soak: no test program at $program (build it first)" >&2; exit 1; }

failed=0
for seed in $(seq "$first" "$last"); do
  log=$(mktemp)
  if BRIMLOW_SEQUENCE_FIRST_SEED=$seed BRIMLOW_SEQUENCE_SEEDS=1 BRIMLOW_SEQUENCE_STEPS=$steps "$program" \
    --gtest_filter='BrimlowChangeSequences.EachChange*' >"$log" 2>&1; then
    grep -m 1 '^\[sequence\]' "$log" | sed 's/^\[sequence\] //' || true
  else
    echo "seed $seed: FAILED"
    # A log without such lines (a crash) must not end the soak.
    grep -E 'Failure|Expected|actual|step [0-9]+:|never settled' "$log" | head -20 || tail -5 "$log"
    failed=$((failed + 1))
  fi
  rm -f "$log"
done
echo "sequence-soak: $((last - first + 1 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
