# Sourced by the compare-*.sh scripts.
# shellcheck shell=bash

# The build's programs the comparisons run, in build folder $1 (default:
# build in the tree): sets brimlow, host and noise.
# shellcheck disable=SC2034  # read by the sourcing script
compare_programs() {
  local build=${1:-$root/build}
  brimlow=$build/tools/brimlow
  host=$build/tools/brimlow-host/brimlow-host
  noise=$build/bench/brimlow_noise_file
}

# Usage: compare_require SCRIPT HINT PROGRAM...; exits 1, saying HINT,
# when a program is not built.
compare_require() {
  local script=$1 hint=$2 program
  shift 2
  for program in "$@"; do
    if [ ! -x "$program" ]; then
      echo "$script: $program is missing; $hint" >&2
      exit 1
    fi
  done
}
